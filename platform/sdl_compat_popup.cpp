/*
 * Converts between the parent-relative positions callers use and the screen positions SDL2 windows
 * have. Creation stores the parent's pointer as window data on the popup, and both position calls
 * read it back, which is also how they recognise a popup made here. The pointer is not owned, so
 * the parent must outlive these calls.
 */
#include "platform/sdl_compat_popup.h"

#include <SDL.h>

namespace tl::sdlcompat {
namespace {

constexpr const char* kParentKey = "tl.popup.parent";

SDL_Window* ParentOf(SDL_Window* popup) {
  if (popup == nullptr) return nullptr;
  auto* parent = static_cast<SDL_Window*>(SDL_GetWindowData(popup, kParentKey));
  if (parent == nullptr) SDL_SetError("not a popup window");
  return parent;
}

}  // namespace

SDL_Window* CreatePopupWindow(SDL_Window* parent, int x, int y, int width, int height, uint64_t flags) {
  if (parent == nullptr) {
    SDL_SetError("a popup window needs a parent");
    return nullptr;
  }
  int parent_x = 0;
  int parent_y = 0;
  SDL_GetWindowPosition(parent, &parent_x, &parent_y);
  // Both bits are cleared before the cast to SDL2's 32-bit flags, which they would otherwise
  // survive.
  const uint64_t kept = flags & ~(kWindowMetal | kWindowNotFocusable);
  const auto sdl2_flags = static_cast<uint32_t>(kept) | SDL_WINDOW_POPUP_MENU | SDL_WINDOW_BORDERLESS |
                          SDL_WINDOW_SKIP_TASKBAR;
  SDL_Window* popup = SDL_CreateWindow("", parent_x + x, parent_y + y, width, height, sdl2_flags);
  if (popup != nullptr) SDL_SetWindowData(popup, kParentKey, parent);
  return popup;
}

bool GetPopupPosition(SDL_Window* popup, int* x, int* y) {
  SDL_Window* parent = ParentOf(popup);
  if (parent == nullptr) return false;
  int px = 0, py = 0, wx = 0, wy = 0;
  SDL_GetWindowPosition(parent, &px, &py);
  SDL_GetWindowPosition(popup, &wx, &wy);
  // With the parent at 100 and the popup at 110 this gives 10. The parent's position is read anew,
  // so moving the parent alone changes the result.
  if (x != nullptr) *x = wx - px;
  if (y != nullptr) *y = wy - py;
  return true;
}

bool SetPopupPosition(SDL_Window* popup, int x, int y) {
  SDL_Window* parent = ParentOf(popup);
  if (parent == nullptr) return false;
  int px = 0, py = 0;
  SDL_GetWindowPosition(parent, &px, &py);
  SDL_SetWindowPosition(popup, px + x, py + y);
  return true;
}

}  // namespace tl::sdlcompat
