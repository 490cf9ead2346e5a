/*
 * Draws a close and a minimize button on an SDL window with Cairo and turns clicks on them into a
 * close request or a minimize. Constructing a control registers it with a process-wide event
 * filter, which offers an event to the registered controls in turn until one consumes it, and
 * otherwise hands it to the earlier filter. setVisible lays out the two frames that hit testing,
 * hovering and drawing share. Motion and leave events set the highlight flag, and draw reads it to
 * add the cross and the bar.
 */
#include "playback/window/player_window_controls.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "platform/sdl_compat.h"

namespace tl::platform {
namespace {

// SDL has one event filter per process, so every live set of buttons hangs off one filter
// installed on first use; it hands the other events on to the filter it replaced.
struct FilterChain {
  // Guards the fields below: controls are made and dropped on the main thread, events may
  // be pushed from any thread. Recursive: a close request pushes an event from the filter.
  std::recursive_mutex mutex;
  // Not owned: a control adds itself when constructed and takes itself out when destroyed.
  std::vector<TLPlayerWindowControls*> controls;
  SDL_EventFilter previous = nullptr;
  void* previousData = nullptr;
};

FilterChain& Chain() {
  // Made on the first call. A control's constructor comes through here, so even a static control
  // is destroyed before the chain it unregisters from.
  static FilterChain chain;
  return chain;
}

// For SDL, returning 0 drops the event before it reaches the queue and 1 keeps it.
int Filter(void*, SDL_Event* event) {
  FilterChain& chain = Chain();
  SDL_EventFilter previous;
  void* previousData;
  {
    // Held during handleEvent, so a control being destroyed on another thread waits until its
    // handler has finished. Handlers must not create or destroy controls, which would change the
    // vector under this loop.
    std::lock_guard lock(chain.mutex);
    for (TLPlayerWindowControls* c : chain.controls) {
      if (c->handleEvent(*event)) return 0;
    }
    // Copied out so that the previous filter runs without our lock and may take its own.
    previous = chain.previous;
    previousData = chain.previousData;
  }
  return previous != nullptr ? previous(previousData, event) : 1;
}

// Half-open: x = 10 with w = 20 covers 10 up to but not including 30, and a zero size contains
// nothing.
bool Contains(const ContentRect& r, float x, float y) {
  return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

// The gap between the two counts as inside: x spans 0..20 and 30..50 give 0..50.
ContentRect Union(const ContentRect& a, const ContentRect& b) {
  const float left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  const float right = std::max(a.x + a.w, b.x + b.w), bottom = std::max(a.y + a.h, b.y + b.h);
  return {left, top, right - left, bottom - top};
}

bool SameRect(const ContentRect& a, const ContentRect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

void Circle(cairo_t* cr, double cx, double cy, double radius, double edgeWidth, uint32_t fill, uint32_t edge) {
  auto set = [&](uint32_t rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                         (rgb & 0xFF) / 255.0);
  };
  // Without this, cairo_arc would join a leftover current point to the circle with a line.
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
  set(fill);
  cairo_fill_preserve(cr);
  set(edge);
  cairo_set_line_width(cr, edgeWidth);
  cairo_stroke(cr);
}

}  // namespace

TLPlayerWindowControls::TLPlayerWindowControls(SDL_Window* player) : player_(player) {
  FilterChain& chain = Chain();
  std::lock_guard lock(chain.mutex);
  // A filter set since ours (or before the first controls) is chained behind ours.
  SDL_EventFilter current = nullptr;
  void* currentData = nullptr;
  // If Filter is already current, the stored predecessor must stay; storing Filter there would
  // make it call itself without end.
  if (SDL_GetEventFilter(&current, &currentData) == SDL_FALSE || current != Filter) {
    chain.previous = current;
    chain.previousData = currentData;
    tl::sdlcompat::SetEventFilterKeepingQueue(Filter, nullptr);
  }
  chain.controls.push_back(this);
}

TLPlayerWindowControls::~TLPlayerWindowControls() {
  FilterChain& chain = Chain();
  std::lock_guard lock(chain.mutex);
  // The filter stays installed even when the last control goes; it then just forwards to its
  // predecessor.
  std::erase(chain.controls, this);
}

void TLPlayerWindowControls::place(ContentRect& frame, ContentPoint center, float side) {
  const float x = center.x - side / 2;
  const float y = center.y - side / 2;
  // Height needs no test because frames set here are square.
  if (frame.x != x || frame.y != y || frame.w != side) {
    frame = {x, y, side, side};
    ++frameMoves_;
  }
}

void TLPlayerWindowControls::setVisible(bool visible, ContentPoint closeCenter, ContentPoint minimizeCenter,
                                        float scale) {
  // Hidden buttons keep where they were, as hidden views do.
  if (visible) {
    place(close_, closeCenter, kFrameSize * scale);
    place(minimize_, minimizeCenter, kFrameSize * scale);
  }
  visible_ = visible;
  const ContentRect wanted = Union(close_, minimize_);
  // A hidden or changed area is dropped with its highlight, and the next block makes the new one
  // in the same call. Unchanged geometry skips both, so repeated calls do not disturb the hover
  // state.
  if (hasHoverArea_ && (!visible || !SameRect(hoverArea_, wanted))) {
    hasHoverArea_ = false;
    pointerInside_ = false;
    showHover(false);
  }
  if (visible && !hasHoverArea_) {
    hoverArea_ = wanted;
    hasHoverArea_ = true;
    pointerInside_ = false;
    ++hoverAreasMade_;
  }
}

void TLPlayerWindowControls::showHover(bool on) { highlighted_ = on; }

void TLPlayerWindowControls::requestClose() { tl::sdlcompat::PushWindowCloseRequested(player_); }

void TLPlayerWindowControls::requestMinimize() { SDL_MinimizeWindow(player_); }

bool TLPlayerWindowControls::forThisWindow(uint32_t windowId) const {
  // SDL uses window id 0 for "no window" and also returns it for a null window, so without the
  // null test such events would match.
  return player_ != nullptr && windowId == SDL_GetWindowID(player_);
}

TLPlayerWindowControls::Button TLPlayerWindowControls::buttonAt(float x, float y) const {
  if (!visible_) return Button::None;
  if (Contains(close_, x, y)) return Button::Close;
  if (Contains(minimize_, x, y)) return Button::Minimize;
  return Button::None;
}

bool TLPlayerWindowControls::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEMOTION: {
      if (!forThisWindow(event.motion.windowID) || !hasHoverArea_) return false;
      // Event coordinates are compared unscaled, so the frames must be in SDL window coordinates.
      const bool inside = Contains(hoverArea_, static_cast<float>(event.motion.x),
                                   static_cast<float>(event.motion.y));
      if (inside != pointerInside_) {
        pointerInside_ = inside;
        showHover(inside);
      }
      return false;  // the pointer's moves still reach the window, as over any view
    }
    case SDL_WINDOWEVENT:
      // No motion event need follow once the pointer is outside, so the highlight has to be
      // cleared here.
      if (event.window.event == SDL_WINDOWEVENT_LEAVE && forThisWindow(event.window.windowID) &&
          pointerInside_) {
        pointerInside_ = false;
        showHover(false);
      }
      return false;
    case SDL_MOUSEBUTTONDOWN: {
      if (!forThisWindow(event.button.windowID) || event.button.button != SDL_BUTTON_LEFT) return false;
      // Overwritten by any left press in this window, so a press elsewhere also clears an old one.
      pressed_ = buttonAt(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      return pressed_ != Button::None;
    }
    case SDL_MOUSEBUTTONUP: {
      if (!forThisWindow(event.button.windowID) || event.button.button != SDL_BUTTON_LEFT ||
          pressed_ == Button::None) {
        return false;
      }
      const Button pressed = pressed_;
      // Cleared before acting, since a close request re-enters the filter.
      pressed_ = Button::None;
      // A click is a press and a release on the same button, as with any push button.
      if (buttonAt(static_cast<float>(event.button.x), static_cast<float>(event.button.y)) == pressed) {
        if (pressed == Button::Close) {
          requestClose();
        } else {
          requestMinimize();
        }
      }
      // Consumed even when released off the button, because the window was not given the press
      // either.
      return true;
    }
    default:
      return false;
  }
}

void TLPlayerWindowControls::draw(cairo_t* canvas, double scaleX, double scaleY) const {
  if (!visible_ || canvas == nullptr) return;
  cairo_save(canvas);
  cairo_scale(canvas, scaleX, scaleY);
  cairo_set_antialias(canvas, CAIRO_ANTIALIAS_DEFAULT);
  // Window points per interface unit: the frames were sized with it.
  const double unit = close_.w / kFrameSize;
  const double radius = kDiameter / 2 * unit;
  const double closeX = close_.x + close_.w / 2, closeY = close_.y + close_.h / 2;
  const double minX = minimize_.x + minimize_.w / 2, minY = minimize_.y + minimize_.h / 2;
  Circle(canvas, closeX, closeY, radius, 0.5 * unit, 0xFF5F57, 0xE0443E);
  Circle(canvas, minX, minY, radius, 0.5 * unit, 0xFEBC2E, 0xDEA123);
  if (highlighted_) {
    cairo_set_line_width(canvas, 1.2 * unit);
    cairo_set_line_cap(canvas, CAIRO_LINE_CAP_ROUND);
    // The cross reaches 0.45 * 1.41, about 0.64 of the radius, along its diagonals and so stays
    // inside the circle.
    const double arm = radius * 0.45;
    cairo_set_source_rgb(canvas, 0x4D / 255.0, 0, 0);
    cairo_move_to(canvas, closeX - arm, closeY - arm);
    cairo_line_to(canvas, closeX + arm, closeY + arm);
    cairo_move_to(canvas, closeX + arm, closeY - arm);
    cairo_line_to(canvas, closeX - arm, closeY + arm);
    cairo_stroke(canvas);
    cairo_set_source_rgb(canvas, 0x99 / 255.0, 0x57 / 255.0, 0);
    cairo_move_to(canvas, minX - radius * 0.55, minY);
    cairo_line_to(canvas, minX + radius * 0.55, minY);
    cairo_stroke(canvas);
  }
  cairo_restore(canvas);
}

}  // namespace tl::platform
