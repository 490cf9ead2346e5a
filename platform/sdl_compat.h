// SDL3 calls the program relies on, on SDL2, with the behaviour SDL3 documents.
#pragma once

struct SDL_Window;

namespace tl::sdlcompat {

// SDL_IsMainThread: true on the process's initial thread (where SDL video runs on Linux).
bool IsMainThread();

// Pushes the window's close request (SDL3's SDL_EVENT_WINDOW_CLOSE_REQUESTED; SDL2 calls
// it SDL_WINDOWEVENT_CLOSE), as the window manager's close button would. False when SDL
// refused the event (its error text says why).
bool PushWindowCloseRequested(SDL_Window* window);

}  // namespace tl::sdlcompat
