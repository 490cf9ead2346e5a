#include "app/command_table.h"

#include "app/root.h"

namespace tl::app {

using Kind = player_core::MenuCommandKind;

std::span<const CommandRow> CommandTable() {
  static constexpr CommandRow kRows[] = {
      // The playback commands, in the core.
      {Kind::TogglePause, &Root::CarryPlaybackCommand},
      {Kind::Stop, &Root::CarryStop},
      {Kind::VolumeUp, &Root::CarryPlaybackCommand},
      {Kind::VolumeDown, &Root::CarryPlaybackCommand},
      {Kind::ToggleMute, &Root::CarryPlaybackCommand},
      {Kind::SeekForward, &Root::CarryPlaybackCommand},
      {Kind::SeekBackward, &Root::CarryPlaybackCommand},
      {Kind::NextFrame, &Root::CarryPlaybackCommand},
      {Kind::RateUp, &Root::CarryPlaybackCommand},
      {Kind::RateDown, &Root::CarryPlaybackCommand},
      {Kind::SubtitleDelayUp, &Root::CarryPlaybackCommand},
      {Kind::SubtitleDelayDown, &Root::CarryPlaybackCommand},
      {Kind::ToggleRepeatFragment, &Root::CarryPlaybackCommand},

      // The root's menu commands (HandleMenuCommand); the menu keeps their items enabled.
      {Kind::Snapshot, &Root::CarryHostMenuCommand},
      {Kind::ColorControl, &Root::CarryHostMenuCommand},
      {Kind::SizeUp, &Root::CarryHostMenuCommand},
      {Kind::SizeDown, &Root::CarryHostMenuCommand},
      {Kind::AspectOriginal, &Root::CarryHostMenuCommand},
      {Kind::Aspect16x9, &Root::CarryHostMenuCommand},
      {Kind::Aspect4x3, &Root::CarryHostMenuCommand},
      {Kind::AspectFill, &Root::CarryHostMenuCommand},
      {Kind::FlipHorizontal, &Root::CarryHostMenuCommand},
      {Kind::FlipVertical, &Root::CarryHostMenuCommand},
      {Kind::Rotate90, &Root::CarryHostMenuCommand},
      {Kind::RecentFile, &Root::CarryHostMenuCommand},
      {Kind::RecentClear, &Root::CarryHostMenuCommand},
      {Kind::AutoResume, &Root::CarryHostMenuCommand},
      {Kind::UiLanguage, &Root::CarryHostMenuCommand},
      {Kind::PlaylistPanel, &Root::CarryHostMenuCommand},
      {Kind::OsdTimeOff, &Root::CarryHostMenuCommand},
      {Kind::OsdTimeClock, &Root::CarryHostMenuCommand},
      {Kind::OsdTimeElapsed, &Root::CarryHostMenuCommand},
      {Kind::OsdTimeRemaining, &Root::CarryHostMenuCommand},
      {Kind::Headphone, &Root::CarryHostMenuCommand},
      {Kind::CloseNormal, &Root::CarryHostMenuCommand},
      {Kind::CloseForce, &Root::CarryHostMenuCommand},
      {Kind::CloseHibernate, &Root::CarryHostMenuCommand},
      {Kind::CloseSuspend, &Root::CarryHostMenuCommand},
      {Kind::CloseLogout, &Root::CarryHostMenuCommand},
      {Kind::CloseMonitor, &Root::CarryHostMenuCommand},
      {Kind::ClosePlayer, &Root::CarryHostMenuCommand},

      // The media menu's own commands (SdlMediaMenu::Carry).
      {Kind::OpenSubtitlesResult, &Root::CarryMediaMenuCommand},
      {Kind::PlaylistAddFiles, &Root::CarryMediaMenuCommand},
      {Kind::PlaylistAddList, &Root::CarryMediaMenuCommand},
      {Kind::PlaylistAddFolder, &Root::CarryMediaMenuCommand},
      {Kind::PlaylistAddFolderRecursive, &Root::CarryMediaMenuCommand},
      {Kind::ComboItem, &Root::CarryMediaMenuCommand},
      {Kind::AudioTrack, &Root::CarryMediaMenuCommand},
      {Kind::VideoTrack, &Root::CarryMediaMenuCommand},
      {Kind::SubtitleTrack, &Root::CarryMediaMenuCommand},
      {Kind::LocalSubtitle, &Root::CarryMediaMenuCommand},
      {Kind::AudioOutputDefault, &Root::CarryMediaMenuCommand},
      {Kind::AudioOutput, &Root::CarryMediaMenuCommand},
      {Kind::AudioVisualization, &Root::CarryMediaMenuCommand},
      {Kind::VisualizationOff, &Root::CarryMediaMenuCommand},
      {Kind::SubtitlesOnOff, &Root::CarryMediaMenuCommand},
      {Kind::SubtitleOpenFile, &Root::CarryMediaMenuCommand},
      {Kind::SubtitleNapisy24, &Root::CarryMediaMenuCommand},
      {Kind::SubtitleOpenSubtitlesSearch, &Root::CarryMediaMenuCommand},
      {Kind::SubtitleNapiProjekt, &Root::CarryMediaMenuCommand},
      {Kind::SubtitleSendNapiProjekt, &Root::CarryMediaMenuCommand},
      {Kind::OpenVideo, &Root::CarryMediaMenuCommand},
      {Kind::OpenAudio, &Root::CarryMediaMenuCommand},
      {Kind::OpenUrl, &Root::CarryMediaMenuCommand},
      {Kind::FullScreen, &Root::CarryMediaMenuCommand},
      {Kind::Setup, &Root::CarryMediaMenuCommand},
      {Kind::Narrator, &Root::CarryMediaMenuCommand},
      {Kind::Close, &Root::CarryMediaMenuCommand},

      // The playlist's (SdlPlaylist::Carry).
      {Kind::PlayNext, &Root::CarryPlaylistCommand},
      {Kind::PlayPrevious, &Root::CarryPlaylistCommand},
      {Kind::PlaylistNextRow, &Root::CarryPlaylistCommand},

      // The overlay panels' (tl::CarrySdlPanelCommand).
      {Kind::CycleTimeLabel, &Root::CarryPanelCommand},
      {Kind::ToggleOsdTextSettings, &Root::CarryPanelCommand},
      {Kind::ToggleOsdTextColorPanel, &Root::CarryPanelCommand},
      {Kind::ToggleOsdTimeColorPanel, &Root::CarryPanelCommand},

      // The root's own.
      {Kind::MoveVideoUp, &Root::MoveOrStretchFullscreenVideo},
      {Kind::MoveVideoDown, &Root::MoveOrStretchFullscreenVideo},
      {Kind::MoveVideoRight, &Root::MoveOrStretchFullscreenVideo},
      {Kind::MoveVideoLeft, &Root::MoveOrStretchFullscreenVideo},
      {Kind::StretchVideoLess, &Root::MoveOrStretchFullscreenVideo},
      {Kind::StretchVideoMore, &Root::MoveOrStretchFullscreenVideo},
      {Kind::BrightnessUp, &Root::AdjustBrightness},
      {Kind::BrightnessDown, &Root::AdjustBrightness},
      {Kind::NextAspect, &Root::ChooseNextAspect},
      {Kind::MediaInfo, &Root::ShowMediaInfo},
      {Kind::Escape, &Root::LeaveFullScreenOrPanels},
      {Kind::SetPassword, &Root::BeginSetPassword},
      {Kind::Minimize, &Root::MinimizeMainWindow},
      {Kind::PauseOnMinimize, &Root::PauseOnMinimize},
      {Kind::ToggleSettings, &Root::ToggleSettingsForm},
      {Kind::ResetVideoColor, &Root::ResetVideoColor},
      {Kind::PlaylistSaveAs, &Root::AskPlaylistSavePath},
      {Kind::LoadRadioCatalogue, &Root::LoadRadioCatalogue},
      {Kind::DownloadNoticeSubtitle, &Root::DownloadNoticeSubtitle},
      {Kind::AcceptVoiceOverNotice, &Root::AcceptVoiceOverNotice},
  };
  return kRows;
}

const CommandRow* FindCommand(Kind kind) {
  for (const CommandRow& row : CommandTable()) {
    if (row.kind == kind) return &row;
  }
  return nullptr;
}

Carrier CarrierOf(const CommandRow& row) {
  if (row.handler == &Root::CarryPlaybackCommand || row.handler == &Root::CarryStop) return Carrier::kPlayback;
  if (row.handler == &Root::CarryHostMenuCommand) return Carrier::kRootMenu;
  if (row.handler == &Root::CarryMediaMenuCommand) return Carrier::kMediaMenu;
  if (row.handler == &Root::CarryPlaylistCommand) return Carrier::kPlaylist;
  if (row.handler == &Root::CarryPanelCommand) return Carrier::kPanels;
  return Carrier::kRoot;
}

std::vector<Kind> HostMenuCommandKinds() {
  std::vector<Kind> kinds;
  for (const CommandRow& row : CommandTable()) {
    if (row.handler == &Root::CarryHostMenuCommand) kinds.push_back(row.kind);
  }
  return kinds;
}

}  // namespace tl::app
