// The user's commands that the root carries out itself: the player's shortcuts, the form
// actions of the main window, the URL dialog and the settings form.
#include <algorithm>
#include <cmath>

#include "app/root.h"
#include "app/root_text.h"
#include "app/subtitle_size_controls.h"
#include "app/text_keys.h"
#include "core/aspect_ratios.h"
#include "core/fullscreen_video_geometry.h"
#include "core/picture_settings_presentation.h"
#include "core/playback_feedback.h"
#include "core/playback_flow_controller.h"
#include "core/settings_action_controller.h"
#include "core/text_keys.h"
#include "app/form_names.h"
#include "form/node_access.h"
#include "host/sdl_panel_actions.h"
#include "platform/desktop/settings_form_helpers.h"
#include "settings/setup_form_binding.h"
#include "subtitles/subtitle_coordination.h"

namespace tl::app {
namespace {
namespace presentation = player::core::playback_presentation;
namespace core_keys = player_core::text_keys;
using player_core::PlayerShortcut;
}  // namespace

void Root::SeekNarrator(int64_t ms) { lectorPresenter_.SeekToTime(ms); }

bool Root::HandlePlayerShortcut(PlayerShortcut shortcut) {
  if (player_core::ApplyPlaybackShortcut(state_, playbackHost_, shortcut, [this](int64_t ms) { SeekNarrator(ms); })) {
    return true;
  }
  switch (shortcut) {
    case PlayerShortcut::SizeUp: mediaMenu_.Execute("MSizeUp"); break;
    case PlayerShortcut::SizeDown: mediaMenu_.Execute("MSizeDown"); break;
    case PlayerShortcut::MoveVideoUp:
    case PlayerShortcut::MoveVideoDown:
    case PlayerShortcut::MoveVideoRight:
    case PlayerShortcut::MoveVideoLeft:
    case PlayerShortcut::StretchVideoLess:
    case PlayerShortcut::StretchVideoMore:
      if (sdlcompat::IsFullscreen(mainWindow_)) MoveOrStretchFullscreenVideo(shortcut);
      break;
    case PlayerShortcut::PlayPrevious:
      playlist_.Effect(player_core::FmxActionEffect{player_core::FmxActionEffectType::PlayPrevious});
      break;
    case PlayerShortcut::PlayNext:
      player_core::PlaybackFlowController::HandleCompletion(state_, true, playlist_.Playback());
      break;
    case PlayerShortcut::Minimize: SDL_MinimizeWindow(mainWindow_); break;
    case PlayerShortcut::Aspect4x3: mediaMenu_.Execute("MAsp4x3"); break;
    case PlayerShortcut::Aspect16x9: mediaMenu_.Execute("MAsp16x9"); break;
    case PlayerShortcut::AspectOriginal: mediaMenu_.Execute("MAspOrg"); break;
    case PlayerShortcut::OpenVideo: mediaMenu_.Execute("MOpenVideo"); break;
    case PlayerShortcut::NextAspect:
      state_.aspect_ratio = player_core::NextAspectRatio(state_.aspect_ratio);
      ShowStatus(presentation::BuildAspectFeedback(state_.aspect_ratio, TextLookup()));
      break;
    case PlayerShortcut::ToggleFullscreen: ToggleMainFullscreen(); break;
    case PlayerShortcut::MediaInfo: ShowStatus(PlaybackInfoText()); break;
    case PlayerShortcut::Escape:
      if (sdlcompat::IsFullscreen(mainWindow_)) {
        ToggleMainFullscreen();
      } else {
        CloseSmallPanels();
      }
      break;
    case PlayerShortcut::SetPassword:
      if (currentPlayback() == nullptr || !urlHost_.IsMediaLocationUri(state_.media_path)) {
        passwordPresenter_.beginSet(state_.media_path, state_.audio_only);
      } else {
        ui_.showMessage(Text(core_keys::kPasswordLocalOnly), false);
      }
      break;
    case PlayerShortcut::Snapshot: snapshots_.Take(opener_.currentPath()); break;
    case PlayerShortcut::BrightnessUp:
    case PlayerShortcut::BrightnessDown:
      ShowStatus(presentation::AdjustVideoBrightness(
          state_.settings, shortcut == PlayerShortcut::BrightnessUp ? 0.2 : -0.2, Text(core_keys::kBrightnessLabel)));
      presentation::ApplyVideoColorStateToScene(state_.settings, ui_.colorScene());
      break;
    default:
      return false;
  }
  WakePanels();
  return true;
}

void Root::MoveOrStretchFullscreenVideo(PlayerShortcut shortcut) {
  auto& composition = state_.video_composition;
  auto& stored = composition.fullscreen_insets;
  const player_core::FullscreenInsets insets{static_cast<int32_t>(stored.left), static_cast<int32_t>(stored.top),
                                             static_cast<int32_t>(stored.right), static_cast<int32_t>(stored.bottom)};
  player_core::FullscreenInsets moved = insets;
  switch (shortcut) {
    case PlayerShortcut::MoveVideoUp: player_core::MoveFullscreenVideo(insets, 0, -10, &moved); break;
    case PlayerShortcut::MoveVideoDown: player_core::MoveFullscreenVideo(insets, 0, 10, &moved); break;
    case PlayerShortcut::MoveVideoRight: player_core::MoveFullscreenVideo(insets, 10, 0, &moved); break;
    case PlayerShortcut::MoveVideoLeft: player_core::MoveFullscreenVideo(insets, -10, 0, &moved); break;
    default:
      player_core::StretchFullscreenVideoY(static_cast<int>(composition.window_height), insets,
                                           shortcut == PlayerShortcut::StretchVideoLess ? -10 : 10, &moved);
      break;
  }
  stored = {static_cast<float>(moved.left), static_cast<float>(moved.top), static_cast<float>(moved.right),
            static_cast<float>(moved.bottom)};
  ShowStatus(presentation::BuildVideoShortcutFeedback(shortcut, TextLookup()));
}

void Root::CloseSmallPanels() {
  for (SharedUiPanel panel : {SharedUiPanel::PanelColorControl, SharedUiPanel::PanelSetNapisy,
                              SharedUiPanel::PanelSliderVolume, SharedUiPanel::PanelList,
                              SharedUiPanel::PanelOSDTextColor}) {
    ui_.setVisible(panel, false);
  }
}

void Root::ShowPopupMenuAtPointer(const std::string& name) {
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  mediaMenu_.Show(name, static_cast<float>(x), static_cast<float>(y));
}

void Root::RouteAction(const tl::SharedUiAction& uiAction) {
  const ui::fmx::Action& action = uiAction.action;
  if (uiAction.panel == SharedUiPanel::PasswordDlg) {
    passwordPresenter_.HandleAction(action);
  } else if (action.kind == ui::fmx::ActionKind::Popup) {
    ShowPopupMenuAtPointer(action.name);
  } else if (uiAction.panel == SharedUiPanel::OpenUrlDialog) {
    RouteUrlAction(action);
  } else if (uiAction.panel == SharedUiPanel::GenericMessage) {
    lectorQuestion_.Closed(action.name);
    ui_.closeMessage();
  } else if (uiAction.panel == SharedUiPanel::SettingsForm) {
    RouteSettingsAction(action);
  } else {
    for (const auto& effect : player_core::FmxActionController::Route(state_, action, actionServices_).effects) {
      ApplyEffect(effect);
    }
  }
}

void Root::RouteUrlAction(const ui::fmx::Action& action) {
  const std::string& name = action.name;
  if (name == "BtPlay" || name == "BtEnqueue") {
    const bool play = name == "BtPlay";
    const auto result = urlController_.Submit(
        ui_.urlText(), play ? player_core::OpenUrlAction::Open : player_core::OpenUrlAction::Enqueue);
    if (!result.open) {
      ui_.setUrlStatus(Text(core_keys::kUrlInvalid), true);
      return;
    }
    ui_.refreshUrlHistory(state_.settings.url_history);
    ui_.setUrlStatus(L"", false);
    if (play) {
      RequestOpenMedia(utf8(result.location), false, true, {});
      ui_.setDialogVisible(false);
    } else {
      playlist_.Playback().Enqueue(result.location);
      playlist_.Refresh();
      ui_.setVisible(SharedUiPanel::PanelList, true);
    }
    SaveWithStatus();
  } else if (name == "BtCancel") {
    ui_.setDialogVisible(false);
  } else if (name == "UrlHistory") {
    std::wstring entry;
    if (urlController_.SelectHistoryRow(static_cast<int>(std::lround(action.value)), &entry)) ui_.setUrlText(entry);
  } else if (name == "BtClearHistory") {
    urlController_.ClearHistory();
    ui_.refreshUrlHistory(state_.settings.url_history);
    SaveWithStatus();
  }
}

void Root::RouteSettingsAction(const ui::fmx::Action& action) {
  const auto result = player_setup::core::SettingsActionController::Route(action);
  switch (result.kind) {
    case player_setup::core::SettingsActionKind::OpenUrl:
      player::platform::OpenSettingsUrl(result.url);
      break;
    case player_setup::core::SettingsActionKind::OpenLicenseFolder:
      player::platform::OpenSettingsLicenseDirectory(WidePath(assets_));
      break;
    case player_setup::core::SettingsActionKind::Nothing:
      break;
    default:
      ui_.showMessage(Text(text_keys::kUrlOpenError), false);
      break;
  }
  lectorPresenter_.HandleSettingsAction(action);
  SyncFormOptions();
}

void Root::ApplyEffect(const player_core::FmxActionEffect& effect) {
  if (tl::ApplySdlPanelAction(ui_, state_, effect) || playlist_.Effect(effect) || ApplyPlaybackEffect(effect)) return;
  using Type = player_core::FmxActionEffectType;
  switch (effect.type) {
    case Type::SubtitleSettingsChanged:
    case Type::SubtitleStyleChanged:
      SyncFormOptions();
      ShowSubtitleSizeInSettingsForm(state_.settings, ui_.settingsScene());
      return;
    case Type::StoreRepeatAndSave: {
      bool first = false, second = false;
      ui::fmx::get_node_button_state(ui_.bottomMenuScene(), "BtRepeat", &first, &second);
      state_.settings.repeat1 = first;
      state_.settings.repeat2 = second;
      SaveWithStatus();
      return;
    }
    case Type::ZoomStep: mediaMenu_.Execute(effect.flag ? "MSizeUp" : "MSizeDown"); return;
    case Type::LoadRadioCatalogue: radio_.Open(); return;
    case Type::OpenRadioRow: radio_.OpenRow(effect.number); return;
    case Type::ResetVideoColor:
      presentation::ResetVideoColorState(state_.settings);
      presentation::ApplyVideoColorStateToScene(state_.settings, ui_.colorScene());
      return;
    case Type::MinimizeWindow: SDL_MinimizeWindow(mainWindow_); return;
    case Type::CloseApplication: running_ = false; return;
    case Type::SetAlwaysOnTop: SDL_SetWindowAlwaysOnTop(mainWindow_, effect.flag ? SDL_TRUE : SDL_FALSE); return;
    case Type::ToggleFullScreen: ToggleMainFullscreen(); return;
    case Type::ShowPopupMenu: ShowPopupMenuAtPointer(effect.name); return;
    case Type::SavePlaylistAs:
      mediaMenu_.fileDialog.Open(mainWindow_, tl::FileSelectionPurpose::kSavePlaylist, "");
      return;
    case Type::DownloadNoticeSubtitle: player_core::DownloadBufferedSubtitle(&state_, subtitleHost_); return;
    case Type::NarratorVolumeChanged: lectorPresenter_.SetVolume(effect.number); return;
    case Type::AcceptVoiceOverNotice:
      if (lectorPresenter_.ActivateMovieNotice()) {
        lectorPresenter_.SyncSetupScene();
        ui_.setSettingsVisible(true);
        ui::fmx::set_active_tab(ui_.settingsScene(), form_names::kSetupFormNodes[0].data());
      }
      return;
    default:
      return;
  }
}

// The effects on the current playback: volume, pause and the two kinds of seek.
bool Root::ApplyPlaybackEffect(const player_core::FmxActionEffect& effect) {
  tl::platform::MetalPlayback* const playback = currentPlayback();
  using Type = player_core::FmxActionEffectType;
  switch (effect.type) {
    case Type::VolumeChanged:
      if (playback) vlc_lib::SetAudioVolume(state_.player, effect.number2);
      return true;
    case Type::TogglePause:
      player_core::TogglePause(&state_, playbackHost_);
      return true;
    case Type::SeekRelative:
      player_core::SeekPlaybackRelative(state_, playbackHost_, effect.number,
                                        [this](int64_t ms) { SeekNarrator(ms); }, -1);
      return true;
    case Type::SeekToFraction:
      if (playback) {
        const auto target = static_cast<int64_t>(
            std::llround(std::clamp(effect.value, 0.0, 1.0) * static_cast<double>(playback->durationMs())));
        state_.resume_pending = false;
        vlc_lib::SetTime(state_.player, target, false);
        SeekNarrator(target);
      }
      return true;
    default:
      return false;
  }
}

}  // namespace tl::app
