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

namespace tl::app {
namespace {

using Kind = player_core::MenuCommandKind;
using player::core::playback_presentation::PlaybackFeedback;

bool Wake(const HostMenuPorts& ports) {
  ports.feedback.wake();
  return true;
}

void ResizePicture(player_core::PlayerState& state, bool bigger, const HostMenuPorts& ports) {
  if (!ports.fullscreen()) {
    ports.scaleWindow(bigger);
    return;
  }
  video_composition::Settings& video = state.video_composition;
  player_core::ZoomFullscreenVideo(static_cast<int>(video.window_width), static_cast<int>(video.window_height),
                                   video.fullscreen_insets, bigger, &video.fullscreen_insets);
}

void ToggleHeadphoneMix(player_core::PlayerState& state, HeadphoneMix& headphoneMix,
                        const player_core::DecodedMenuCommand& command, const HostMenuPorts& ports) {
  const int32_t remembered = state.settings.audio_headphone_mode;
  player_core::audio::OutputCapabilities capabilities;
  capabilities.headphoneMix = ports.headphoneMixAvailable();
  if (!player_core::MenuCommandController::ApplyAudioCommand(state, command, capabilities).changed) return;
  if (!headphoneMix.Apply(state, ports.headphoneMixAvailable())) {
    state.settings.audio_headphone_mode = remembered;
    ports.feedback.message(player_setup::core::Text(&state.settings, tl::text_keys::kAudioOutputUnavailable));
    return;
  }
  ports.feedback.save();
}

void ChooseAfterPlaybackAction(player_core::PlayerState& state, const player_core::DecodedMenuCommand& command,
                               const HostMenuPorts& ports) {
  for (const player_core::AfterPlaybackMenuEntry& entry : player_core::afterPlaybackMenu) {
    if (entry.menu_command != static_cast<int32_t>(command.kind)) continue;
    if (!ports.supportsAfterPlaybackAction(static_cast<player_core::AfterPlaybackAction>(entry.action))) return;
    player_core::PlaybackFlowController::CancelCountdown(state);
    if (state.after_playback_action == entry.action) {
      state.after_playback_action = 0;
    } else {
      player_core::MenuCommandController::ApplyState(state, command);
    }
    return;
  }
}

void OpenRecentFile(const player_core::PlayerState& state, const std::string& payload, const HostMenuPorts& ports) {
  // The index comes from a menu item's name, which a form file or the menu bar may carry
  // damaged: anything but a number in range is ignored.
  const std::optional<size_t> index = player_core::ReadPayloadNumber<size_t>(payload);
  const std::vector<std::wstring>& recent = state.settings.recent_files;
  if (!index || *index >= recent.size()) return;
  ports.openRecentFile(tl::platform::WideToUtf8(recent[*index], tl::platform::Utf8Policy::Replace()));
}

}  // namespace

bool HandleMenuCommand(player_core::PlayerState& state, HeadphoneMix& headphoneMix,
                       const player_core::DecodedMenuCommand& command, const HostMenuPorts& ports) {
  const player::core::playback_presentation::TextLookup text = [&state](const player::platform::KeyedText& key) {
    return player_setup::core::Text(&state.settings, key);
  };
  switch (command.kind) {
    case Kind::ColorControl:
      ports.toggleColorPanel();
      return Wake(ports);
    case Kind::SizeUp:
    case Kind::SizeDown: {
      const bool bigger = command.kind == Kind::SizeUp;
      ResizePicture(state, bigger, ports);
      ports.feedback.status(player::core::playback_presentation::BuildPlaybackFeedback(
          bigger ? PlaybackFeedback::ZoomIn : PlaybackFeedback::ZoomOut, text));
      return Wake(ports);
    }
    case Kind::Headphone:
      ToggleHeadphoneMix(state, headphoneMix, command, ports);
      return true;
    case Kind::AutoResume:
      player_core::MenuCommandController::ApplyState(state, command);
      ports.feedback.save();
      ports.feedback.status(player::core::playback_presentation::BuildPlaybackFeedback(
          state.settings.auto_resume ? PlaybackFeedback::AutoResumeOn : PlaybackFeedback::AutoResumeOff, text));
      return Wake(ports);
    case Kind::CloseNormal:
    case Kind::CloseForce:
    case Kind::CloseHibernate:
    case Kind::CloseSuspend:
    case Kind::CloseLogout:
    case Kind::CloseMonitor:
    case Kind::ClosePlayer:
      ChooseAfterPlaybackAction(state, command, ports);
      return true;
    case Kind::Snapshot:
      ports.takeSnapshot();
      return Wake(ports);
    case Kind::FlipHorizontal:
    case Kind::FlipVertical:
    case Kind::Rotate90:
      player_core::MenuCommandController::ApplyState(state, command);
      return Wake(ports);
    case Kind::PlaylistPanel:
      ports.togglePlaylistPanel();
      return Wake(ports);
    case Kind::AspectOriginal:
    case Kind::Aspect16x9:
    case Kind::Aspect4x3:
    case Kind::AspectFill:
      state.aspect_ratio = command.kind == Kind::Aspect16x9  ? "16:9"
                           : command.kind == Kind::Aspect4x3 ? "4:3"
                           : command.kind == Kind::AspectFill ? "fill"
                                                              : nullptr;
      ports.feedback.status(player::core::playback_presentation::BuildAspectFeedback(state.aspect_ratio, text));
      return Wake(ports);
    case Kind::OsdTimeOff:
    case Kind::OsdTimeClock:
    case Kind::OsdTimeElapsed:
    case Kind::OsdTimeRemaining: {
      const int mode = static_cast<int>(command.kind) - static_cast<int>(Kind::OsdTimeOff);
      state.osd.osd_time_mode = mode;
      ports.showOsdTimePanel(mode != 0);
      ports.feedback.status(player::core::playback_presentation::BuildTimeModeFeedback(mode, true, text));
      return Wake(ports);
    }
    case Kind::RecentFile:
      OpenRecentFile(state, command.payload, ports);
      return Wake(ports);
    case Kind::RecentClear:
      state.settings.recent_files.clear();
      ports.feedback.save();
      return Wake(ports);
    case Kind::UiLanguage:
      ports.changeLanguage(tl::platform::Utf8ToWide(command.payload, tl::platform::Utf8Policy::Replace()));
      return Wake(ports);
    default:
      return false;
  }
}

}  // namespace tl::app
