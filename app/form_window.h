// FormWindow: one of the three windows (settings, URL dialog, password dialog) that each show
// one form of the form user interface, following that panel's visibility once per pass.
// Main thread; not copyable.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "host/frame_gate.h"
#include "host/shared_fmx_ui.h"
#include "playback/window/metal_host.h"

namespace tl::skia {
class SharedFmxRenderer;
}

namespace tl::app {

class FormWindow {
 public:
  // A hidden tool window of the form's design size sharing the main host's drawing family,
  // bound to the panel. `child`: a modal child of the main window while shown. Throws what
  // the window host throws.
  FormWindow(tl::SharedFmxUi& ui, tl::platform::MetalHost& main_host, tl::SharedUiPanel panel, const char* title,
             bool child);
  // Unbinds the panel, then destroys the window.
  ~FormWindow();
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  // Follows the panel's visibility: sizes the window to the form at the window's scale,
  // shows, places and raises it, or hides it. A form too large for the screen at its
  // display's scale is drawn smaller, all of it on the screen. Throws the step's text with
  // SDL's error.
  void sync();
  // What is drawn over the form in this window (the message box shown here): `key` stands for
  // how it looks (0: nothing is drawn); `draw` draws it after the form and returns until when
  // it holds, as the renderer does.
  struct Overlay {
    uint64_t key = 0;
    std::function<uint64_t(SDL_Window*)> draw;
  };
  // The frame of the form at the window's display scale (clear 0xFF191919) with the overlay,
  // drawn when it may look different from the frame on the screen: the form's paint
  // revision, the window's size or scale or the overlay's key moved, the caret blinks, or the
  // window lost its pixels. True when a frame was drawn.
  bool render(tl::skia::SharedFmxRenderer& renderer, const Overlay& overlay);
  // The window's pixels are gone (exposed by the window system): the next render draws.
  void invalidate() { gate_.Invalidate(); }
  // When the frame on the screen changes by itself (a caret's blink, the renderer's clock);
  // FrameGate::kNever when it does not.
  uint64_t holdsUntilMs() const { return shown_ ? gate_.holdsUntilMs() : tl::FrameGate::kNever; }
  // Frames drawn since the window was made.
  uint64_t framesDrawn() const { return gate_.framesDrawn(); }

  tl::SharedUiPanel panel() const { return panel_; }
  bool shown() const { return shown_; }
  SDL_Window* window() const { return host_->window(); }

 private:
  // The window's scale fitted to the usable area (again: asked anew, else only when the
  // display's scale changed), and its size to the form at that scale.
  void fit(const ui::fmx::Scene& scene, bool again);

  tl::SharedFmxUi& ui_;
  tl::SharedUiPanel panel_;
  bool child_;
  bool shown_ = false;
  int32_t width_ = 0;
  int32_t height_ = 0;
  float displayScale_ = 0;  // the display's scale the fit was made for
  tl::FrameGate gate_;
  std::unique_ptr<tl::platform::MetalHost> host_;
  SDL_Window* parent_;
};

}  // namespace tl::app
