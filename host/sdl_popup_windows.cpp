/*
 * Keeps one native popup window per open menu level and feeds their input to the menu controller.
 * Open places the menu within the owner's display, and Sync creates, keeps or replaces windows to
 * follow the controller's layers. Event sorts SDL events by window and passes the menu's own to
 * dispatch, which adds the layer's offset, calls the controller and syncs again. An inline menu
 * has no windows, so the owner's events go to the same dispatch without an offset.
 */
#include "host/sdl_popup_windows.h"

#include <SDL.h>

#include <cmath>
#include <stdexcept>
#include <utility>

#include "core/popup_menu_controller.h"
#include "host/display_scale.h"
#include "platform/sdl_compat.h"
#include "platform/sdl_compat_popup.h"

namespace tl {
namespace {

constexpr std::string_view kComboPrefix = "__combo:";

// Halves go away from zero: -2.5 gives -3, where a plain cast would give -2.
int32_t RoundAway(float value) { return static_cast<int32_t>(std::lround(value)); }

// The window id a window, keyboard or mouse event names; 0 for other events.
uint32_t EventWindowId(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT: return event.window.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return event.key.windowID;
    case SDL_TEXTEDITING: return event.edit.windowID;
    case SDL_TEXTINPUT: return event.text.windowID;
    case SDL_MOUSEMOTION: return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return event.button.windowID;
    case SDL_MOUSEWHEEL: return event.wheel.windowID;
    // With 0, Event finds no window, so an event of another kind is not taken for one of a popup.
    default: return 0;
  }
}

}  // namespace

ui::fmx::Key PopupMenuKeyFromSdl(int32_t keyCode) {
  switch (keyCode) {
    case SDLK_RIGHT: return ui::fmx::Key::Right;
    case SDLK_LEFT: return ui::fmx::Key::Left;
    case SDLK_DOWN: return ui::fmx::Key::Down;
    case SDLK_UP: return ui::fmx::Key::Up;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return ui::fmx::Key::Return;
    default: return ui::fmx::Key::None;
  }
}

namespace {

// Without a name, *chosen keeps its old value, so the caller can tell that nothing was activated.
void Deliver(std::optional<std::string> name, std::string* chosen) {
  if (name && chosen != nullptr) *chosen = std::move(*name);
}

}  // namespace

SdlPopupWindows::SdlPopupWindows(player_core::PopupMenuController& controller) : controller_(controller) {}

SdlPopupWindows::~SdlPopupWindows() { destroyEntriesFrom(0); }

void SdlPopupWindows::Require(bool ok) {
  if (!ok) throw std::runtime_error(std::string("SDL popup: ") + SDL_GetError());
}

// Popping from the back destroys children before parents, as the window of entry i is the parent
// of entry i + 1.
void SdlPopupWindows::destroyEntriesFrom(size_t first) {
  while (entries_.size() > first) entries_.pop_back();
}

// The swallowed button is left as it is, because the release of the press that closed a menu may
// still be on its way.
void SdlPopupWindows::closeMenu() {
  controller_.Close();
  destroyEntriesFrom(0);
  inlineMode_ = false;
}

void SdlPopupWindows::Configure(uint64_t windowFlags, SurfaceFactory factory, uint64_t comboFlags) {
  // Open popups were built with the old flags and factory, so they go before these change.
  closeMenu();
  windowFlags_ = windowFlags;
  comboFlags_ = comboFlags;
  surfaceFactory_ = std::move(factory);
}

void SdlPopupWindows::Close() { closeMenu(); }

void SdlPopupWindows::Open(SDL_Window* owner, ui::fmx::PopupMenu menu, float x, float y, bool inlineMode) {
  closeMenu();
  if (!surfaceFactory_) throw std::runtime_error("SDL popup: GPU surface factory is required");
  owner_ = owner;
  const float scale = DisplayScale::ForWindow(owner).windowScale;
  if (inlineMode) {
    inlineMode_ = true;
    int width = 0, height = 0;
    SDL_GetWindowSize(owner, &width, &height);
    // The controller works in design units: an owner 1200 wide at scale 1.5 gives it an area 800
    // wide.
    controller_.Open(std::move(menu), x, y, static_cast<float>(width) / scale, static_cast<float>(height) / scale);
    return;
  }
  const int display = SDL_GetWindowDisplayIndex(owner);
  Require(display >= 0);
  SDL_Rect usable{};
  Require(SDL_GetDisplayUsableBounds(display, &usable) == 0);
  int ownerX = 0, ownerY = 0;
  SDL_GetWindowPosition(owner, &ownerX, &ownerY);
  // With a usable area starting at 100, an owner at 400 and scale 1.5, the anchor is 200 design
  // units, so a menu at x 10 of the owner opens at 210 in the area.
  anchorX_ = static_cast<float>(ownerX - usable.x) / scale;
  anchorY_ = static_cast<float>(ownerY - usable.y) / scale;
  // In the usable area, so the controller keeps every level on the display.
  controller_.Open(std::move(menu), x + anchorX_, y + anchorY_, static_cast<float>(usable.w) / scale,
                   static_cast<float>(usable.h) / scale);
  Sync();
}

