#include "platform/sdl_compat_media_keys.h"

#include <SDL.h>

#include <mutex>
#include <set>
#include <vector>

#include "platform/sdl_compat.h"

// Last: it brings Xlib, whose macros (None, Bool, Status) nothing above should see.
#include <SDL_syswm.h>
#include <X11/XF86keysym.h>
#include <X11/XKBlib.h>

namespace tl::sdlcompat {
namespace {

constexpr int ScancodeOf(uint32_t key) { return static_cast<int>(key & ~static_cast<uint32_t>(SDLK_SCANCODE_MASK)); }
static_assert(kMediaPlayPauseKey == static_cast<uint32_t>(SDLK_AUDIOPLAY));
static_assert(ScancodeOf(kMediaPlayKey) >= static_cast<int>(SDL_NUM_SCANCODES));
static_assert(ScancodeOf(kMediaPauseKey) >= static_cast<int>(SDL_NUM_SCANCODES));

struct MediaKeys {
  // Filters run on the thread that pushes an event, which for X events is the main thread;
  // the lock keeps a push from another thread safe all the same.
  std::recursive_mutex mutex;
  SDL_EventFilter previous = nullptr;
  void* previousData = nullptr;
  // The X key event just turned into a key press: SDL2's own press for it, which follows at
  // once, is dropped.
  bool dropNextPlay = false;
  std::set<unsigned> held;  // keycodes of Play and Pause keys down, for repeats
};

MediaKeys& Keys() {
  static MediaKeys keys;
  return keys;
}

// Whether a level of the key in the group gives the symbol; a media key has at most two.
bool KeyHolds(Display* display, KeyCode keycode, int group, KeySym wanted) {
  constexpr int kLevels = 4;
  for (int level = 0; level < kLevels; ++level) {
    if (XkbKeycodeToKeysym(display, keycode, group, level) == wanted) return true;
  }
  return false;
}

// Play or Pause for a key press of those keys; 0 for any other press, Play/Pause included.
uint32_t MediaKeyOf(XKeyEvent& press) {
  KeySym symbol = 0;
  unsigned int consumed = 0;
  if (!XkbLookupKeySym(press.display, static_cast<KeyCode>(press.keycode), press.state, &consumed, &symbol)) return 0;
  if (symbol == XF86XK_AudioPause) return kMediaPauseKey;
  if (symbol != XF86XK_AudioPlay) return 0;
  const int group = XkbGroupForCoreState(press.state);
  return KeyHolds(press.display, static_cast<KeyCode>(press.keycode), group, XF86XK_AudioPause) ? 0 : kMediaPlayKey;
}

// One X key event: a press of Play or Pause becomes the key press it stands for.
bool TakeXKey(MediaKeys& keys, XEvent& x, SDL_Event* event) {
  if (x.type == KeyRelease) {
    keys.held.erase(x.xkey.keycode);
    return false;
  }
  if (x.type != KeyPress) return false;
  const uint32_t key = MediaKeyOf(x.xkey);
  if (key == 0) return false;
  const bool repeat = !keys.held.insert(x.xkey.keycode).second;
  keys.dropNextPlay = true;
  SDL_Window* focus = SDL_GetKeyboardFocus();
  const Uint32 timestamp = event->common.timestamp;
  *event = SDL_Event{};
  event->type = SDL_KEYDOWN;
  event->key.timestamp = timestamp;
  event->key.windowID = focus != nullptr ? SDL_GetWindowID(focus) : 0;
  event->key.state = SDL_PRESSED;
  event->key.repeat = repeat ? 1 : 0;
  event->key.keysym.sym = static_cast<SDL_Keycode>(key);
  event->key.keysym.scancode = SDL_SCANCODE_UNKNOWN;
  event->key.keysym.mod = static_cast<Uint16>(SDL_GetModState());
  return true;
}

int Filter(void*, SDL_Event* event) {
  MediaKeys& keys = Keys();
  SDL_EventFilter previous = nullptr;
  void* previousData = nullptr;
  {
    std::lock_guard lock(keys.mutex);
    if (event->type == SDL_SYSWMEVENT) {
      // SDL2 sends one before it handles each X event, so the flag lasts exactly as long as
      // the X event it was set for.
      keys.dropNextPlay = false;
      const SDL_SysWMmsg* message = event->syswm.msg;
      if (message == nullptr || message->subsystem != SDL_SYSWM_X11) return 0;
      XEvent x = message->msg.x11.event;
      if (!TakeXKey(keys, x, event)) return 0;
    } else if (event->type == SDL_KEYDOWN && event->key.keysym.sym == SDLK_AUDIOPLAY && keys.dropNextPlay) {
      keys.dropNextPlay = false;
      return 0;
    }
    previous = keys.previous;
    previousData = keys.previousData;
  }
  return previous != nullptr ? previous(previousData, event) : 1;
}

}  // namespace

void TellMediaPlayAndPauseApart() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || SDL_strcmp(driver, "x11") != 0) return;
  MediaKeys& keys = Keys();
  std::lock_guard lock(keys.mutex);
  SDL_EventFilter current = nullptr;
  void* currentData = nullptr;
  if (SDL_GetEventFilter(&current, &currentData) == SDL_TRUE && current == Filter) return;
  keys.previous = current;
  keys.previousData = currentData;
  SetEventFilterKeepingQueue(Filter, nullptr);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

}  // namespace tl::sdlcompat
