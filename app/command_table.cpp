/*
 * Gathers the rows of the root, the core's playback commands and the media menu into a single
 * table, built on the first request and unchanged afterwards. Lookups scan it from the front, so
 * the order of the parts decides which row would win if a kind appeared twice. A row's carrier is
 * not stored but read from the type of function it holds.
 */
#include "app/command_table.h"

#include <iterator>

#include "app/root.h"
#include "host/sdl_playlist.h"

namespace tl::app {

using Kind = player_core::MenuCommandKind;

// Several kinds can share one member of the root, as it is passed the decoded command and can tell
// them apart. A playlist member takes no arguments, so each playlist kind needs its own.
std::span<const CommandRow> CommandTable() {
  static constexpr CommandRow kRows[] = {
      // The root stops the media around the core's stop; the other playback commands are the
      // core's own rows.
      {Kind::Stop, &Root::CarryStop},

      // The root's menu commands; the menu keeps their items enabled.
      {Kind::Snapshot, &root_menu::TakeSnapshot},
      {Kind::ColorControl, &root_menu::ToggleColorPanel},
      {Kind::SizeUp, &root_menu::Resize},
      {Kind::SizeDown, &root_menu::Resize},
      {Kind::AspectOriginal, &root_menu::ChooseAspect},
      {Kind::Aspect16x9, &root_menu::ChooseAspect},
      {Kind::Aspect4x3, &root_menu::ChooseAspect},
      {Kind::AspectFill, &root_menu::ChooseAspect},
      {Kind::FlipHorizontal, &root_menu::Flip},
      {Kind::FlipVertical, &root_menu::Flip},
      {Kind::Rotate90, &root_menu::Flip},
      {Kind::RecentFile, &root_menu::OpenRecentFile},
      {Kind::RecentClear, &root_menu::ClearRecentFiles},
      {Kind::AutoResume, &root_menu::ToggleAutoResume},
      {Kind::UiLanguage, &root_menu::ChangeLanguage},
      {Kind::PlaylistPanel, &root_menu::TogglePlaylistPanel},
      {Kind::OsdTimeOff, &root_menu::ChooseOsdTime},
      {Kind::OsdTimeClock, &root_menu::ChooseOsdTime},
      {Kind::OsdTimeElapsed, &root_menu::ChooseOsdTime},
      {Kind::OsdTimeRemaining, &root_menu::ChooseOsdTime},
      {Kind::Headphone, &root_menu::ToggleHeadphoneMix},
      {Kind::CloseNormal, &root_menu::ChooseAfterPlaybackAction},
      {Kind::CloseForce, &root_menu::ChooseAfterPlaybackAction},
      {Kind::CloseHibernate, &root_menu::ChooseAfterPlaybackAction},
      {Kind::CloseSuspend, &root_menu::ChooseAfterPlaybackAction},
      {Kind::CloseLogout, &root_menu::ChooseAfterPlaybackAction},
      {Kind::CloseMonitor, &root_menu::ChooseAfterPlaybackAction},
      {Kind::ClosePlayer, &root_menu::ChooseAfterPlaybackAction},

      // The playlist's.
      {Kind::PlayNext, &tl::SdlPlaylist::PlayNext},
      {Kind::PlayPrevious, &tl::SdlPlaylist::PlayPrevious},
      {Kind::PlaylistNextRow, &tl::SdlPlaylist::PlayNextRow},

      // The overlay panels'.
      {Kind::CycleTimeLabel, &tl::CycleTimeLabel},
      {Kind::ToggleOsdTextSettings, &tl::ToggleOsdTextSettings},
      {Kind::ToggleOsdTextColorPanel, &tl::ToggleOsdTextColorPanel},
      {Kind::ToggleOsdTimeColorPanel, &tl::ToggleOsdTimeColorPanel},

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
      {Kind::FullScreen, &Root::SwitchFullScreen},
      {Kind::Close, &Root::EndProgram},
  };
  // The playback commands' and the media menu's rows are their own tables'.
  static const std::vector<CommandRow> kTable = [] {
    // The rows written above go in first, which keeps them ahead of the appended ones in a lookup
    // and in the listed kinds.
    std::vector<CommandRow> rows(std::begin(kRows), std::end(kRows));
    for (const player_core::PlaybackCommandRow& row : player_core::PlaybackCommands()) {
      // The root's row for Stop is already in. A second one would break the rule of one row a
      // command, though a lookup would still find the root's first.
      if (row.kind != Kind::Stop) rows.push_back({row.kind, row.work});
    }
    // Nothing filters these rows: a kind added there that an earlier part already has would never
    // be reached by a lookup.
    for (const tl::MediaMenuRow& row : tl::MediaMenuCommands()) rows.push_back({row.kind, row.work});
    return rows;
  }();
  // The span points into the static vector, so it stays valid for later callers only as long as
  // nothing adds to or removes from the table.
  return kTable;
}

// The pointer leads into the static table, so a caller may keep it and must not free it. Kinds
// without a row give null, which has to be checked before the work is used.
const CommandRow* FindCommand(Kind kind) {
  for (const CommandRow& row : CommandTable()) {
    if (row.kind == kind) return &row;
  }
  return nullptr;
}

// The cast relies on the variant's alternatives and the enum having the same order: a playlist
// function is the fourth alternative, index 3, which is kPlaylist. A type added to one must be
// added at the same place in the other, or rows are credited to the wrong carrier.
Carrier CarrierOf(const CommandRow& row) { return static_cast<Carrier>(row.work.index()); }

std::vector<Kind> HostMenuCommandKinds() {
  std::vector<Kind> kinds;
  for (const CommandRow& row : CommandTable()) {
    if (std::holds_alternative<RootMenuWork>(row.work)) kinds.push_back(row.kind);
  }
  return kinds;
}

}  // namespace tl::app
