#include "app/form_window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/root_text.h"
#include "form/scene.h"
#include "host/display_scale.h"
#include "host/form_window_position.h"
#include "host/window_frame_key.h"
#include "platform/sdl_compat.h"
#include "render/shared_fmx_renderer.h"

namespace tl::app {
namespace {

constexpr uint32_t kFormClearColor = 0xFF191919;

tl::platform::MetalHost::Options FormOptions(const ui::fmx::Scene* scene, const char* title) {
  tl::platform::MetalHost::Options options;
  options.title = title;
  options.width = scene == nullptr ? 1 : static_cast<int32_t>(scene->client_width);
  options.height = scene == nullptr ? 1 : static_cast<int32_t>(scene->client_height);
  options.tool = true;
  options.hidden = true;
  return options;
}

}  // namespace

FormWindow::FormWindow(tl::SharedFmxUi& ui, tl::platform::MetalHost& main_host, tl::SharedUiPanel panel,
                       const char* title, bool child)
    : ui_(ui),
      panel_(panel),
      child_(child),
      host_(std::make_unique<tl::platform::MetalHost>(FormOptions(ui.formScene(panel), title), main_host)),
      parent_(main_host.window()) {
  ui_.bindFormWindow(panel_, host_->window());
}

FormWindow::~FormWindow() {
  ui_.bindFormWindow(panel_, nullptr);
  tl::DisplayScale::FitWindow(host_->window(), 1);
  host_.reset();
}

void FormWindow::fit(const ui::fmx::Scene& scene, bool again) {
  SDL_Window* window = host_->window();
  // The usable area is asked for only when the window shows or its display's scale changed.
  const float displayScale = tl::DisplayScale::ForDisplayOf(window).windowScale;
  if (again || displayScale != displayScale_) {
    tl::DisplayScale::FitWindow(window, tl::FormWindowScale(window, scene) / displayScale);
    displayScale_ = displayScale;
  }
  const float scale = tl::DisplayScale::ForWindow(window).windowScale;
  const auto width = static_cast<int32_t>(std::lround(scene.client_width * scale));
  const auto height = static_cast<int32_t>(std::lround(scene.client_height * scale));
  if (width != width_ || height != height_) {
    SDL_SetWindowSize(window, width, height);
    width_ = width;
    height_ = height;
  }
}

void FormWindow::sync() {
  const bool visible = ui_.visible(panel_);
  SDL_Window* window = host_->window();
  const ui::fmx::Scene* scene = ui_.formScene(panel_);
  if (visible && scene != nullptr) fit(*scene, !shown_);
  if (visible == shown_) return;
  // SDL2 has no parent of its own for a top-level window: the modal-for hint (the window
  // manager's transient-for and modal state) is the child relation, set when shown and
  // left in place when hidden, since SDL2 cannot unset it.
  if (visible && child_) require(SDL_SetWindowModalFor(window, parent_) == 0, "Modalność formularza");
  if (visible) {
    if (scene != nullptr) tl::PositionFormWindow(window, *scene, parent_);
    sdlcompat::ShowWindow(window);
    if (scene != nullptr) {
      // The window manager's borders are known once the window shows (its frame's property
      // comes in with the events the sync takes): fitted again with them.
      sdlcompat::SyncWindow(window);
      fit(*scene, true);
      tl::PositionFormWindow(window, *scene, parent_);
    }
    SDL_RaiseWindow(window);
    // A window that was hidden has no pixels of its own.
    gate_.Invalidate();
  } else {
    SDL_HideWindow(window);
  }
  shown_ = visible;
  ui_.applyInputEffects();
}

bool FormWindow::render(tl::skia::SharedFmxRenderer& renderer, const Overlay& overlay) {
  ui::fmx::Scene* scene = ui_.formScene(panel_);
  SDL_Window* window = host_->window();
  const float scale = tl::DisplayScale::ForWindow(window).pixelScale;
  ui::fmx::Fingerprint key = WindowFrameKey(window, scene, scale);
  key.add(overlay.key);
  if (!gate_.Due(renderer.tick_count_ms(), key.value())) return false;
  uint64_t holdsUntil = tl::FrameGate::kNever;
  const bool drawn = host_->drawFrame(
      [&](tl::skia::GpuBackend&, int, int) {
        if (scene != nullptr) holdsUntil = renderer.render(*scene, 0, 0, scale);
        if (overlay.draw) holdsUntil = std::min(holdsUntil, overlay.draw(window));
      },
      kFormClearColor, {});
  // A frame not drawn (the window hidden or minimised meanwhile) is asked for again.
  if (drawn) gate_.Drawn(key.value(), holdsUntil);
  return drawn;
}

}  // namespace tl::app
