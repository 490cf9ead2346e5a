// The user's commands that the root carries out itself (the command table's handlers), the
// form actions of the main window, the URL dialog and the settings form.
#include <algorithm>
#include <cmath>
#include <variant>

#include "form/main_form_names.h"
#include "host/url_form_names.h"
#include "settings/setup_form_names.h"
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
#include "form/node_access.h"
#include "host/sdl_panel_actions.h"
#include "platform/desktop/settings_form_helpers.h"
#include "settings/setup_form_binding.h"
#include "subtitles/subtitle_coordination.h"

namespace tl::app {
namespace {
namespace presentation = player::core::playback_presentation;
namespace core_keys = player_core::text_keys;
using Kind = player_core::MenuCommandKind;
namespace url_form = tl::url_form;
}  // namespace

// Every seek of the film passes here (the player's clock lets a later one take the place of a
// resume still on its way).
void Root::NoteSeek(int64_t ms) {
  // Only the voice-over is told here; the film's own seek belongs to the caller, as in
  // ApplyPlaybackEffect, which calls vlc_lib::SetTime first.
  lectorPresenter_.SeekToTime(ms);
}

// Looks the kind up in the command table and calls whatever sort of handler its row holds. False
// means that the kind has no row; true means only that a handler was called, since the handlers'
// own outcome is not passed back.
bool Root::RunCommand(const player_core::DecodedMenuCommand& command) {
  const CommandRow* row = FindCommand(command.kind);
  if (row == nullptr) return false;
  struct Run {
    Root& root;
    const player_core::DecodedMenuCommand& command;
    void operator()(RootWork work) const { (root.*work)(command); }
    void operator()(RootMenuWork work) const { work({root.state_, root.headphoneMix_, command, root}); }
    void operator()(tl::MediaMenuWork work) const { (root.mediaMenu_.*work)(command); }
    void operator()(PlaylistWork work) const { (root.playlist_.*work)(); }
    void operator()(tl::PanelWork work) const { work(root.ui_, root.state_); }
    void operator()(player_core::PlaybackWork work) const {
      // The callback holds the root itself rather than the visitor, which lives only as long as
      // the std::visit call.
      work(root.state_, root.playbackHost_, [r = &root](int64_t ms) { r->NoteSeek(ms); });
    }
  };
  // Run needs an overload for each alternative of the row's variant, so a new sort of handler must
  // get one there before this compiles.
  std::visit(Run{*this, command}, row->work);
  return true;
}

// A file still being probed is given up first, so that it does not open after the stop, and
// so is the look for the file after an ended media. A
// network media still on its way to its first picture is stopped outright: paused, it would
// open once its server answered. The play button opens it again, as any stopped media.
void Root::CarryStop(const player_core::DecodedMenuCommand&) {
  opener_.CancelPendingOpen();
  nextFileLookout_.Cancel();
  player_core::StopPlayback(&state_, playbackHost_);
  // The null test comes first and guards the questions about the media. Local media, and network
  // media that has already played, get only the StopPlayback above.
  if (currentPlayback() != nullptr && !currentMedia().local() && !currentMedia().played()) {
    vlc_lib::StopAsync(state_.player);
  }
}

// Only in full screen.
void Root::MoveOrStretchFullscreenVideo(const player_core::DecodedMenuCommand& command) {
  if (!sdlcompat::IsFullscreen(mainWindow_)) return;
  auto& composition = state_.video_composition;
  // A reference into the player state, passed below as both input and output, so the steps add up:
  // two presses of MoveVideoUp apply -10 twice, each to the insets the last one left.
  auto& insets = composition.fullscreen_insets;
  switch (command.kind) {
    case Kind::MoveVideoUp: player_core::MoveFullscreenVideo(insets, 0, -10, &insets); break;
    case Kind::MoveVideoDown: player_core::MoveFullscreenVideo(insets, 0, 10, &insets); break;
    case Kind::MoveVideoRight: player_core::MoveFullscreenVideo(insets, 10, 0, &insets); break;
    case Kind::MoveVideoLeft: player_core::MoveFullscreenVideo(insets, -10, 0, &insets); break;
    default:
      // Takes both stretch commands: StretchVideoLess gives -10 and every other kind gives 10. A
      // new move command therefore needs its own case above, or it would stretch the picture.
      player_core::StretchFullscreenVideoY(static_cast<int>(composition.window_height), insets,
                                           command.kind == Kind::StretchVideoLess ? -10 : 10, &insets);
      break;
  }
  ShowStatus(presentation::BuildVideoShortcutFeedback(command.kind, TextLookup()));
}

void Root::AdjustBrightness(const player_core::DecodedMenuCommand& command) {
  // BrightnessUp steps by 0.2 and any other kind by -0.2, so only the two brightness commands may
  // be bound to this handler.
  ShowStatus(presentation::AdjustVideoBrightness(state_.settings, command.kind == Kind::BrightnessUp ? 0.2 : -0.2,
                                                 Text(core_keys::kBrightnessLabel)));
  // The scene is filled from the settings, so this has to follow the adjustment; before it, the
  // panel would show the old value.
  presentation::ApplyVideoColorStateToScene(state_.settings, ui_.colorScene());
}

void Root::ChooseNextAspect(const player_core::DecodedMenuCommand&) {
  // Stored before the message is built, so that the feedback names the ratio just chosen.
  state_.aspect_ratio = player_core::NextAspectRatio(state_.aspect_ratio);
  ShowStatus(presentation::BuildAspectFeedback(state_.aspect_ratio, TextLookup()));
}

void Root::ShowMediaInfo(const player_core::DecodedMenuCommand&) { ShowStatus(PlaybackInfoText()); }

// One press does one thing: in full screen it only leaves full screen and open panels stay, so
// closing them takes a second press.
void Root::LeaveFullScreenOrPanels(const player_core::DecodedMenuCommand&) {
  if (sdlcompat::IsFullscreen(mainWindow_)) {
    ToggleMainFullscreen();
  } else {
    CloseSmallPanels();
  }
}

void Root::BeginSetPassword(const player_core::DecodedMenuCommand&) {
  // Where the media was opened from decides, not its path: a file on a network volume is
  // opened by its file URL, which never asks for a password, so a lock would shut it out.
  if (currentPlayback() == nullptr || currentMedia().local()) {
    // Also reached with no playback at all, in which case the presenter works from the path that
    // the state still holds.
    passwordPresenter_.beginSet(state_.media_path, state_.audio_only);
  } else {
    ui_.showMessage(Text(core_keys::kPasswordLocalOnly), false);
  }
}

void Root::MinimizeMainWindow(const player_core::DecodedMenuCommand&) { SDL_MinimizeWindow(mainWindow_); }

// The voice-over pauses with the media.
void Root::PauseOnMinimize(const player_core::DecodedMenuCommand&) {
  // Media that is not playing is left alone, and then the voice-over gets no pause from here
  // either.
  if (!state_.settings.stop_after_min || !vlc_lib::IsPlaying(state_.player)) return;
  vlc_lib::SetPause(state_.player, true);
  lectorPresenter_.SetPaused(true);
}

void Root::ToggleSettingsForm(const player_core::DecodedMenuCommand&) {
  ui_.setSettingsVisible(!ui_.visible(SharedUiPanel::SettingsForm));
}

void Root::ResetVideoColor(const player_core::DecodedMenuCommand&) {
  presentation::ResetVideoColorState(state_.settings);
  presentation::ApplyVideoColorStateToScene(state_.settings, ui_.colorScene());
}

void Root::AskPlaylistSavePath(const player_core::DecodedMenuCommand&) {
  mediaMenu_.fileDialog.Open(mainWindow_, tl::FileSelectionPurpose::kSavePlaylist, "");
}

void Root::LoadRadioCatalogue(const player_core::DecodedMenuCommand&) { radio_.Open(); }

void Root::DownloadNoticeSubtitle(const player_core::DecodedMenuCommand&) {
  player_core::DownloadBufferedSubtitle(&state_, subtitleHost_);
}

void Root::AcceptVoiceOverNotice(const player_core::DecodedMenuCommand&) {
  // When the presenter returns false nothing is shown. Otherwise the settings scene is brought up
  // to date before the form appears, and the tab is chosen last.
  if (lectorPresenter_.ActivateMovieNotice()) {
    lectorPresenter_.SyncSetupScene();
    ui_.setSettingsVisible(true);
    ui::fmx::set_active_tab(ui_.loadedScene(SharedUiPanel::SettingsForm), player_setup::core::setup_form::kTabRozoziZI);
  }
}

void Root::SwitchFullScreen(const player_core::DecodedMenuCommand&) { ToggleMainFullscreen(); }

// Only clears the flag; the handler returns normally and nothing is torn down here.
void Root::EndProgram(const player_core::DecodedMenuCommand&) { running_ = false; }

void Root::CloseSmallPanels() {
  for (SharedUiPanel panel : {SharedUiPanel::PanelColorControl, SharedUiPanel::PanelSetNapisy,
                              SharedUiPanel::PanelSliderVolume, SharedUiPanel::PanelList,
                              SharedUiPanel::PanelOSDTextColor}) {
    ui_.setVisible(panel, false);
  }
}

void Root::ShowPopupMenuAtPointer(const std::string& name) {
  int x = 0, y = 0;
  // SDL gives the position relative to the window with mouse focus, in window units rather than
  // pixels, and it is passed on unscaled.
  SDL_GetMouseState(&x, &y);
  mediaMenu_.Show(name, static_cast<float>(x), static_cast<float>(y));
}

// The order of the tests matters. The password dialog takes all of its actions, even popups; a
// popup from any other panel comes next, and only then do the URL dialog, the message and the
// settings form get theirs. What is left becomes a list of effects, applied in order, so a later
// one sees what an earlier one changed.
void Root::RouteAction(const tl::SharedUiAction& uiAction) {
  const ui::fmx::Action& action = uiAction.action;
  if (uiAction.panel == SharedUiPanel::PasswordDlg) {
    passwordPresenter_.HandleAction(action);
  } else if (action.kind == ui::fmx::ActionKind::Popup) {
    ShowPopupMenuAtPointer(action.name);
  } else if (uiAction.panel == SharedUiPanel::OpenUrlDialog) {
    RouteUrlAction(action);
  } else if (uiAction.panel == SharedUiPanel::GenericMessage) {
    // The question gets the name of the pressed button before the message is closed.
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
  if (name == url_form::kBtPlay || name == url_form::kBtEnqueue) {
    const bool play = name == url_form::kBtPlay;
    const auto result = urlController_.Submit(
        ui_.urlText(), play ? player_core::OpenUrlAction::Open : player_core::OpenUrlAction::Enqueue);
    // A refused address leaves the dialog open with its text for correction, and nothing is
    // opened, queued or saved.
    if (!result.open) {
      ui_.setUrlStatus(Text(core_keys::kUrlInvalid), true);
      return;
    }
    ui_.refreshUrlHistory(state_.settings.url_history);
    ui_.setUrlStatus(L"", false);
    if (play) {
      RequestOpenMedia(utf8(result.location), player_core::ResumeChoice::kResume, player_core::History::kRemember, {});
      ui_.setDialogVisible(false);
    } else {
      // Unlike play, enqueue leaves the dialog open and shows the playlist, so several addresses
      // can be added in a row.
      playlist_.Playback().Enqueue(result.location);
      playlist_.Refresh();
      ui_.setVisible(SharedUiPanel::PanelList, true);
    }
    // Reached by both buttons and not tied to the outcome of the open, which was requested with an
    // empty completion.
    SaveWithStatus();
  } else if (name == url_form::kBtCancel) {
    ui_.setDialogVisible(false);
  } else if (name == url_form::kUrlHistory) {
    std::wstring entry;
    // The row arrives as a floating-point value and is rounded, not cut: 1.9999 selects row 2,
    // where a plain cast would give 1. If the controller refuses the row, the text field keeps its
    // content.
    if (urlController_.SelectHistoryRow(static_cast<int>(std::lround(action.value)), &entry)) ui_.setUrlText(entry);
  } else if (name == url_form::kBtClearHistory) {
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
    // Needs its own case, because the default below reports an error, which would then appear for
    // ordinary settings actions too.
    case player_setup::core::SettingsActionKind::Nothing:
      break;
    default:
      ui_.showMessage(Text(core_keys::kUrlOpenError), false);
      break;
  }
  // Runs for every action, including those the switch has dealt with. The form options are
  // synchronised last, after the presenter has had its turn.
  lectorPresenter_.HandleSettingsAction(action);
  SyncFormOptions();
}

void Root::ApplyEffect(const player_core::FmxActionEffect& effect) {
  // The three handlers are asked in turn and the first to return true ends the work. An effect
  // type that one of them claims never reaches the switch below, so a case for it there would have
  // no effect.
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
      // The button in the scene is the source of the two repeat flags; they are copied from it
      // into the settings before the save.
      ui::fmx::get_node_button_state(ui_.bottomMenuScene(), ui::fmx::main_form::kBtRepeat, &first, &second);
      state_.settings.repeat1 = first;
      state_.settings.repeat2 = second;
      SaveWithStatus();
      return;
    }
    case Type::SaveWorkingPlaylist:
      // On the working playlist's line, as every save of it; one not read yet is not written.
      SavePlaylist();
      return;
    // Takes the same route through the command table as other commands; a kind without a row does
    // nothing, as the result is dropped.
    case Type::RunCommand: RunCommand({effect.command}); return;
    case Type::OpenRadioRow: radio_.OpenRow(effect.number); return;
    case Type::SetAlwaysOnTop: SDL_SetWindowAlwaysOnTop(mainWindow_, effect.flag ? SDL_TRUE : SDL_FALSE); return;
    case Type::ShowPopupMenu: ShowPopupMenuAtPointer(effect.name); return;
    case Type::NarratorVolumeChanged: lectorPresenter_.SetVolume(effect.number); return;
    default:
      return;
  }
}

