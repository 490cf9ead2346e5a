// Event routing: every SDL event of every window goes through HandleEvent, which converts
// pointer positions into interface units once and hands the event to the first taker.
#include "app/keyboard_map.h"
#include "app/root.h"
#include "app/text_keys.h"
#include "core/osd_controller.h"
#include "core/playback_flow_controller.h"
#include "core/preview_presentation.h"
#include "core/text_keys.h"
#include "host/display_scale.h"
#include "platform/sdl_compat.h"

namespace tl::app {
namespace {

namespace core_keys = player_core::text_keys;

}  // namespace

void Root::HandleEvent(SDL_Event& event) {
  if (event.type == SDL_QUIT) running_ = false;
  tl::DisplayScale::NoteEvent(event);
  SDL_Window* const window = sdlcompat::WindowFromEvent(event);
  const auto windowEvent = sdlcompat::WindowEventOf(event);
  if (windowEvent == sdlcompat::WindowEventKind::CloseRequested) {
    if (window == mainWindow_) running_ = false;
    for (FormWindow* form : formWindows_) {
      if (window != nullptr && window == form->window()) ui_.setVisible(form->panel(), false);
    }
  }
  // The window system lost a form window's pixels: drawn again in this pass, changed or not.
  // (The main window draws after any event; a popup's exposure goes to the media menu.)
  if (windowEvent == sdlcompat::WindowEventKind::Exposed) {
    for (FormWindow* form : formWindows_) {
      if (window != nullptr && window == form->window()) form->invalidate();
    }
  }
  // Pointer positions in the window's own units, as the forms are laid out.
  if (window != nullptr) {
    sdlcompat::ScalePointerPositions(event, 1.0f / tl::DisplayScale::ForWindow(window).windowScale);
  }
  if ((event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_FINGERDOWN ||
       (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE)) &&
      player_core::PlaybackFlowController::CancelCountdown(state_)) {
    ShowStatus(Text(core_keys::kShutdownCancelled));
    return;
  }
  ui_.wakePanelsForTouch(state_.osd, event);
  if (window == mainWindow_) TrackMainWindowPointer(event, windowEvent);
  if (HandleDropEvent(event)) return;
  if (mediaMenu_.Event(event)) return;
  const float topOffset = player_core::OsdController::GetTopPanelDrawOffsetY(state_.osd);
  const float bottomOffset = player_core::OsdController::GetBottomPanelDrawOffsetY(state_.osd);
  if (ui_.dismissPlaybackPanels(event, state_.osd, statusExpiryMs_ > sdlcompat::TicksMs())) return;
  if (ui_.videoDoubleClick(event, topOffset, bottomOffset)) {
    ToggleMainFullscreen();
    return;
  }
  // When the press happened, not when it is handled: a busy pass must not pull the two
  // presses of a double click apart.
  if (window == mainWindow_ && windowEvent == sdlcompat::WindowEventKind::DragPress &&
      dragDoubleClick_.Press(sdlcompat::EventTimeMs(event), static_cast<float>(state_.osd.pointer_x),
                             static_cast<float>(state_.osd.pointer_y), ui_.layoutWidth(), ui_.layoutHeight())) {
    ToggleMainFullscreen();
    return;
  }
  if (window == mainWindow_) windowBehavior_.followPointer(event);
  if (window == mainWindow_ && windowEvent == sdlcompat::WindowEventKind::Minimized) {
    RunCommand({player_core::MenuCommandKind::PauseOnMinimize});
  }
  if (event.type == SDL_KEYUP && EndsSeekChain(static_cast<uint32_t>(event.key.keysym.sym))) {
    state_.seek_chain_active = false;
  } else if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_RIGHT && window == mainWindow_) {
    ui_.setInputWindow(window);
    ui::fmx::PopupMenu menu;
    if (ui_.contextMenu(static_cast<float>(event.button.x), static_cast<float>(event.button.y), &menu)) {
      mediaMenu_.Show(std::move(menu), static_cast<float>(event.button.x), static_cast<float>(event.button.y));
    }
    return;
  } else if (event.type == SDL_KEYDOWN && HandleKeyPress(event, window)) {
    return;
  }
  if (window == mainWindow_ && HandlePreviewWheel(event)) return;
  for (const auto& action : ui_.dispatch(event, topOffset, bottomOffset)) RouteAction(action);
}

