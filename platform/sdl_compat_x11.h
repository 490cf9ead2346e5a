// What SDL3 does for a window through the X server that SDL2 leaves to us: the window's X11
// id, the size hints (minimum size and aspect ratio) that SDL3's SDL_SetWindowAspectRatio
// sets, the pointer's state as the server has it now, the end of a window manager's drag, and
// X errors that do not end the program. The only place besides sdl_compat.cpp (and the media
// keys' sdl_compat_media_keys.cpp) that speaks Xlib to SDL's windows. Main thread.
#pragma once

#include <cstdint>
#include <functional>

struct SDL_Window;

namespace tl::sdlcompat {

// The window's X11 id (SDL3's SDL_PROP_WINDOW_X11_WINDOW_NUMBER); 0 for a null window or
// one of another video driver.
uint64_t X11WindowId(SDL_Window* window);

// SDL_SetWindowAspectRatio: locks the window's aspect ratio (width ÷ height) between the
// two values in the window manager's normal hints, keeping every other hint SDL set there.
// SDL2 rewrites those hints when it changes the window's size limits or its resizable flag,
// so callers apply the lock again after such changes; a lock already in place is not
// written again, so asking once per frame costs one query of the X server. Values that are
// not positive and finite remove the lock. True without effect for a window of another video
// driver (SDL2 has no aspect lock there); false for a null window or when the X server's
// hints cannot be had.
bool SetX11AspectRatio(SDL_Window* window, float min_aspect, float max_aspect);

// SDL_GetGlobalMouseState, asked of the X server at once: the pointer on the screen of the
// window and whether the left button is down. SDL2 answers from a cache that XInput2 renews
// only on raw motion, which a grabbed pointer does not always bring. False for a null window
// or one of another video driver.
bool X11PointerState(SDL_Window* window, int32_t* x, int32_t* y, bool* left_held);

// Asks the window manager to end a move or resize of the window that it runs for the
// program (_NET_WM_MOVERESIZE_CANCEL): SDL2 asks for one at a press on the window's edge, and
// a release that came before the manager took the pointer never reaches it. A manager with
// no such move running ignores it. False for a null window or one of another video driver.
bool X11CancelWindowManagerDrag(SDL_Window* window);

// Once SDL's video runs on X11: an X protocol error is noted in the log and the program goes
// on. Xlib's own handler, which SDL2 chains to, ends the process on any error, and errors
// come back late for requests on windows that went meanwhile (a drop's source, a menu just
// closed), so a user's quick hands could end the player. Nothing for another video driver.
void KeepRunningOnX11Errors();
// Before SDL's video starts. SDL keeps the X error handler it finds at its start and puts it
// back just before it closes its connection at SDL_Quit, which hands that handler the errors
// still on their way: Xlib's own would end a quit with status 1 and nothing said.
void KeepRunningOnX11ErrorsToTheEnd();

// Xlib ends the process when a connection to the X server is lost (the server ended, the
// session went): from whichever thread meets the loss first, as often a library's thread as
// the main one (SDL wakes the main thread through the server from any thread), and through
// exit(), which tears the libraries down under their running threads. With `last` set, the
// thread that set it runs `last` once it meets the loss, then the process ends at once
// (status 1, no exit() handlers); any other thread that meets it waits for that. `last` must
// not ask anything of the X server or of SDL's video; it may write files. An empty function
// gives the loss back to Xlib. Main thread; nothing for another video driver.
void OnLostX11Display(std::function<void()> last);

}  // namespace tl::sdlcompat
