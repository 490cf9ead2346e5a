#include "platform/sdl_compat.h"

#include <SDL.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <vector>

#include "platform/locale_free_number.h"

// Last: it brings Xlib, whose macros (None, Bool, Status) nothing above should see.
#include <SDL_syswm.h>
#include <X11/Xresource.h>

namespace tl::sdlcompat {
namespace {
// How long a show waits for the window manager to map the window: a running one maps it in
// milliseconds, even on a busy machine well within this.
constexpr uint64_t kWindowMapBoundMs = 500;
}  // namespace

bool IsMainThread() { return syscall(SYS_gettid) == getpid(); }

void SetEventFilterKeepingQueue(EventFilter filter, void* data) {
  std::vector<SDL_Event> queued;
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) queued.push_back(event);
  SDL_SetEventFilter(filter, data);
  if (!queued.empty()) {
    SDL_PeepEvents(queued.data(), static_cast<int>(queued.size()), SDL_ADDEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
}

void PollWholeQueue() { SDL_SetHint(SDL_HINT_POLL_SENTINEL, "0"); }

bool PushWindowCloseRequested(SDL_Window* window) {
  if (window == nullptr) return false;
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.timestamp = SDL_GetTicks();
  event.window.windowID = SDL_GetWindowID(window);
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  return SDL_PushEvent(&event) == 1;
}

_XDisplay* X11DisplayOf(SDL_Window* window) {
  if (window == nullptr) return nullptr;
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return nullptr;
  return wm.info.x11.display;
}

bool SetWindowTitle(SDL_Window* window, const std::string& utf8Title) {
  if (window == nullptr) return false;
  SDL_SetWindowTitle(window, utf8Title.c_str());
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return true;
  Display* display = wm.info.x11.display;
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8Title.data());
  const int length = static_cast<int>(utf8Title.size());
  for (const char* property : {"_NET_WM_NAME", "WM_NAME"}) {
    XChangeProperty(display, wm.info.x11.window, XInternAtom(display, property, False), utf8, 8, PropModeReplace,
                    bytes, length);
  }
  XFlush(display);
  return true;
}

uint32_t UtilityWindowFlags() {
  // SDL2's utility type alone leaves the window in the task bar and under the others; X11
  // has no "hide with the application" for it.
  return SDL_WINDOW_UTILITY | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR;
}

SDL_Window* WindowFromEvent(const SDL_Event& event) {
  uint32_t id = 0;
  switch (event.type) {
    case SDL_WINDOWEVENT: id = event.window.windowID; break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: id = event.key.windowID; break;
    case SDL_TEXTEDITING: id = event.edit.windowID; break;
    case SDL_TEXTINPUT: id = event.text.windowID; break;
    case SDL_MOUSEMOTION: id = event.motion.windowID; break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: id = event.button.windowID; break;
    case SDL_MOUSEWHEEL: id = event.wheel.windowID; break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: id = event.tfinger.windowID; break;
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPBEGIN:
    case SDL_DROPCOMPLETE: id = event.drop.windowID; break;
    default:
      if (event.type >= SDL_USEREVENT && event.type <= SDL_LASTEVENT) id = event.user.windowID;
      break;
  }
  return id == 0 ? nullptr : SDL_GetWindowFromID(id);
}

WindowEventKind WindowEventOf(const SDL_Event& event) {
  if (event.type != SDL_WINDOWEVENT) return WindowEventKind::Other;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_LEAVE: return WindowEventKind::MouseLeave;
    case SDL_WINDOWEVENT_FOCUS_LOST: return WindowEventKind::FocusLost;
    case SDL_WINDOWEVENT_HIDDEN: return WindowEventKind::Hidden;
    case SDL_WINDOWEVENT_MINIMIZED: return WindowEventKind::Minimized;
    case SDL_WINDOWEVENT_CLOSE: return WindowEventKind::CloseRequested;
    case SDL_WINDOWEVENT_HIT_TEST: return WindowEventKind::DragPress;
    case SDL_WINDOWEVENT_EXPOSED: return WindowEventKind::Exposed;
    default: return WindowEventKind::Other;
  }
}

