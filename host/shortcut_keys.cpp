/*
 * Translates SDL key codes into the core's shortcut keys by a linear search of one constant table.
 * It keeps no state, and the first matching row decides the result.
 */
#include "host/shortcut_keys.h"

#include <SDL_keycode.h>

namespace tl {
namespace {

using player_core::ShortcutKey;

struct KeyRow {
  SDL_Keycode sdl;
  ShortcutKey key;
};

// Two codes may share a shortcut: F and F11 give FOrF11, plus and equals give PlusOrEquals. Keypad
// keys have codes of their own, so keypad plus gives KeypadPlus instead. A code should appear
// once, as a second row for it would never be reached.
constexpr KeyRow kKeys[] = {
    {SDLK_SPACE, ShortcutKey::Space},
    {SDLK_s, ShortcutKey::S},
    {SDLK_KP_PLUS, ShortcutKey::KeypadPlus},
    {SDLK_KP_MINUS, ShortcutKey::KeypadMinus},
    {SDLK_KP_8, ShortcutKey::Keypad8},
    {SDLK_KP_2, ShortcutKey::Keypad2},
    {SDLK_KP_6, ShortcutKey::Keypad6},
    {SDLK_KP_4, ShortcutKey::Keypad4},
    {SDLK_KP_7, ShortcutKey::Keypad7},
    {SDLK_KP_1, ShortcutKey::Keypad1},
    {SDLK_UP, ShortcutKey::Up},
    {SDLK_DOWN, ShortcutKey::Down},
    {SDLK_RIGHT, ShortcutKey::Right},
    {SDLK_LEFT, ShortcutKey::Left},
    {SDLK_m, ShortcutKey::M},
    {SDLK_b, ShortcutKey::B},
    {SDLK_n, ShortcutKey::N},
    {SDLK_z, ShortcutKey::Z},
    {SDLK_o, ShortcutKey::O},
    {SDLK_KP_3, ShortcutKey::Keypad3},
    {SDLK_KP_9, ShortcutKey::Keypad9},
    {SDLK_KP_MULTIPLY, ShortcutKey::KeypadMultiply},
    {SDLK_a, ShortcutKey::A},
    {SDLK_1, ShortcutKey::Digit1},
    {SDLK_f, ShortcutKey::FOrF11},
    {SDLK_F11, ShortcutKey::FOrF11},
    {SDLK_i, ShortcutKey::I},
    {SDLK_ESCAPE, ShortcutKey::Escape},
    {SDLK_F10, ShortcutKey::F10},
    {SDLK_F12, ShortcutKey::F12},
    {SDLK_LEFTBRACKET, ShortcutKey::LeftBracket},
    {SDLK_r, ShortcutKey::R},
    {SDLK_RIGHTBRACKET, ShortcutKey::RightBracket},
    {SDLK_COMMA, ShortcutKey::Comma},
    {SDLK_PERIOD, ShortcutKey::Period},
    {SDLK_PLUS, ShortcutKey::PlusOrEquals},
    {SDLK_EQUALS, ShortcutKey::PlusOrEquals},
    {SDLK_MINUS, ShortcutKey::Minus},
};

}  // namespace

ShortcutKey ShortcutKeyFromSdl(uint32_t keyCode) {
  for (const KeyRow& row : kKeys) {
    // SDL_Keycode is signed in SDL2, so the cast makes both sides unsigned and leaves the bits as
    // they are.
    if (static_cast<uint32_t>(row.sdl) == keyCode) return row.key;
  }
  return ShortcutKey::None;
}

}  // namespace tl
