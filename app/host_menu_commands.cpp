/*
 * Carries out menu commands, each in a free function that receives the player state, the decoded
 * command and the ports in one call object. A function changes the state or calls a port, and most
 * then report through the feedback port, by a status text, a save or waking the panels. Where a
 * status text names a state value, it is built after the change, because it reads the new value.
 */
#include "app/host_menu_commands.h"

#include "core/audio_menu_commands.h"
#include "core/fullscreen_video_geometry.h"
#include "core/menu_command_controller.h"
#include "core/menu_payload_number.h"
#include "core/playback_feedback.h"
#include "core/playback_flow_controller.h"
#include "core/player_state.h"
#include "host/text_keys.h"
#include "platform/utf8_codec.h"
#include "settings/text_lookup.h"

namespace tl::app::root_menu {
namespace {

using Kind = player_core::MenuCommandKind;
using player::core::playback_presentation::PlaybackFeedback;
using player::core::playback_presentation::TextLookup;
using Call = RootMenuCall;

// The returned lookup refers to `state` and does not copy it, so it may be used only while that
// state lives. The settings are read at each lookup, not when the lookup is made.
TextLookup Texts(const player_core::PlayerState& state) {
  return [&state](const player::platform::KeyedText& key) { return player_setup::core::Text(&state.settings, key); };
}

}  // namespace

void Resize(const Call& c) {
  const bool bigger = c.command.kind == Kind::SizeUp;
  if (c.ports.fullscreen()) {
    video_composition::Settings& video = c.state.video_composition;
    // The current insets go in and the new ones come back in the same field, so repeated presses
    // build on each other.
    player_core::ZoomFullscreenVideo(static_cast<int>(video.window_width), static_cast<int>(video.window_height),
                                     video.fullscreen_insets, bigger, &video.fullscreen_insets);
  } else {
    c.ports.scaleWindow(bigger);
  }
  c.ports.feedback().ShowStatus(player::core::playback_presentation::BuildPlaybackFeedback(
      bigger ? PlaybackFeedback::ZoomIn : PlaybackFeedback::ZoomOut, Texts(c.state)));
  c.ports.feedback().WakePanels();
}

void ToggleHeadphoneMix(const Call& c) {
  player_core::PlayerState& state = c.state;
  // Taken before the command changes the mode, so that a refusal by the player can restore it.
  const int32_t remembered = state.settings.audio_headphone_mode;
  player_core::audio::OutputCapabilities capabilities;
  capabilities.headphoneMix = c.ports.HeadphoneMixSupported();
  // A command that changes nothing ends here, without a call to the player and without a save.
  if (!player_core::MenuCommandController::ApplyAudioCommand(state, c.command, capabilities).changed) return;
  if (!c.headphoneMix.Apply(state, c.ports.HeadphoneMixSupported())) {
    state.settings.audio_headphone_mode = remembered;
    c.ports.feedback().ShowMessage(player_setup::core::Text(&state.settings, tl::text_keys::kAudioOutputUnavailable));
    return;
  }
  c.ports.feedback().SaveWithStatus();
}

void ToggleAutoResume(const Call& c) {
  player_core::MenuCommandController::ApplyState(c.state, c.command);
  c.ports.feedback().SaveWithStatus();
  // auto_resume is read after ApplyState, so the text names the state just reached.
  c.ports.feedback().ShowStatus(player::core::playback_presentation::BuildPlaybackFeedback(
      c.state.settings.auto_resume ? PlaybackFeedback::AutoResumeOn : PlaybackFeedback::AutoResumeOff, Texts(c.state)));
  c.ports.feedback().WakePanels();
}

void TakeSnapshot(const Call& c) {
  c.ports.takeSnapshot();
  c.ports.feedback().WakePanels();
}

void ToggleColorPanel(const Call& c) {
  c.ports.toggleColorPanel();
  c.ports.feedback().WakePanels();
}

void TogglePlaylistPanel(const Call& c) {
  c.ports.togglePlaylistPanel();
  c.ports.feedback().WakePanels();
}

void Flip(const Call& c) {
  player_core::MenuCommandController::ApplyState(c.state, c.command);
  c.ports.feedback().WakePanels();
}

void ChooseAspect(const Call& c) {
  const Kind kind = c.command.kind;
  // The kinds not tested here, AspectOriginal among them, end as null, which stands for no forced
  // ratio.
  c.state.aspect_ratio = kind == Kind::Aspect16x9   ? "16:9"
                         : kind == Kind::Aspect4x3  ? "4:3"
                         : kind == Kind::AspectFill ? "fill"
                                                    : nullptr;
  c.ports.feedback().ShowStatus(
      player::core::playback_presentation::BuildAspectFeedback(c.state.aspect_ratio, Texts(c.state)));
  c.ports.feedback().WakePanels();
}

void ChooseOsdTime(const Call& c) {
  // The mode is the distance from OsdTimeOff, so the OSD time kinds must stay consecutive in the
  // enum, in the order of the modes. OsdTimeOff itself gives 0, which hides the panel, and the
  // kind right after it gives 1, which shows it.
  const int mode = static_cast<int>(c.command.kind) - static_cast<int>(Kind::OsdTimeOff);
  c.state.osd.osd_time_mode = mode;
  c.ports.showOsdTimePanel(mode != 0);
  c.ports.feedback().ShowStatus(player::core::playback_presentation::BuildTimeModeFeedback(mode, true, Texts(c.state)));
  c.ports.feedback().WakePanels();
}

void OpenRecentFile(const Call& c) {
  // The index comes from a menu item's name, which a form file or the menu bar may carry
  // damaged: anything but a number in range is ignored.
  const std::optional<size_t> index = player_core::ReadPayloadNumber<size_t>(c.command.payload);
  const std::vector<std::wstring>& recent = c.state.settings.recent_files;
  // With three recent files the payloads 0 to 2 open one and 3 opens nothing; the panels wake
  // either way. The path handed over is a converted string, not a reference into the list, so it
  // stays valid if opening a file changes the list.
  if (index && *index < recent.size()) {
    // A recent file keeps the bytes of a name that is no UTF-8.
    c.ports.OpenChosenMedia(tl::platform::WideToName(recent[*index]));
  }
  c.ports.feedback().WakePanels();
}

void ClearRecentFiles(const Call& c) {
  c.state.settings.recent_files.clear();
  c.ports.feedback().SaveWithStatus();
  c.ports.feedback().WakePanels();
}

void ChangeLanguage(const Call& c) {
  c.ports.changeLanguage(tl::platform::Utf8ToWide(c.command.payload, tl::platform::Utf8Policy::Replace()));
  c.ports.feedback().WakePanels();
}

// Finds the command's row in the after-playback menu and works like a radio group that can be
// switched off: when that row's action is already stored, the same command stores 0. A command
// without a row runs through the loop and changes nothing.
void ChooseAfterPlaybackAction(const Call& c) {
  for (const player_core::AfterPlaybackMenuEntry& entry : player_core::afterPlaybackMenu) {
    if (entry.menu_command != static_cast<int32_t>(c.command.kind)) continue;
    if (!c.ports.supportsAfterPlaybackAction(static_cast<player_core::AfterPlaybackAction>(entry.action))) return;
    // A countdown belongs to the earlier choice, so it is cancelled whether an action is being
    // chosen or dropped. An unsupported action has already returned and leaves the countdown
    // alone.
    player_core::PlaybackFlowController::CancelCountdown(c.state);
    if (c.state.after_playback_action == entry.action) {
      c.state.after_playback_action = 0;
    } else {
      player_core::MenuCommandController::ApplyState(c.state, c.command);
    }
    return;
  }
}

}  // namespace tl::app::root_menu
