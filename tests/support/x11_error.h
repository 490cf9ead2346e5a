// A request the X server answers with an error, made on the connection of one of the program's
// windows, as happens when a window that a request names went meanwhile.
#pragma once

struct SDL_Window;

namespace test {

// Maps a window destroyed just before on the connection of `window` and waits for the
// server's answer: a BadWindow error reaches the connection's error handler.
void MeetAnX11Error(SDL_Window* window);

}  // namespace test
