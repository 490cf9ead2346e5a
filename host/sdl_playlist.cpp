/*
 * Joins the playlist rules of the core to the player state, the list panel and the disk. Import
 * hands paths to the worker, and a later Poll applies the finished result to the state before the
 * panel is shown and synced through the opener. Playing forwards goes through the playback
 * services, playing backwards through the file services and the opener. The working playlist is
 * read by a static function that touches no member, and its rows enter the state in
 * ShowWorkingList.
 */
#include "host/sdl_playlist.h"

#include <utility>

#include "core/fmx_action_plan.h"
#include "core/playback_flow_controller.h"
#include "core/player_state.h"
#include "core/playlist_controller.h"
#include "host/playlist_import_apply.h"
#include "host/shared_fmx_ui.h"
#include "host/text_keys.h"
#include "platform/utf8_codec.h"

namespace tl {
namespace {

using Effect = player_core::FmxActionEffectType;

}  // namespace

SdlPlaylist::SdlPlaylist(player_core::PlayerState& state, SharedFmxUi& ui,
                         const player_core::NextFileServices& nextFileServices,
                         FilesystemPlaylistServices::AccessTest accessTest,
                         player_core::PlaylistOpenServices& opener, RadioRowOpener& radio, PlaylistShell& shell)
    : state(state),
      ui(ui),
      opener(opener),
      services(accessTest),
      importWorker(FilesystemPlaylistServices(accessTest)),
      playback(state, nextFileServices, opener, radio, shell) {}

// The members go in reverse order: the playback services with their callbacks, then the
// import worker (which cancels and joins its job), then the file services.
SdlPlaylist::~SdlPlaylist() = default;

bool SdlPlaylist::Import(const std::vector<std::string>& paths, PlaylistImportMode mode, bool recursive) {
  if (paths.empty()) return false;
  std::vector<std::wstring> locations;
  locations.reserve(paths.size());
  // A dropped or chosen name that is no UTF-8 keeps its bytes (platform/utf8_codec.h).
  for (const std::string& path : paths) locations.push_back(tl::platform::NameToWide(path));
  if (importWorker.RequestImport(std::move(locations), recursive, mode)) return true;
  ui.showMessage(ui.Text(text_keys::kPlaylistImportBusy), false);
  return false;
}

bool SdlPlaylist::Poll() {
  PlaylistImportResult result;
  if (!importWorker.Poll(&result)) return false;
  const PlaylistImportApplied applied = ApplyPlaylistImport(state, std::move(result), opener);
  if (applied.message != nullptr) ui.showMessage(ui.Text(*applied.message), false);
  // Without a panel to show, the answer is false whatever applied.replaced says.
  if (!applied.showPanel) return false;
  ui.setVisible(SharedUiPanel::PanelList, true);
  Refresh();
  return applied.replaced;
}

void SdlPlaylist::Refresh() { opener.SyncPlaylist(); }

// The playlist controller works out the new visibility and is given the state for it, while the
// ToggleListPanel effect just flips the panel.
void SdlPlaylist::TogglePanel() {
  const bool visible =
      player_core::PlaylistController::ToggleFilePlaylistPanel(state, ui.visible(SharedUiPanel::PanelList));
  Refresh();
  ui.setVisible(SharedUiPanel::PanelList, visible);
}

bool SdlPlaylist::Effect(const player_core::FmxActionEffect& effect) {
  switch (effect.type) {
    case Effect::RefreshListPanel:
      Refresh();
      return true;
    case Effect::ToggleListPanel:
      ui.setVisible(SharedUiPanel::PanelList, !ui.visible(SharedUiPanel::PanelList));
      Refresh();
      return true;
    case Effect::OpenPlaylistRow:
      // effect.number is the row. The effect counts as handled whether or not the row opens.
      player_core::PlaylistController::OpenFileRow(state, effect.number, true, opener, {});
      return true;
    default:
      return false;
  }
}

void SdlPlaylist::PlayNext() { player_core::PlaybackFlowController::HandleCompletion(state, true, playback); }

void SdlPlaylist::PlayPrevious() {
  const player_core::PlaylistPreviousResult previous = player_core::PlaylistController::FindPrevious(state, services);
  // With no earlier item nothing opens. Otherwise the result of the open goes back to the
  // controller, which completes the step.
  if (previous.found) {
    player_core::PlaylistController::CompletePreviousOpen(state, opener.OpenMedia(previous.path, true, false));
  }
}

void SdlPlaylist::PlayNextRow() { playback.TryPlayNextPlaylistItem(false); }

SdlPlaylist::WorkingList SdlPlaylist::ReadWorkingList(const FilesystemPlaylistServices& services,
                                                      const std::wstring& path) {
  WorkingList list;
  list.path = path;
  list.read = services.LoadWorkingPlaylist(path, &list.rows);
  if (!list.read) list.kept = services.KeepUnloadedPlaylist(path);
  return list;
}

void SdlPlaylist::ShowWorkingList(WorkingList list) {
  if (list.read) {
    // The joined list is built first and then replaces the old one: with A and B read and C added
    // meanwhile, the state ends with A, B, C.
    list.rows.insert(list.rows.end(), state.file_playlist.begin(), state.file_playlist.end());
    state.file_playlist = std::move(list.rows);
  } else if (list.kept) {
    // A kept path equal to the original means that the file was not moved, so from here on MaySave
    // refuses that path.
    if (*list.kept == list.path) unreadKept = list.path;
    ui.showMessage(ui.Text(text_keys::kPlaylistKeptAside) + L"\n" + tl::platform::ShownText(*list.kept), false);
  }
  Refresh();
}

}  // namespace tl