WheelMotion WheelMotionOf(const SDL_Event& event) {
  if (event.type != SDL_MOUSEWHEEL) return {};
  const float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
  return {static_cast<float>(event.wheel.mouseX), static_cast<float>(event.wheel.mouseY),
          sign * event.wheel.preciseY};
}

void ScalePointerPositions(SDL_Event& event, float factor) {
  const auto scaled = [factor](Sint32 value) { return static_cast<Sint32>(static_cast<float>(value) * factor); };
  switch (event.type) {
    case SDL_MOUSEMOTION:
      event.motion.x = scaled(event.motion.x);
      event.motion.y = scaled(event.motion.y);
      event.motion.xrel = scaled(event.motion.xrel);
      event.motion.yrel = scaled(event.motion.yrel);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      event.button.x = scaled(event.button.x);
      event.button.y = scaled(event.button.y);
      break;
    case SDL_MOUSEWHEEL:
      event.wheel.mouseX = scaled(event.wheel.mouseX);
      event.wheel.mouseY = scaled(event.wheel.mouseY);
      break;
    default:
      break;
  }
}

bool StartTextInput(SDL_Window* window) {
  if (window == nullptr) return true;
  SDL_StartTextInput();  // void in SDL2: it cannot report a failure
  return true;
}

void StopTextInput(SDL_Window* window) {
  if (window != nullptr) SDL_StopTextInput();
}

bool CaptureMouse(bool enabled) {
  if (enabled && SDL_GetKeyboardFocus() == nullptr) return true;
  return SDL_CaptureMouse(enabled ? SDL_TRUE : SDL_FALSE) == 0;
}

void StopStartupTextInput() { SDL_StopTextInput(); }

void ShowCursor() { SDL_ShowCursor(SDL_ENABLE); }
void HideCursor() { SDL_ShowCursor(SDL_DISABLE); }
bool CursorVisible() { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }

uint64_t TicksMs() { return SDL_GetTicks64(); }

uint64_t EventTimeMs(const SDL_Event& event) {
  // SDL2 stamps events with the low 32 bits of the same clock; the event is younger than
  // their wrap of 49 days.
  const uint64_t now = SDL_GetTicks64();
  const uint32_t age = static_cast<uint32_t>(now) - event.common.timestamp;
  return now - age;
}

bool IsFullscreen(SDL_Window* window) {
  return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

SDL_Cursor* CreateSystemCursor(SystemCursor cursor) {
  SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
  switch (cursor) {
    case SystemCursor::Default: id = SDL_SYSTEM_CURSOR_ARROW; break;
    case SystemCursor::Text: id = SDL_SYSTEM_CURSOR_IBEAM; break;
    case SystemCursor::EwResize: id = SDL_SYSTEM_CURSOR_SIZEWE; break;
    case SystemCursor::Move: id = SDL_SYSTEM_CURSOR_SIZEALL; break;
    case SystemCursor::Pointer: id = SDL_SYSTEM_CURSOR_HAND; break;
    case SystemCursor::NeswResize: id = SDL_SYSTEM_CURSOR_SIZENESW; break;
  }
  return SDL_CreateSystemCursor(id);
}

int TouchDeviceType(int64_t touchId) {
  switch (SDL_GetTouchDeviceType(static_cast<SDL_TouchID>(touchId))) {
    case SDL_TOUCH_DEVICE_DIRECT: return 0;
    case SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE: return 1;
    case SDL_TOUCH_DEVICE_INDIRECT_RELATIVE: return 2;
    default: return -1;
  }
}

uint32_t TouchMouseId() { return SDL_TOUCH_MOUSEID; }

float WindowPixelDensity(SDL_Window* window) {
  if (window == nullptr) return 0;
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_GetWindowSizeInPixels(window, &pw, &ph);
  if (w <= 0 || pw <= 0) return 0;
  return static_cast<float>(pw) / static_cast<float>(w);
}

namespace {

float PositiveNumber(const char* text) {
  if (text == nullptr) return 0;
  const double value = player_core::ParseFiniteNumber(text);
  return value > 0 ? static_cast<float>(value) : 0.0f;
}

}  // namespace

float WindowDisplayScale(SDL_Window* window) {
  if (window == nullptr) return 0;
  if (const float forced = PositiveNumber(std::getenv("TOLVANE_DISPLAY_SCALE")); forced > 0) return forced;
  _XDisplay* display = X11DisplayOf(window);
  if (display == nullptr) return 1;
  // The resources the server held when the connection opened, as SDL reads them itself.
  // XGetDefault would ask the server and read the home's resource files again on every call
  // when the server has no resources, and the frame loop asks in every pass.
  const char* resources = XResourceManagerString(display);
  if (resources == nullptr) return 1;
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  char* type = nullptr;
  XrmValue value{};
  float dpi = 0;
  if (database != nullptr && XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
    dpi = PositiveNumber(value.addr);
  }
  if (database != nullptr) XrmDestroyDatabase(database);
  return dpi > 0 ? dpi / 96.0f : 1.0f;
}

bool ShowWindow(SDL_Window* window) {
  if (window == nullptr) return false;
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0 || !SDL_GetWindowWMInfo(window, &wm) ||
      wm.subsystem != SDL_SYSWM_X11) {
    SDL_ShowWindow(window);
    return true;
  }
  Display* display = wm.info.x11.display;
  const Window xwindow = wm.info.x11.window;
  // SDL maps only a window it finds unmapped, so once the server says mapped, its show asks
  // for no map and waits for none; the map's own event still reaches SDL's queue.
  const auto mapped = [&] {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, xwindow, &attributes) != 0 && attributes.map_state != IsUnmapped;
  };
  XMapRaised(display, xwindow);
  XFlush(display);
  // A display whose window manager once let a map wait out the bound is waited on no more:
  // every later window would wait it out too.
  static Display* mapsNotCarriedOut = nullptr;
  const uint64_t deadline = display == mapsNotCarriedOut ? 0 : SDL_GetTicks64() + kWindowMapBoundMs;
  for (;;) {
    if (mapped()) {
      SDL_ShowWindow(window);
      return true;
    }
    if (SDL_GetTicks64() >= deadline) {
      mapsNotCarriedOut = display;
      return false;
    }
    SDL_Delay(2);
  }
}