void SdlPopupWindows::Sync() {
  if (inlineMode_) return;
  const auto& layers = controller_.layers();
  // Windows of levels that have closed go first, so the loop below meets an entry only where a
  // layer still exists.
  destroyEntriesFrom(layers.size());
  for (size_t i = 0; i < layers.size(); ++i) {
    const auto& layer = layers[i];
    SDL_Window* parent = i == 0 ? owner_ : entries_[i - 1].window.get();
    const float s = DisplayScale::ForWindow(parent).windowScale;
    // Layers are placed in the usable area but popup windows relative to their parent, so the
    // parent's origin is taken off. A first layer at 210 with the anchor at 200 and scale 1.5 gets
    // x 15.
    const float originX = i == 0 ? anchorX_ : layers[i - 1].x;
    const float originY = i == 0 ? anchorY_ : layers[i - 1].y;
    const int32_t x = RoundAway((layer.x - originX) * s);
    const int32_t y = RoundAway((layer.y - originY) * s);
    // Rounded up so that a fraction at the edge is not cut off (100.4 gives 101), and at least 1
    // so that an empty layer still asks for a usable size.
    const int32_t width = std::max<int32_t>(1, static_cast<int32_t>(std::ceil(layer.width * s)));
    const int32_t height = std::max<int32_t>(1, static_cast<int32_t>(std::ceil(layer.height * s)));
    if (i < entries_.size()) {
      const Entry& entry = entries_[i];
      if (entry.name == layer.name && entry.x == x && entry.y == y && entry.width == width &&
          entry.height == height) {
        continue;
      }
      // The levels above hang from this window, so they go with it, and the following turns of the
      // loop build them anew.
      destroyEntriesFrom(i);
    }
    // Created hidden, as the window is shown only once it has its surface.
    uint64_t flags = sdlcompat::kWindowPopupMenu | sdlcompat::kWindowHighPixelDensity | sdlcompat::kWindowHidden |
                     windowFlags_;
    if (layer.name.starts_with(kComboPrefix)) flags |= comboFlags_;
    // Until it is moved into entries_, the window belongs to this local, so a throw on the way
    // destroys it and adds no half-built level.
    Entry entry;
    entry.window.reset(sdlcompat::CreatePopupWindow(parent, x, y, width, height, flags));
    Require(entry.window != nullptr);
    entry.surface = surfaceFactory_(entry.window.get());
    if (!entry.surface) throw std::runtime_error("SDL popup: missing GPU surface");
    entry.name = layer.name;
    entry.x = x;
    entry.y = y;
    entry.width = width;
    entry.height = height;
    SDL_ShowWindow(entry.window.get());
    entries_.push_back(std::move(entry));

    Entry& shown = entries_.back();
    if (i > 0 && x > 0 && !shown.flipped) {
      // Where the window system moved a submenu on the right of its parent to the left of
      // where it was asked to go, it goes to the left, overlapping the parent by 2 design
      // units. (A submenu against the area's right edge may already overlap its parent more.)
      int placedX = 0;
      Require(sdlcompat::GetPopupPosition(shown.window.get(), &placedX, nullptr));
      // At scale 1.5 the tolerance is 3: for a requested x of 200, a placement at 197 stays and
      // one at 196 counts as moved.
      if (placedX < x - static_cast<int>(std::ceil(2 * s))) {
        shown.x = RoundAway(2 * s) - width;
        Require(sdlcompat::SetPopupPosition(shown.window.get(), shown.x, y));
        shown.flipped = true;
      }
    }
  }
}

int SdlPopupWindows::popupIndexOf(SDL_Window* window) const {
  if (window == nullptr) return -1;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].window.get() == window) return static_cast<int>(i);
  }
  return -1;
}

// The owner counts as well, so that focus passing between it and its popups does not close the
// menu.
bool SdlPopupWindows::isMenuWindow(SDL_Window* window) const {
  return window != nullptr && (window == owner_ || popupIndexOf(window) >= 0);
}

