// The SDL3 desktop calls of the settings-form helpers and the window icon, on SDL2, with
// SDL3's results (true on success; SDL's error text says why not). Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace tl::sdlcompat {

// SDL_OpenURL: hands the URL to the desktop's opener and does not wait for what it opens.
bool OpenUrl(const std::string& url);

struct MessageBoxButton {
  int id = 0;
  std::string text;  // UTF-8
  bool return_default = false;
  bool escape_default = false;
};

struct MessageBoxRequest {
  SDL_Window* parent = nullptr;  // may be null
  std::string title;             // UTF-8
  std::string message;           // UTF-8
  std::vector<MessageBoxButton> buttons;  // left to right
};

// SDL_ShowMessageBox of the information kind; blocks until a button is chosen. `chosen`
// gets the button's id, -1 when the box was closed without one. Modal over the program: keys,
// pointer and touches given to its windows while the box was up are dropped.
bool ShowInformationMessageBox(const MessageBoxRequest& request, int* chosen);

// SDL_SetWindowIcon from straight-alpha 32-bit pixels in memory order B, G, R, A.
bool SetWindowIconBgra(SDL_Window* window, uint32_t width, uint32_t height, uint32_t stride,
                       const uint8_t* pixels);

}  // namespace tl::sdlcompat