bool SyncWindow(SDL_Window* window) {
  if (window == nullptr) return false;
  // X11 carries requests out in order: once the server has answered a round trip, every
  // earlier change of this client is done; pumping then delivers the resulting events.
  if (_XDisplay* display = X11DisplayOf(window)) XSync(display, False);
  SDL_PumpEvents();
  return true;
}

namespace {

// One line of user-dirs.dirs: XDG_<NAME>_DIR="$HOME/<path>" or an absolute path.
std::string UserDirFromConfig(const std::string& home, std::string_view key) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string folder = (config != nullptr && config[0] == '/') ? std::string(config) : home + "/.config";
  std::ifstream file(folder + "/user-dirs.dirs");
  std::string line;
  while (std::getline(file, line)) {
    if (line.rfind(key, 0) != 0 || line.size() <= key.size() || line[key.size()] != '=') continue;
    std::string value = line.substr(key.size() + 1);
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') return {};
    value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    if (value.empty() || value.front() != '/') return {};
    return value;
  }
  return {};
}

}  // namespace

std::string UserFolderPath(UserFolder folder) {
  const char* home_env = std::getenv("HOME");
  if (home_env == nullptr || home_env[0] == '\0') return {};
  std::string home = home_env;
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  struct Row {
    UserFolder folder;
    std::string_view key;
    std::string_view fallback;
  };
  static constexpr Row kRows[] = {
      {UserFolder::Desktop, "XDG_DESKTOP_DIR", "Desktop"},     {UserFolder::Documents, "XDG_DOCUMENTS_DIR", "Documents"},
      {UserFolder::Downloads, "XDG_DOWNLOAD_DIR", "Downloads"}, {UserFolder::Music, "XDG_MUSIC_DIR", "Music"},
      {UserFolder::Pictures, "XDG_PICTURES_DIR", "Pictures"},  {UserFolder::Videos, "XDG_VIDEOS_DIR", "Videos"},
  };
  std::string path = home;
  for (const Row& row : kRows) {
    if (row.folder != folder) continue;
    path = UserDirFromConfig(home, row.key);
    if (path.empty()) path = home + "/" + std::string(row.fallback);
  }
  if (path.back() != '/') path += '/';
  return path;
}

}  // namespace tl::sdlcompat