bool SdlPopupWindows::Event(const SDL_Event& event, std::string* chosen) {
  const uint32_t windowId = EventWindowId(event);
  SDL_Window* window = windowId != 0 ? SDL_GetWindowFromID(windowId) : nullptr;
  // An event of a popup destroyed a moment ago.
  if (windowId != 0 && window == nullptr) return true;
  // Tested before the empty-layers branch: the press closed the menu, so that branch would let its
  // release through to whatever lies under the pointer.
  if (swallowButton_ != 0 && event.type == SDL_MOUSEBUTTONUP && event.button.windowID == swallowWindowId_ &&
      event.button.button == swallowButton_) {
    swallowButton_ = 0;
    return true;
  }
  // A menu closed directly on the controller leaves its windows standing until a Sync, which
  // happens here.
  if (controller_.layers().empty()) {
    Sync();
    return false;
  }
  if (event.type == SDL_WINDOWEVENT) {
    const bool popup = popupIndexOf(window) >= 0;
    switch (sdlcompat::WindowEventOf(event)) {
      case sdlcompat::WindowEventKind::Hidden:
      case sdlcompat::WindowEventKind::Minimized:
      case sdlcompat::WindowEventKind::CloseRequested:
        if (!isMenuWindow(window)) return false;
        closeMenu();
        // The owner's own event goes on to the rest of the program, while a popup's ends here.
        return popup;
      case sdlcompat::WindowEventKind::FocusLost:
        if (!isMenuWindow(window)) return false;
        // SDL gives null when no window of this program has the focus, which is no menu window and
        // so closes the menu.
        if (!isMenuWindow(SDL_GetKeyboardFocus())) Close();
        return popup;
      case sdlcompat::WindowEventKind::Exposed:
        if (!popup) return false;
        entries_[static_cast<size_t>(popupIndexOf(window))].surface->Invalidate();
        return true;
      default:
        break;
    }
  }
  if (inlineMode_ && window == owner_) {
    // SDL2 reports no display scale change or full-screen exit of its own; a resize covers
    // the windows' size changes.
    if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_RESIZED ||
                                          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
      // The controller was given the owner's old size as its area, so the menu does not outlive a
      // resize.
      Close();
      return false;
    }
    return dispatch(event, 0, 0, chosen);
  }
  const int popup = popupIndexOf(window);
  if (popup >= 0) {
    // SDL tells the pointer's leaving a window by a motion in it held to its edge: from a
    // submenu left in one jump, that would highlight the submenu's row at the edge, and open
    // its submenu over the menu the pointer went to. Only the window under the pointer moves it.
    if (event.type == SDL_MOUSEMOTION && SDL_GetMouseFocus() != window) return true;
    const auto& layer = controller_.layers()[static_cast<size_t>(popup)];
    return dispatch(event, layer.x, layer.y, chosen);
  }
  // Reached by presses outside every popup. Close comes first, then the button and window are
  // noted for the release.
  if (event.type == SDL_MOUSEBUTTONDOWN) {
    Close();
    swallowWindowId_ = event.button.windowID;
    swallowButton_ = event.button.button;
    return true;
  }
  if (window != owner_) return false;
  if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT) {
    // The owner can keep the keyboard focus while popups are open, so its keys drive the menu.
    // Keys carry no position, so the offset does not matter to them.
    const auto& layer = controller_.layers().front();
    return dispatch(event, layer.x, layer.y, chosen);
  }
  return false;
}

bool SdlPopupWindows::dispatch(const SDL_Event& event, float offsetX, float offsetY, std::string* chosen) {
  // The root has already turned every window's pointer positions into design units.
  const auto at = [&](float x, float y) { return std::pair{x + offsetX, y + offsetY}; };
  switch (event.type) {
    case SDL_MOUSEMOTION: {
      const auto [x, y] = at(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
      controller_.Move(x, y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN: {
      const auto [x, y] = at(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      if (event.button.button == SDL_BUTTON_LEFT) {
        controller_.Down(x, y);
      } else {
        Close();
      }
      // In inline mode presses beside the menu arrive here too. If this one closed it, the owner
      // still gets the release, which must not act on a control.
      if (inlineMode_ && controller_.layers().empty()) {
        swallowWindowId_ = event.button.windowID;
        swallowButton_ = event.button.button;
      }
      break;
    }
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT) {
        const auto [x, y] = at(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        Deliver(controller_.Up(x, y), chosen);
      }
      break;
    case SDL_MOUSEWHEEL: {
      const sdlcompat::WheelMotion wheel = sdlcompat::WheelMotionOf(event);
      const auto [x, y] = at(wheel.x, wheel.y);
      // Whole steps only: 0.75 passes 0 and -1.5 passes -1.
      controller_.Wheel(x, y, static_cast<int>(std::trunc(wheel.amount)));
      break;
    }
    case SDL_KEYDOWN:
      if (event.key.keysym.sym == SDLK_ESCAPE) {
        Close();
      } else {
        // Keys without a menu meaning go in as Key::None and are consumed all the same.
        Deliver(controller_.Key(PopupMenuKeyFromSdl(event.key.keysym.sym)), chosen);
      }
      break;
    // Consumed without effect, so that typing does not reach the owner's controls under an open
    // menu.
    case SDL_KEYUP:
    case SDL_TEXTEDITING:
    case SDL_TEXTINPUT:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      break;
    default:
      // Other events of the owner, such as its window events, stay with the program, while those
      // of a popup are consumed.
      if (inlineMode_) return false;
      break;
  }
  // The controller may have opened or closed levels, and Event finds layers by window index, so
  // the windows must match before the next event.
  Sync();
  return true;
}

}  // namespace tl
