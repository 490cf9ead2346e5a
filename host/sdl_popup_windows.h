// tl::SdlPopupWindows: one borderless popup window per open level of the popup menu
// controller, each placed relative to its parent and drawn by a surface of its own, with the
// events of those windows (and the owner's keys) routed to the controller. The menu closes
// on a click elsewhere (whose release then reaches nothing), on focus going to another
// program, and when its owner hides, minimises or closes. Main thread.
#pragma once

#include <SDL_video.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "form/key.h"
#include "form/popup_menu.h"

union SDL_Event;

namespace ui::fmx {
struct Scene;
}

namespace player_core {
class PopupMenuController;
}

namespace tl {

// The menu's keys: arrows move and open, Return and keypad Enter choose; None otherwise.
ui::fmx::Key PopupMenuKeyFromSdl(int32_t keyCode);

class SdlPopupWindows {
 public:
  // What draws one popup window.
  class Surface {
   public:
    virtual ~Surface() = default;
    // The scene at `scale` pixels per design unit on the window: a frame is drawn when it
    // may look different from the one shown (or after Invalidate); true when the window
    // shows it, false when no frame could be presented.
    virtual bool Render(ui::fmx::Scene& scene, float scale) = 0;
    // The window's pixels are gone (exposed by the window system): the next Render draws.
    virtual void Invalidate() = 0;
  };
  using SurfaceFactory = std::function<std::unique_ptr<Surface>(SDL_Window* window)>;

  struct WindowDestroyer {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
  };

  // One popup window. Members go in reverse: the name, the surface, then the window, which
  // must outlive its surface.
  struct Entry {
    std::unique_ptr<SDL_Window, WindowDestroyer> window;
    std::unique_ptr<Surface> surface;
    std::string name;  // the menu name of the layer shown
    int32_t x = 0;     // relative to the parent window, window coordinates
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool flipped = false;  // moved once to the left side of its parent
  };

  // The controller is borrowed and outlives this object.
  explicit SdlPopupWindows(player_core::PopupMenuController& controller);
  // Destroys the windows, last first; leaves the controller's layers alone.
  ~SdlPopupWindows();
  SdlPopupWindows(const SdlPopupWindows&) = delete;
  SdlPopupWindows& operator=(const SdlPopupWindows&) = delete;

  // Closes any menu; SDL3 window flags for every popup, and added for "__combo:" levels.
  void Configure(uint64_t windowFlags, SurfaceFactory factory, uint64_t comboFlags);
  // Opens the menu at (x, y) of the owner's design units, replacing any open one. Inline
  // menus get no windows: the owner draws them. Throws std::runtime_error "SDL popup: GPU
  // surface factory is required" before Configure, "SDL popup: " + SDL's error text when a
  // window query fails, and what DisplayScale::ForWindow throws.
  void Open(SDL_Window* owner, ui::fmx::PopupMenu menu, float x, float y, bool inlineMode);
  void Close();
  // Makes the windows match the controller's open levels. Throws as Open does, and "SDL
  // popup: missing GPU surface" for a factory that gave none.
  void Sync();
  // True when the event belonged to the menu and goes no further; an activated item's
  // command name is stored in *chosen (may be null). Pointer positions in design units, as
  // the root converts them for every window. A popup window exposed has its surface
  // invalidated.
  bool Event(const SDL_Event& event, std::string* chosen);
  // Throws "SDL popup: " + SDL's error text unless ok.
  static void Require(bool ok);

  // Entry i shows level i.
  const std::vector<Entry>& entries() const { return entries_; }
  SDL_Window* owner() const { return owner_; }
  bool inlineMode() const { return inlineMode_; }

 private:
  void destroyEntriesFrom(size_t first);
  void closeMenu();
  int popupIndexOf(SDL_Window* window) const;
  bool isMenuWindow(SDL_Window* window) const;
  bool dispatch(const SDL_Event& event, float offsetX, float offsetY, std::string* chosen);

  player_core::PopupMenuController& controller_;
  SDL_Window* owner_ = nullptr;
  float anchorX_ = 0;  // the owner's position in its display's usable area, design units
  float anchorY_ = 0;
  bool inlineMode_ = false;
  uint64_t windowFlags_ = 0;
  uint64_t comboFlags_ = 0;
  SurfaceFactory surfaceFactory_;
  std::vector<Entry> entries_;
  uint32_t swallowWindowId_ = 0;
  uint8_t swallowButton_ = 0;
};

}  // namespace tl
