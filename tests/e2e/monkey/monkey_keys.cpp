/*
 * Ties the program's keyboard map to xdotool's key names and decides which combinations must not
 * be sent. The mapped names come from walking the map and looking up each code in a fixed table;
 * the unmapped ones are a list of their own. The event stream picks from both by position and asks
 * BelongsToDesktop about each result, so the order and length of the lists are part of what a seed
 * means.
 */
#include "tests/e2e/monkey/monkey_keys.h"

#include <SDL_keycode.h>

#include <algorithm>
#include <set>
#include <utility>

#include "app/keyboard_map.h"
#include "platform/sdl_compat_media_keys.h"

namespace monkey {
namespace {

// Looked up by SDL code, so two codes may share a name, as both mute keys do. A map key without a
// row here is left out of the mapped names, and the event stream's test fails on it.
constexpr std::pair<uint32_t, const char*> kKeysyms[] = {
    {SDLK_F2, "F2"},
    {SDLK_F3, "F3"},
    {SDLK_AUDIOPLAY, "XF86AudioPlay"},
    // xdotool sends a symbol with the first key that has it: the Play/Pause key for both, Pause
    // on its shifted level, which the program takes for the Pause key.
    {tl::sdlcompat::kMediaPlayKey, "XF86AudioPlay"},
    {tl::sdlcompat::kMediaPauseKey, "XF86AudioPause"},
    {SDLK_AUDIOSTOP, "XF86AudioStop"},
    {SDLK_AUDIONEXT, "XF86AudioNext"},
    {SDLK_AUDIOPREV, "XF86AudioPrev"},
    {SDLK_VOLUMEUP, "XF86AudioRaiseVolume"},
    {SDLK_VOLUMEDOWN, "XF86AudioLowerVolume"},
    {SDLK_AUDIOMUTE, "XF86AudioMute"},
    {SDLK_MUTE, "XF86AudioMute"},
    {SDLK_AUDIOFASTFORWARD, "XF86AudioForward"},
    {SDLK_AUDIOREWIND, "XF86AudioRewind"},
    {SDLK_o, "o"},
    {SDLK_SPACE, "space"},
    {SDLK_s, "s"},
    {SDLK_KP_PLUS, "KP_Add"},
    {SDLK_KP_MINUS, "KP_Subtract"},
    {SDLK_KP_8, "KP_8"},
    {SDLK_KP_2, "KP_2"},
    {SDLK_KP_6, "KP_6"},
    {SDLK_KP_4, "KP_4"},
    {SDLK_KP_7, "KP_7"},
    {SDLK_KP_1, "KP_1"},
    {SDLK_UP, "Up"},
    {SDLK_DOWN, "Down"},
    {SDLK_RIGHT, "Right"},
    {SDLK_LEFT, "Left"},
    {SDLK_m, "m"},
    {SDLK_b, "b"},
    {SDLK_n, "n"},
    {SDLK_z, "z"},
    {SDLK_KP_3, "KP_3"},
    {SDLK_KP_9, "KP_9"},
    {SDLK_KP_MULTIPLY, "KP_Multiply"},
    {SDLK_a, "a"},
    {SDLK_1, "1"},
    {SDLK_f, "f"},
    {SDLK_F11, "F11"},
    {SDLK_i, "i"},
    {SDLK_ESCAPE, "Escape"},
    {SDLK_F10, "F10"},
    {SDLK_F12, "F12"},
    {SDLK_LEFTBRACKET, "bracketleft"},
    {SDLK_r, "r"},
    {SDLK_RIGHTBRACKET, "bracketright"},
    {SDLK_COMMA, "comma"},
    {SDLK_PERIOD, "period"},
    {SDLK_PLUS, "plus"},
    {SDLK_EQUALS, "equal"},
    {SDLK_MINUS, "minus"},
};

// Modifiers and key of "ctrl+shift+o".
std::pair<std::set<std::string>, std::string> Split(const std::string& combination) {
  std::set<std::string> modifiers;
  size_t start = 0;
  // A plus at the very end is not a separator, so the key is never empty after one: "ctrl++" gives
  // ctrl and "+". For "ctrl+shift+o" the cuts fall at 4 and 10, leaving "o" from 11.
  for (size_t plus; (plus = combination.find('+', start)) != std::string::npos && plus + 1 < combination.size();
       start = plus + 1) {
    modifiers.insert(combination.substr(start, plus - start));
  }
  return {modifiers, combination.substr(start)};
}

bool OneOf(const std::string& key, std::initializer_list<const char*> keys) {
  return std::any_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; });
}

}  // namespace

const char* KeysymOf(uint32_t sdl_key) {
  for (const auto& [code, name] : kKeysyms) {
    if (code == sdl_key) return name;
  }
  return nullptr;
}

const std::vector<std::string>& MappedKeyNames() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  // The search drops a name already listed, which keeps keys that share one from being drawn more
  // often.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const tl::app::KeyRow& row : tl::app::KeyboardMap()) {
      const char* name = KeysymOf(row.key);
      if (name != nullptr && std::find(out.begin(), out.end(), name) == out.end()) out.emplace_back(name);
    }
    return out;
  }();
  return names;
}

const std::vector<std::string>& UnmappedKeyNames() {
  // Each name must be sendable in some combination, since the test expects all of them in a long
  // run. One that BelongsToDesktop refuses even alone would only be redrawn.
  static const std::vector<std::string> names = {
      "F1",        "F4",          "F5",         "F6",        "F7",         "F8",       "F9",
      "Tab",       "Return",      "BackSpace",  "Delete",    "Home",       "End",      "Prior",
      "Next",      "Insert",      "c",          "d",         "e",          "g",        "h",
      "j",         "k",           "l",          "p",         "q",          "t",        "u",
      "v",         "w",           "x",          "y",         "2",          "5",        "0",
      "slash",     "semicolon",   "apostrophe", "grave",     "backslash",  "Menu",     "Pause",
      "KP_5",      "KP_0",        "KP_Enter",   "KP_Divide", "KP_Decimal", "aogonek",  "zabovedot",
      "eogonek",   "XF86AudioRecord", "XF86Eject"};
  return names;
}

// The order of modifiers does not matter, and extra ones do not lift a ban: ctrl+alt+F4 is refused
// as alt+F4 is. Names are compared exactly, case included.
bool BelongsToDesktop(const std::string& combination) {
  const auto [modifiers, key] = Split(combination);
  const bool ctrl = modifiers.count("ctrl") != 0, alt = modifiers.count("alt") != 0,
             super = modifiers.count("super") != 0;
  if (key == "Print") return true;
  if (alt && OneOf(key, {"F4", "Escape", "space", "Tab", "Left", "Right", "Up", "Down"})) return true;
  if (super && OneOf(key, {"F1", "F2", "F3", "F4", "d", "e", "Left", "Right", "Up", "Down"})) return true;
  if (ctrl && alt && OneOf(key, {"BackSpace", "Delete", "KP_Add", "KP_Subtract"})) return true;
  // Ctrl+Alt with a function key switches virtual consoles on Linux. The length test asks for more
  // than the letter alone, so F1 to F12 match.
  if (ctrl && alt && key.size() > 1 && key[0] == 'F') return true;
  return ctrl && key == "n";
}

}  // namespace monkey