void Root::TrackMainWindowPointer(const SDL_Event& event, sdlcompat::WindowEventKind windowEvent) {
  if (event.type == SDL_MOUSEMOTION) {
    const int32_t x = event.motion.x, y = event.motion.y;
    if (!state_.osd.pointer_inside || x != state_.osd.pointer_x || y != state_.osd.pointer_y) {
      state_.osd.pointer_x = x;
      state_.osd.pointer_y = y;
      state_.osd.pointer_inside = true;
      state_.osd.pointer_moved_ms = ui_.NowMs();
      player_core::OsdController::WakePanelsForPointer(state_.osd, static_cast<float>(y), ui_.layoutHeight(),
                                                       ui_.NowMs());
    }
    ui_.updateOsdHover(state_.osd, statusExpiryMs_ != 0, TextView(tl::text_keys::kOsdSetting));
  } else if (event.type == SDL_KEYDOWN) {
    WakePanels();
  } else if (windowEvent == sdlcompat::WindowEventKind::MouseLeave) {
    state_.osd.pointer_inside = false;
  }
}

// Files dropped on a window gather until the drop completes; a file the desktop hands to the
// running program belongs to no window and opens at once. While a file dialog is open the
// windows take no drop, as they take no key or click: the dialog's choice would come to a
// player that has changed under it. True when the event is done with.
bool Root::HandleDropEvent(SDL_Event& event) {
  switch (event.type) {
    case SDL_DROPBEGIN:
      if (event.drop.windowID != 0) pendingDrops_.clear();
      return false;
    case SDL_DROPFILE:
      if (event.drop.file != nullptr) {
        const std::string path = event.drop.file;
        SDL_free(event.drop.file);
        if (event.drop.windowID != 0) {
          if (!mediaMenu_.fileDialog.Pending()) pendingDrops_.push_back(path);
        } else {
          OpenDroppedPath(path, true, tl::PlaylistImportMode::AppendAndPlay);
        }
      }
      return true;
    case SDL_DROPCOMPLETE:
      if (event.drop.windowID != 0) {
        const auto paths = std::move(pendingDrops_);
        pendingDrops_.clear();
        OpenDroppedPaths(paths);
      }
      return false;
    default:
      return false;
  }
}

bool Root::HandleKeyPress(SDL_Event& event, SDL_Window* window) {
  const KeyPress key{static_cast<uint32_t>(event.key.keysym.sym), event.key.keysym.mod, event.key.repeat != 0,
                     state_.player == nullptr            ? PlayerNow::kNone
                     : vlc_lib::IsPlaying(state_.player) ? PlayerNow::kPlaying
                                                         : PlayerNow::kNotPlaying};
  if (window == mainWindow_ && IsNewInstanceKey(key) && !ui_.blocksMainInput() && !mediaMenu_.fileDialog.Pending()) {
    OpenInNewInstance("");
    return true;
  }
  ui_.setInputWindow(window);
  if (key.key == SDLK_ESCAPE && !key.repeat) {
    if (ui_.messageVisible()) {
      lectorQuestion_.Closed("");
      ui_.closeMessage();
      return true;
    }
    for (FormWindow* form : formWindows_) {
      if (window != nullptr && window == form->window()) {
        ui_.setVisible(form->panel(), false);
        return true;
      }
    }
  }
  if (window != mainWindow_ || ui_.blocksMainInput() || ui_.focusedEditScene() != nullptr) return false;
  const KeyRow* row = ChooseKeyRow(key);
  if (row == nullptr) return false;
  RunCommand({row->command});
  // For a playback command this is the playback host's refresh.
  if (row->wakesPanels) WakePanels();
  return true;
}

// Over the timeline the wheel sizes the preview picture.
bool Root::HandlePreviewWheel(const SDL_Event& event) {
  if (event.type != SDL_MOUSEWHEEL || !hover_.timelineHover || ui_.blocksMainInput() ||
      !mediaMenu_.popupWindows.entries().empty()) {
    return false;
  }
  const float amount = sdlcompat::WheelMotionOf(event).amount;
  if (amount == 0) return false;
  tl::platform::MetalPlayback* const playback = currentPlayback();
  state_.settings.show_preview_height = player::core::preview_presentation::AdjustPreviewHeight(
      state_.settings.show_preview_height, amount, playback ? playback->sourceAspect() : 16.0f / 9.0f);
  WakePanels();
  return true;
}

}  // namespace tl::app
