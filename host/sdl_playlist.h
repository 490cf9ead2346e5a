// tl::SdlPlaylist: the host of the file playlist. Owns the playlist file services, the
// background import worker and the playback services; takes finished imports into the
// player state once per pass, refreshes the list panel from the player state, carries
// out the list panel's effects and reads and writes the working playlist file. One
// instance, a local of the application root; main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/menu_command.h"
#include "host/filesystem_playlist_services.h"
#include "host/playback_services.h"
#include "host/playlist_import_result.h"
#include "host/playlist_import_worker.h"
#include "host/radio_row_opener.h"

namespace player_core {
struct PlayerState;
struct FmxActionEffect;
class NextFileServices;
class PlaylistOpenServices;
}  // namespace player_core

namespace tl {

class SharedFmxUi;

class SdlPlaylist {
 public:
  // All borrowed; they outlive this object. `accessTest` is called on the import thread
  // as well as on the main thread. Rows open and the list panel is written through `opener`;
  // the next item that is a radio row goes to `radio`; `shell` shows the countdown.
  SdlPlaylist(player_core::PlayerState& state, SharedFmxUi& ui, const player_core::NextFileServices& nextFileServices,
              FilesystemPlaylistServices::AccessTest accessTest, player_core::PlaylistOpenServices& opener,
              RadioRowOpener& radio, PlaylistShell& shell);
  // The playback callbacks go first, then the import worker (cancelled and joined).
  ~SdlPlaylist();
  SdlPlaylist(const SdlPlaylist&) = delete;
  SdlPlaylist& operator=(const SdlPlaylist&) = delete;

  // Starts importing UTF-8 paths (invalid ones are skipped). False without a message for
  // an empty list; false with "PlaylistImportBusy" shown while another import runs or
  // waits to be taken.
  bool Import(const std::vector<std::string>& paths, PlaylistImportMode mode, bool recursive);
  // Takes a finished import; true when it replaced the file playlist (the root then saves
  // the working playlist and the settings). Never waits for the import.
  bool Poll();
  // Since when (SDL ticks) an import that plays what it finds has been on its way, until it
  // is taken: the open of a list or a folder waits for it.
  std::optional<uint64_t> OpeningImportSinceMs() const { return importWorker.PlayingSinceMs(); }
  void Refresh();
  void TogglePanel();
  // True when the effect was the playlist host's (and it was carried out).
  bool Effect(const player_core::FmxActionEffect& effect);
  // The playlist's user commands, each a row of the root's command table.
  void PlayNext();
  void PlayPrevious();
  void PlayNextRow();
  // The working playlist is read in two halves, its file off the window's thread. A failed
  // read keeps the rows. A file that held something but gave no list is kept: moved aside,
  // or, when it cannot be moved, never written (MaySave); the message box names where it is.
  // It is written by the application root, on the same disk's line.
  struct WorkingList {
    std::wstring path;
    bool read = false;
    std::vector<player_core::PlaylistItem> rows;
    std::optional<std::wstring> kept;  // where a file that gave no list is kept
  };
  // The disk's half: any thread, with services of its own.
  static WorkingList ReadWorkingList(const FilesystemPlaylistServices& services, const std::wstring& path);
  // The rows read go before any added while they were read.
  void ShowWorkingList(WorkingList list);
  // False for the working playlist that could neither be read nor moved aside.
  bool MaySave(const std::wstring& path) const { return unreadKept.empty() || path != unreadKept; }
  const FilesystemPlaylistServices& Services() const { return services; }

  PlaybackServices& Playback() { return playback; }

 private:
  player_core::PlayerState& state;
  SharedFmxUi& ui;
  player_core::PlaylistOpenServices& opener;
  FilesystemPlaylistServices services;
  PlaylistImportWorker importWorker;
  PlaybackServices playback;
  std::wstring unreadKept;  // a working playlist that could neither be read nor moved aside
};

}  // namespace tl
