#include "platform/sdl_compat_x11.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>
#include <utility>

// Last: it brings Xlib, whose macros (None, Bool, Status) nothing above should see.
#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace tl::sdlcompat {
namespace {

bool X11Info(SDL_Window* window, SDL_SysWMinfo& info) {
  if (window == nullptr) return false;
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11;
}

// The hints store the ratio as two integers; 10000 keeps four decimals, the precision the
// window behaviour compares ratios with.
constexpr long kAspectDenominator = 10000;

int NoteX11Error(Display* display, XErrorEvent* error) {
  char text[128] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "X error: %s (request %d.%d, resource 0x%lx)", text, error->request_code,
              error->minor_code, error->resourceid);
  return 0;
}

bool OnX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && SDL_strcmp(driver, "x11") == 0;
}

// Xlib's handler is the process's one; so is the work to do before the end it brings. Only
// the thread that set `last` ever runs it.
struct LostDisplay {
  std::function<void()> last;
  std::atomic<std::thread::id> owner{};
  XIOErrorHandler previous = nullptr;  // Xlib's own, which ends the process
};

LostDisplay& Lost() {
  static LostDisplay lost;
  return lost;
}

// The threads that meet the loss besides the owner wait this long for the owner to end the
// process: it does as soon as it next asks the server anything, which it does at least once
// per rest of the frame loop. A bound for an owner that waits on such a thread meanwhile.
constexpr auto kOwnerWait = std::chrono::seconds(10);

int EndAfterLastWork(Display* display) {
  LostDisplay& lost = Lost();
  const std::thread::id owner = lost.owner.load();
  if (owner == std::thread::id()) return lost.previous(display);
  if (owner == std::this_thread::get_id()) {
    lost.last();
  } else {
    // Another thread met the loss first: SDL wakes the owner through the server from any
    // thread, holding its lock of the owner's wait (which the owner takes only after asking
    // the server). Ending here would cut the owner's work short.
    std::this_thread::sleep_for(kOwnerWait);
  }
  // Nothing of exit(): the libraries' threads still run, and the static objects they use
  // would go under them.
  std::_Exit(1);
}

}  // namespace

void KeepRunningOnX11Errors() {
  if (OnX11()) XSetErrorHandler(NoteX11Error);
}

void OnLostX11Display(std::function<void()> last) {
  LostDisplay& lost = Lost();
  if (!last) {
    lost.owner.store(std::thread::id());
    lost.last = nullptr;
    return;
  }
  if (!OnX11()) return;
  lost.last = std::move(last);
  lost.owner.store(std::this_thread::get_id());
  if (lost.previous == nullptr) lost.previous = XSetIOErrorHandler(EndAfterLastWork);
}

void KeepRunningOnX11ErrorsToTheEnd() {
  // The first Xlib call of a program with threads; SDL's own later call finds it done.
  XInitThreads();
  XSetErrorHandler(NoteX11Error);
}

uint64_t X11WindowId(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11Info(window, info)) return 0;
  return static_cast<uint64_t>(info.info.x11.window);
}

bool SetX11AspectRatio(SDL_Window* window, float min_aspect, float max_aspect) {
  if (window == nullptr) {
    SDL_SetError("no window");
    return false;
  }
  SDL_SysWMinfo info;
  if (!X11Info(window, info)) return true;
  Display* display = info.info.x11.display;
  XSizeHints* hints = XAllocSizeHints();
  if (hints == nullptr) {
    SDL_SetError("out of memory for the window's size hints");
    return false;
  }
  long supplied = 0;
  if (XGetWMNormalHints(display, info.info.x11.window, hints, &supplied) == 0) hints->flags = 0;
  const bool lock = std::isfinite(min_aspect) && std::isfinite(max_aspect) && min_aspect > 0 && max_aspect > 0;
  // Rounded outwards: a window sized exactly to the ratio (704 x 396 for 16:9) must stay
  // inside the hint, or the window manager trims a pixel off it.
  const long min_x = lock ? static_cast<long>(std::floor(static_cast<double>(min_aspect) * kAspectDenominator)) : 0;
  const long max_x = lock ? static_cast<long>(std::ceil(static_cast<double>(max_aspect) * kAspectDenominator)) : 0;
  const bool locked = (hints->flags & PAspect) != 0;
  const bool unchanged = lock ? locked && hints->min_aspect.x == min_x && hints->min_aspect.y == kAspectDenominator &&
                                    hints->max_aspect.x == max_x && hints->max_aspect.y == kAspectDenominator
                              : !locked;
  if (unchanged) {
    XFree(hints);
    return true;
  }
  if (lock) {
    hints->flags |= PAspect;
    hints->min_aspect.x = min_x;
    hints->min_aspect.y = kAspectDenominator;
    hints->max_aspect.x = max_x;
    hints->max_aspect.y = kAspectDenominator;
  } else {
    hints->flags &= ~PAspect;
  }
  XSetWMNormalHints(display, info.info.x11.window, hints);
  XFree(hints);
  XFlush(display);
  return true;
}

bool X11PointerState(SDL_Window* window, int32_t* x, int32_t* y, bool* left_held) {
  SDL_SysWMinfo info;
  if (!X11Info(window, info)) return false;
  Window root = 0, child = 0;
  int root_x = 0, root_y = 0, window_x = 0, window_y = 0;
  unsigned int mask = 0;
  if (XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &root_x, &root_y, &window_x,
                    &window_y, &mask) == 0) {
    return false;  // the pointer is on another screen
  }
  *x = root_x;
  *y = root_y;
  *left_held = (mask & Button1Mask) != 0;
  return true;
}

bool X11CancelWindowManagerDrag(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!X11Info(window, info)) return false;
  Display* display = info.info.x11.display;
  constexpr long kMoveResizeCancel = 11;
  constexpr long kSourceApplication = 1;
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = info.info.x11.window;
  message.xclient.message_type = XInternAtom(display, "_NET_WM_MOVERESIZE", False);
  message.xclient.format = 32;
  message.xclient.data.l[2] = kMoveResizeCancel;
  message.xclient.data.l[3] = Button1;
  message.xclient.data.l[4] = kSourceApplication;
  const Status sent = XSendEvent(display, DefaultRootWindow(display), False,
                                 SubstructureRedirectMask | SubstructureNotifyMask, &message);
  XFlush(display);
  return sent != 0;
}

}  // namespace tl::sdlcompat
