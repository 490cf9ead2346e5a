// The test probe's listing after each pass: what every window of the program shows, placed as
// the draw pass places it and as the pointer reaches it.
#include <SDL.h>

#include "app/root.h"
#include "core/osd_controller.h"
#include "core/time_presentation.h"
#include "form/main_form_names.h"
#include "form/node_access.h"
#include "playback/window/player_window_controls.h"
#include "platform/sdl_compat.h"
#include "platform/sdl_compat_x11.h"
#include "platform/utf8_codec.h"

namespace tl::app {

void Root::RecordProbe() {
  using player_core::OsdController;
  TestProbe& probe = *probe_;
  probe.Begin();
  // This pass has drawn what it lists: what shows now for the first time shows from now on.
  const uint64_t now = sdlcompat::TicksMs();

  const uint64_t mainId = sdlcompat::X11WindowId(mainWindow_);
  const tl::DisplayScale mainScale = tl::DisplayScale::ForWindow(mainWindow_);
  probe.AddWindow(mainId, SDL_GetWindowTitle(mainWindow_), ui_.textInputWindow() == mainWindow_);
  const TestProbe::Placement inMain{0, 0, 1, mainScale.windowScale};
  if (ui::fmx::Scene* logo = ui_.playbackBackground(state_)) probe.AddScene(mainId, *logo, inMain, true);

  // The panels that slide in under the pointer are listed where they rest, also while away
  // (a pointer sent there wakes them, as a user's does), and count as shown once still there.
  const float offsets[3] = {OsdController::GetTopPanelDrawOffsetY(state_.osd),
                            OsdController::GetBottomPanelDrawOffsetY(state_.osd),
                            OsdController::GetSpeedSizePanelDrawOffsetX(state_.osd)};
  const SharedUiPanel sliding[3] = {SharedUiPanel::PanelTopMenu, SharedUiPanel::PanelBottomMenu,
                                    SharedUiPanel::PanelSpeedSize};
  bool topShown = false;
  for (int i = 0; i < 3; ++i) {
    const bool shown = ui_.visible(sliding[i]) && offsets[i] == 0 && probedOffsets_[i] == 0;
    if (i == 0) topShown = shown;
    probedOffsets_[i] = offsets[i];
    if (ui::fmx::Scene* scene = ui_.scene(sliding[i])) {
      probe.AddScene(mainId, *scene, inMain, shown);
      if (shown) probe.NoteShown(mainId, *scene, now);
      // Slid all the way out, it is no longer drawn at all.
      if (!ui_.visible(sliding[i])) probe.AddAway(mainId, *scene);
    }
  }
  ui_.forEachMainLayer([&](ui::fmx::Scene& layer, float, float) {
    for (const SharedUiPanel panel : sliding) {
      if (&layer == ui_.scene(panel)) return;
    }
    probe.AddScene(mainId, layer, inMain, true);
    probe.NoteShown(mainId, layer, now);
  });
  // The status line holds a text for seconds: kept by the probe beyond that for a reader that
  // looks less often on a busy machine.
  std::wstring status;
  if (ui_.visible(SharedUiPanel::PanelOSDText)) {
    ui::fmx::get_node_text(ui_.scene(SharedUiPanel::PanelOSDText), ui::fmx::main_form::kOSDText, &status);
  }
  probe.NoteStatus(tl::platform::WideToUtf8(status, tl::platform::Utf8Policy::Replace()), now);
  if (currentPlayback() != nullptr) {
    probe.NoteMedia(tl::platform::WideToUtf8(state_.media_path, tl::platform::Utf8Policy::Replace()),
                    state_.playback_time_ms, state_.media_length_ms, !ui_.IsPlaybackPausedOrStopped());
    probe.NoteShownTime(player::core::playback_presentation::QueryLabelTimeState(state_, vlc_lib::ShownTimeMs(state_.player),
                                                                                state_.media_length_ms)
                            .time);
  } else {
    probe.NoteMedia({}, 0, 0, false);
    probe.NoteShownTime(0);
  }
  if (const tl::platform::MetalPlayback* const playback = currentPlayback()) {
    probe.NoteSubtitles(playback->shownSubtitleImages(), playback->shownSubtitleHeight());
  } else {
    probe.NoteSubtitles(0, 0);
  }
  std::wstring title;
  if (ui_.topMenuScene() != nullptr) {
    ui::fmx::get_node_text(ui_.topMenuScene(), ui::fmx::main_form::kLabelFileName, &title);
  }
  probe.NoteTitle(tl::platform::WideToUtf8(title, tl::platform::Utf8Policy::Replace()));
  if (hover_.timelineHover && ui_.seekHintScene() != nullptr) {
    probe.AddScene(mainId, *ui_.seekHintScene(), inMain, true);
    probe.NoteShown(mainId, *ui_.seekHintScene(), now);
  }
  // The window host draws the top panel's close and minimise buttons in place of the form's,
  // which stay hidden: listed under the form buttons' names.
  const auto [close, minimize] = WindowButtonCentres(0, mainScale);
  const bool buttonsShown = topShown && !ui_.blocksMainInput();
  constexpr float half = tl::platform::TLPlayerWindowControls::kFrameSize / 2;
  probe.AddNode(mainId, ui::fmx::main_form::kBtClose, close.x - half, close.y - half, close.x + half, close.y + half,
                buttonsShown);
  probe.AddNode(mainId, ui::fmx::main_form::kBtMinimalize, minimize.x - half, minimize.y - half, minimize.x + half,
                minimize.y + half, buttonsShown);

  for (FormWindow* form : formWindows_) {
    if (!form->shown() || ui_.formScene(form->panel()) == nullptr) continue;
    const uint64_t id = sdlcompat::X11WindowId(form->window());
    probe.AddWindow(id, SDL_GetWindowTitle(form->window()), ui_.textInputWindow() == form->window());
    probe.AddScene(id, *ui_.formScene(form->panel()),
                   {0, 0, 1, tl::DisplayScale::ForWindow(form->window()).windowScale}, true);
    probe.NoteShown(id, *ui_.formScene(form->panel()), now);
  }

  if (ui_.messageVisible() && ui_.messageScene() != nullptr) {
    SDL_Window* owner = ui_.messageWindow() != nullptr ? ui_.messageWindow() : mainWindow_;
    probe.AddScene(sdlcompat::X11WindowId(owner), *ui_.messageScene(),
                   {ui_.messageOffsetX(), ui_.messageOffsetY(), ui_.messageScale(),
                    tl::DisplayScale::ForWindow(owner).windowScale},
                   true);
    probe.NoteShown(sdlcompat::X11WindowId(owner), *ui_.messageScene(), now);
  }

  const auto& popups = mediaMenu_.popupWindows.entries();
  const auto& layers = mediaMenu_.controller.layers();
  for (size_t i = 0; i < popups.size() && i < layers.size(); ++i) {
    SDL_Window* window = popups[i].window.get();
    const uint64_t id = sdlcompat::X11WindowId(window);
    probe.AddWindow(id, SDL_GetWindowTitle(window), false);
    if (layers[i].scene != nullptr) {
      probe.AddScene(id, *layers[i].scene, {0, 0, 1, tl::DisplayScale::ForWindow(window).windowScale}, true);
      probe.NoteShown(id, *layers[i].scene, now);
    }
  }
  probe.Finish();
}

}  // namespace tl::app
