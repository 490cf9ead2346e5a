// The draw pass: the main window (video, logo, subtitles, the form layers, the seek hint with
// its preview picture and the message box), the form windows and the popup-menu windows; and
// the timeline hover that decides what the seek hint shows. The form and popup windows are
// drawn when what they show moved (tl::FrameGate), whatever the main window does.
#include <algorithm>
#include <cstdlib>

#include "form/form_names.h"
#include "app/root.h"
#include "core/osd_controller.h"
#include "core/video_placement.h"
#include "form/fingerprint.h"
#include "form/node_access.h"
#include "host/display_scale.h"
#include "playback/video/video_placement.h"
#include "platform/sdl_compat.h"

namespace tl::app {
namespace {
constexpr uint32_t kMainClearColor = 0xFF12141A;
}  // namespace

bool Root::MessageShownIn(SDL_Window* window) const {
  if (!ui_.messageVisible() || ui_.scene(SharedUiPanel::GenericMessage) == nullptr) return false;
  return (ui_.messageWindow() != nullptr ? ui_.messageWindow() : mainWindow_) == window;
}

uint64_t Root::MessageKeyIn(SDL_Window* window) const {
  if (!MessageShownIn(window)) return 0;
  const ui::fmx::Scene* message = ui_.scene(SharedUiPanel::GenericMessage);
  ui::fmx::Fingerprint key;
  key.add(message);
  key.add(message->paint_revision);
  key.add(ui_.messageOffsetX());
  key.add(ui_.messageOffsetY());
  key.add(ui_.messageScale());
  return key.value() | 1;  // never 0, which stands for none
}

uint64_t Root::DrawMessageIn(SDL_Window* window) {
  if (!MessageShownIn(window)) return tl::FrameGate::kNever;
  const float scale = tl::DisplayScale::ForWindow(window).pixelScale;
  return renderer_.render(*ui_.messageScene(), ui_.messageOffsetX() * scale, ui_.messageOffsetY() * scale,
                          scale * ui_.messageScale());
}

// Every window whatever it showed: what a closed menu uncovered is drawn before a system box
// stops the loop.
void Root::DrawAllWindows() {
  redrawGate_.DrawnHoldsUntil(DrawMainWindow(currentPlayback()));
  for (FormWindow* form : formWindows_) form->invalidate();
  for (const auto& popup : mediaMenu_.popupWindows.entries()) popup.surface->Invalidate();
  DrawFormWindows();
  DrawPopupWindows();
}

uint64_t Root::formFramesDrawn(SharedUiPanel panel) const {
  for (const FormWindow* form : formWindows_) {
    if (form->panel() == panel) return form->framesDrawn();
  }
  return 0;
}

void Root::DrawFormWindows() {
  for (FormWindow* form : formWindows_) {
    if (!form->shown()) continue;
    form->render(renderer_, {MessageKeyIn(form->window()), [this](SDL_Window* window) { return DrawMessageIn(window); }});
  }
}

uint64_t Root::DrawMainWindow(tl::platform::MetalPlayback* playback) {
  const tl::DisplayScale scale = tl::DisplayScale::ForWindow(mainWindow_);
  int width = 0, height = 0;
  SDL_GetWindowSize(mainWindow_, &width, &height);
  const auto [closeCentre, minimizeCentre] =
      WindowButtonCentres(player_core::OsdController::GetTopPanelDrawOffsetY(state_.osd), scale);
  mainHost_.setWindowControls(ui_.visible(SharedUiPanel::PanelTopMenu) && !ui_.blocksMainInput(), closeCentre,
                              minimizeCentre);
  state_.video_composition.fullscreen = sdlcompat::IsFullscreen(mainWindow_);
  state_.video_composition.window_width = static_cast<float>(width) / scale.windowScale;
  state_.video_composition.window_height = static_cast<float>(height) / scale.windowScale;
  const tl::skia::VideoPlacement placement = player_core::BuildVideoPlacement(state_);
  uint64_t holdsUntil = tl::FrameGate::kNever;
  const auto holds = [&](uint64_t until) { holdsUntil = std::min(holdsUntil, until); };
  mainHost_.drawFrame(
      [&](tl::skia::GpuBackend& backend, int w, int h) {
        if (playback) playback->draw(backend, w, h, &placement);
      },
      kMainClearColor,
      [&](tl::skia::GpuBackend& backend, int, int) {
        const float s = scale.pixelScale;
        if (ui::fmx::Scene* logo = ui_.playbackBackground(state_)) holds(renderer_.render(*logo, 0, 0, s));
        if (playback) playback->drawSubtitles(backend, &placement);
        ui_.forEachMainLayer([&](ui::fmx::Scene& layer, float dx, float dy) {
          holds(renderer_.renderLayer(layer, dx * s, dy * s, s, layer.paint_revision));
        });
        if (hover_.timelineHover && ui_.seekHintScene() != nullptr) {
          holds(renderer_.render(*ui_.seekHintScene(), 0, 0, s));
          if (state_.settings.show_preview) {
            const auto& g = hoverLayout_.geometry;
            preview_.Draw(backend, (hoverLayout_.x + g.margin) * s, (hoverLayout_.y + g.margin) * s,
                          (g.panelWidth - 2 * g.margin) * s, g.pictureHeight * s);
          }
        }
        holds(DrawMessageIn(mainWindow_));
      });
  return holdsUntil;
}

std::pair<tl::platform::ContentPoint, tl::platform::ContentPoint> Root::WindowButtonCentres(
    float topOffset, const tl::DisplayScale& scale) {
  const float y = (topOffset + 13 + 2 / scale.pixelScale) * scale.windowScale;
  return {{17 * scale.windowScale, y}, {41 * scale.windowScale, y}};
}

void Root::DrawPopupWindows() {
  mediaMenu_.popupWindows.Sync();
  const auto& popups = mediaMenu_.popupWindows.entries();
  const auto& layers = mediaMenu_.controller.layers();
  // Each surface draws its level again only when it moved or its window lost its pixels.
  for (size_t i = 0; i < popups.size() && i < layers.size(); ++i) {
    if (layers[i].scene != nullptr) {
      popups[i].surface->Render(*layers[i].scene, tl::DisplayScale::ForWindow(popups[i].window.get()).pixelScale);
    }
  }
}

void Root::UpdateSeekHint() {
  tl::platform::MetalPlayback* const playback = currentPlayback();
  const float bottomOffset = player_core::OsdController::GetBottomPanelDrawOffsetY(state_.osd);
  float left = 0, top = 0, right = 0, bottom = 0;
  const float x = static_cast<float>(state_.osd.pointer_x), y = static_cast<float>(state_.osd.pointer_y);
  const bool over = playback && !state_.audio_only && !state_.playback_ended && state_.osd.pointer_inside &&
                    mediaMenu_.popupWindows.entries().empty() && !mediaMenu_.fileDialog.Pending() &&
                    playback->durationMs() > 0 && !ui_.blocksMainInput() && !ui_.visible(SharedUiPanel::SettingsForm) &&
                    ui_.visible(SharedUiPanel::PanelBottomMenu) &&
                    playbackPanels_.SliderBounds(ui_.bottomMenuScene(), &left, &top, &right, &bottom) &&
                    right > left && x >= left && x <= right && y >= top + bottomOffset - 4 &&
                    y <= bottom + bottomOffset + 4;
  hover_.timelineHover = over;
  // Shown or hidden on a change only: a panel's showing or hiding settles the input state anew.
  if (ui_.visible(SharedUiPanel::SliderPosHint) != over) ui_.setVisible(SharedUiPanel::SliderPosHint, over);
  if (!over) {
    RequestHoverFrame(-1, 0);
    return;
  }
  const int64_t duration = playback->durationMs();
  const double fraction = std::clamp((x - left) / (right - left), 0.0f, 1.0f);
  const auto target = static_cast<int64_t>(fraction * static_cast<double>(duration));
  hoverLayout_ = hoverPreview_.Layout(ui_, state_.settings.show_preview_height, playback->sourceAspect(), x,
                                      bottomOffset, ui_.layoutWidth(), ui_.layoutHeight(), target, duration,
                                      state_.settings.show_preview);
  RequestHoverFrame(state_.settings.show_preview ? target : -1, duration);
}

// A preview picture for the time under the pointer, at most every 150 ms and only for a time
// 200 ms or more from the last one; -1: none wanted, the preview goes idle. A request held
// back by the 150 ms is made when they are over, whether the pointer moves again or not.
void Root::RequestHoverFrame(int64_t target, int64_t duration) {
  hoverHeldBackUntilMs_ = 0;
  if (target < 0) {
    preview_.SetInteractiveActive(false);
    if (hover_.lastHoverMs >= 0) ++hover_.previewRequest;
    hover_.lastHoverMs = -1;
    return;
  }
  if (hover_.lastHoverMs >= 0 && std::llabs(target - hover_.lastHoverMs) <= 200) return;
  const uint64_t now = ui_.NowMs();
  if (now - hoverRequestTimeMs_ < 150) {
    hoverHeldBackUntilMs_ = hoverRequestTimeMs_ + 150;
    return;
  }
  hover_.lastHoverMs = target;
  hoverRequestTimeMs_ = now;
  ++hover_.previewRequest;
  const float s = tl::DisplayScale::ForWindow(mainWindow_).pixelScale;
  const auto& g = hoverLayout_.geometry;
  preview_.SetInteractiveActive(true);
  preview_.RequestHoverFrame(target, duration, hover_.previewRequest,
                             static_cast<uint32_t>((g.panelWidth - 2 * g.margin) * s),
                             static_cast<uint32_t>(g.pictureHeight * s));
}

}  // namespace tl::app