// The effects on the current playback: volume and the two kinds of seek.
bool Root::ApplyPlaybackEffect(const player_core::FmxActionEffect& effect) {
  tl::platform::MetalPlayback* const playback = currentPlayback();
  using Type = player_core::FmxActionEffectType;
  switch (effect.type) {
    case Type::VolumeChanged:
      if (playback) {
        vlc_lib::SetAudioVolume(state_.player, effect.number2);
        // The narrator's volume follows the film's at once, as with the volume keys.
        lectorPresenter_.ApplyVolume();
      }
      // True even without a playback: the effect counts as handled, so ApplyEffect does not go on
      // to its own switch.
      return true;
    case Type::SeekRelative:
      player_core::SeekPlaybackRelative(state_, playbackHost_, effect.number,
                                        [this](int64_t ms) { NoteSeek(ms); }, -1);
      return true;
    case Type::SeekToFraction:
      if (playback) {
        // The fraction is held to 0..1 before scaling. With a duration of 200000 ms, 0.25 gives
        // 50000 and 1.3 gives 200000, so the target cannot pass the end.
        const auto target = static_cast<int64_t>(
            std::llround(std::clamp(effect.value, 0.0, 1.0) * static_cast<double>(playback->durationMs())));
        // Drops a resume that is still waiting, which could otherwise move the film away from the
        // place the user has just chosen.
        state_.resume_pending = false;
        vlc_lib::SetTime(state_.player, target, false);
        // Gets the same target as the player, so that film and voice-over continue from one time.
        NoteSeek(target);
      }
      return true;
    default:
      return false;
  }
}

}  // namespace tl::app
