/*
 * Passes desktop requests to SDL2 and turns its results into true or false. No state is kept
 * between calls, and the caller's strings and pixels are only borrowed. The message box also
 * clears input from SDL's event queue before it returns.
 */
#include "platform/sdl_compat_desktop.h"

#include <SDL.h>

namespace tl::sdlcompat {

bool OpenUrl(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

bool ShowInformationMessageBox(const MessageBoxRequest& request, int* chosen) {
  std::vector<SDL_MessageBoxButtonData> buttons;
  for (const auto& button : request.buttons) {
    Uint32 flags = 0;
    if (button.return_default) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (button.escape_default) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    // SDL gets pointers into the request's strings, not copies, so the request must stay unchanged
    // until the box closes.
    buttons.push_back({flags, button.id, button.text.c_str()});
  }
  SDL_MessageBoxData data{};
  data.flags = SDL_MESSAGEBOX_INFORMATION;
  data.window = request.parent;
  data.title = request.title.c_str();
  data.message = request.message.c_str();
  data.numbuttons = static_cast<int>(buttons.size());
  data.buttons = buttons.data();
  int answer = -1;
  if (SDL_ShowMessageBox(&data, &answer) != 0) return false;
  // The box keeps its own events; what the user did to the program's windows meanwhile waits
  // in SDL's queue and would act once it closed, where a modal box refuses it.
  SDL_PumpEvents();
  // A flush drops only what is already queued, hence the pump first. The ranges are inclusive and
  // leave window and quit events in place.
  SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
  SDL_FlushEvents(SDL_MOUSEMOTION, SDL_MOUSEWHEEL);
  SDL_FlushEvents(SDL_FINGERDOWN, SDL_FINGERMOTION);
  if (chosen != nullptr) *chosen = answer;
  return true;
}

bool SetWindowIconBgra(SDL_Window* window, uint32_t width, uint32_t height, uint32_t stride,
                       const uint8_t* pixels) {
  if (window == nullptr || pixels == nullptr || width == 0 || height == 0) {
    SDL_SetError("no window or no icon pixels");
    return false;
  }
  // ARGB8888 names a packed 32-bit value, which little-endian memory holds as B, G, R, A. The
  // stride counts bytes: at least 128 for 32 pixels.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(pixels), static_cast<int>(width), static_cast<int>(height), 32,
      static_cast<int>(stride), SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return false;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
  return true;
}

}  // namespace tl::sdlcompat
