// Close and minimise buttons over a borderless window. X11 has no system buttons to lay
// over a window's content, so these are drawn by the window host at the end of each frame
// and take their pointer events through an SDL event filter: presses and releases on a
// button are the buttons' own (the application never sees them), and both buttons light
// up while the pointer is over either.
#pragma once

#include <cstdint>

#include "playback/window/content_points.h"

struct SDL_Window;
union SDL_Event;
typedef struct _cairo cairo_t;

namespace tl::platform {

class TLPlayerWindowControls {
 public:
  // Side of a button's frame and diameter of its circle, in interface units.
  static constexpr float kFrameSize = 14.0f;
  static constexpr float kDiameter = 12.0f;

  // The buttons of `player` (not owned; outlives the controls), hidden at first. Main thread.
  explicit TLPlayerWindowControls(SDL_Window* player);
  // Stops taking the window's pointer events.
  ~TLPlayerWindowControls();
  TLPlayerWindowControls(const TLPlayerWindowControls&) = delete;
  TLPlayerWindowControls& operator=(const TLPlayerWindowControls&) = delete;

  // Places the buttons at the centres (window points from the top-left of the content),
  // `scale` window points to an interface unit, so that they are as big as the rest of the
  // interface; shows or hides them and keeps the hover area over both. Main thread.
  void setVisible(bool visible, ContentPoint closeCenter, ContentPoint minimizeCenter, float scale);
  // Lights both buttons up or not.
  void showHover(bool on);
  // The window's close request, as its window manager's close button raises it.
  void requestClose();
  void requestMinimize();

  // Draws the visible buttons on a canvas of window pixels, `scaleX` x `scaleY` pixels per
  // point. Main thread, inside a frame.
  void draw(cairo_t* canvas, double scaleX, double scaleY) const;

  // One event as SDL delivers it (on the thread that pumps events, the main thread here).
  // True when it is the buttons' own and must not reach the application.
  bool handleEvent(const SDL_Event& event);

  bool visible() const { return visible_; }
  bool highlighted() const { return highlighted_; }
  ContentRect closeFrame() const { return close_; }
  ContentRect minimizeFrame() const { return minimize_; }
  bool hasHoverArea() const { return hasHoverArea_; }
  // Changes made so far; they tell an unchanged request from a rebuilt one.
  uint64_t frameMoves() const { return frameMoves_; }
  uint64_t hoverAreasMade() const { return hoverAreasMade_; }

 private:
  enum class Button { None, Close, Minimize };

  Button buttonAt(float x, float y) const;
  bool forThisWindow(uint32_t windowId) const;
  void place(ContentRect& frame, ContentPoint center, float side);

  SDL_Window* player_;
  ContentRect close_{0, 0, kFrameSize, kFrameSize};
  ContentRect minimize_{0, 0, kFrameSize, kFrameSize};
  bool visible_ = false;
  bool highlighted_ = false;
  bool hasHoverArea_ = false;
  ContentRect hoverArea_{};
  bool pointerInside_ = false;  // inside the hover area at the last motion
  Button pressed_ = Button::None;
  uint64_t frameMoves_ = 0;
  uint64_t hoverAreasMade_ = 0;
};

}  // namespace tl::platform
