// SDL3 calls the program relies on, on SDL2, with the behaviour SDL3 documents. Everything
// SDL2 does otherwise than SDL3 is answered here, so no other file reads SDL2's window
// manager information or spells out SDL2-only window flags.
#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;
struct SDL_Cursor;
union SDL_Event;
struct _XDisplay;  // Xlib's Display

namespace tl::sdlcompat {

// SDL_IsMainThread: true on the process's initial thread (where SDL video runs on Linux).
bool IsMainThread();

// Pushes the window's close request (SDL3's SDL_EVENT_WINDOW_CLOSE_REQUESTED; SDL2 calls
// it SDL_WINDOWEVENT_CLOSE), as the window manager's close button would. False when SDL
// refused the event (its error text says why).
bool PushWindowCloseRequested(SDL_Window* window);

// The window's X11 display connection (SDL3's SDL_PROP_WINDOW_X11_DISPLAY_POINTER). Null
// for a null window or one of another video driver (dummy, Wayland, offscreen). Owned by
// SDL; valid while the window lives.
_XDisplay* X11DisplayOf(SDL_Window* window);

// SDL_SetWindowTitle with SDL3's result on X11: the UTF-8 title reaches the window manager
// as _NET_WM_NAME and as WM_NAME, both of type UTF8_STRING. SDL2 converts WM_NAME through
// the C library's locale, which turns every letter beyond ASCII into its bytes as Latin-1,
// and leaves _NET_WM_NAME out when Xlib knows no UTF-8 locale. False for a null window.
bool SetWindowTitle(SDL_Window* window, const std::string& utf8Title);

// SDL_CreateWindow flags for SDL3's SDL_WINDOW_UTILITY: a utility window kept above the
// others and out of the task bar.
uint32_t UtilityWindowFlags();

// SDL_GetWindowFromEvent: the window an event names (window, key, text, motion, button,
// wheel, touch finger, drop and user events), null for any other event or a window that no
// longer exists.
SDL_Window* WindowFromEvent(const SDL_Event& event);

// SDL3's window events that SDL2 delivers as subtypes of SDL_WINDOWEVENT. DragPress: a
// button press that the window's hit test gave to the window system (a drag or a resize);
// the press itself is not delivered.
enum class WindowEventKind { Other, MouseLeave, FocusLost, Hidden, Minimized, CloseRequested, DragPress, Exposed };
WindowEventKind WindowEventOf(const SDL_Event& event);

// A mouse wheel event's pointer position (window coordinates) and vertical amount (steps, a
// fraction for fine wheels; flipped wheels already turned back).
struct WheelMotion {
  float x = 0;
  float y = 0;
  float amount = 0;
};
WheelMotion WheelMotionOf(const SDL_Event& event);
// Multiplies the pointer positions an event carries by `factor`: motion (and its relative
// motion), button presses and releases, and the wheel's pointer position. Other events are
// left alone. SDL2 keeps whole numbers: each result is truncated toward zero.
void ScalePointerPositions(SDL_Event& event, float factor);

// SDL_StartTextInput(window) and SDL_StopTextInput(window). SDL2's text input belongs to no
// window, so starting it for one window and stopping it for another are the caller's
// bookkeeping; false (SDL's error text set) when SDL would not start it.
bool StartTextInput(SDL_Window* window);
void StopTextInput(SDL_Window* window);
// SDL2 starts text input for the whole program when video starts; SDL3 starts it for no
// window. Called once after SDL video started, so that text input begins off as in SDL3.
void StopStartupTextInput();

// SDL_SetEventFilter, keeping the events already queued: SDL discards them when a filter is
// set, and a key press or a drop that came in just then would be lost.
using EventFilter = int (*)(void* data, SDL_Event* event);
void SetEventFilterKeepingQueue(EventFilter filter, void* data);

// Polls take every queued event, without the end-of-cycle mark SDL2 puts in the queue at a
// wait. An event pushed from another thread while the loop rests lands behind that mark:
// the pass the wait ends then finds no event, and the next rest ends at once for a pass
// that takes it, so every wake-up (every video frame) cost a pass more. Before polling.
void PollWholeQueue();

// SDL_CaptureMouse; false (SDL's error text set) when SDL refused. SDL2 refuses to capture
// while no window of the program has keyboard focus, which a bare X server without a window
// manager never gives: a drag then cannot leave a window that does not know the keyboard,
// and the request counts as carried out.
bool CaptureMouse(bool enabled);

// SDL_ShowCursor / SDL_HideCursor / SDL_CursorVisible.
void ShowCursor();
void HideCursor();
bool CursorVisible();

// SDL_GetTicks: milliseconds since SDL started, 64 bits.
uint64_t TicksMs();
// When SDL took the event from the window system, on the TicksMs clock (SDL3 gives the
// event's timestamp in nanoseconds).
uint64_t EventTimeMs(const SDL_Event& event);
// The window is in full screen, exclusive or on the desktop (SDL3 has one flag for both).
bool IsFullscreen(SDL_Window* window);

// SDL_CreateSystemCursor with SDL3's names; null when SDL cannot make it.
enum class SystemCursor { Default, Text, EwResize, Move, Pointer, NeswResize };
SDL_Cursor* CreateSystemCursor(SystemCursor cursor);

// SDL_GetTouchDeviceType as SDL3 numbers it: 0 direct (a touch screen), 1 indirect absolute,
// 2 indirect relative (trackpads), -1 invalid.
int TouchDeviceType(int64_t touchId);
// SDL_TOUCH_MOUSEID: the mouse id of events SDL synthesises from touches.
uint32_t TouchMouseId();

// SDL_GetWindowPixelDensity: pixels per window point (the size in pixels over the size);
// 0 for a null window or an empty one.
float WindowPixelDensity(SDL_Window* window);
// SDL_GetWindowDisplayScale: the content scale the user asked the desktop for, which X11
// publishes as the Xft.dpi resource (96 dots per inch is 1); 1 without one, 0 for a null
// window. TOLVANE_DISPLAY_SCALE (a positive number) replaces it, so a scale can be tested.
float WindowDisplayScale(SDL_Window* window);

// SDL_ShowWindow, bounded: SDL2's X11 driver waits for the window's map without end, and a
// window manager that takes the map request and never carries it out (one starting up, one
// restarted) then holds the calling thread for ever. The window is asked to map; once the
// server mapped it within half a second, SDL shows it as it always does; otherwise the
// program goes on, and SDL takes the window as shown when its map comes. After one such
// time-out on a display, later windows there are asked to map without a wait. True when it
// was mapped in time (always for another video driver, where SDL_ShowWindow is called as it
// stands). Main thread.
bool ShowWindow(SDL_Window* window);

// SDL_SyncWindow: waits until the window system has carried out the window's pending size
// and position changes, at most about 100 ms. False for a null window or on a time-out.
bool SyncWindow(SDL_Window* window);

// SDL_GetUserFolder: the user's folders as the XDG user directories name them ("user-dirs.dirs"
// in $XDG_CONFIG_HOME or ~/.config), each else its usual folder below $HOME. UTF-8 with a
// trailing "/"; empty when $HOME is unset.
enum class UserFolder { Home, Desktop, Documents, Downloads, Music, Pictures, Videos };
std::string UserFolderPath(UserFolder folder);

}  // namespace tl::sdlcompat
