// The playlist's file and text services on POSIX: the codec and location tests the
// portable playlist code uses, the working playlist file, and the import of files,
// folders and local or web playlist documents into rows. Keeps no mutable state: a copy
// may run on any thread, and its access test is called on the thread that uses the copy.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/playlist_item.h"
#include "core/playlist_services.h"
#include "host/playlist_import_result.h"

namespace tl {

class FilesystemPlaylistServices : public player_core::PlaylistServices, public player_core::PlaylistPathServices {
 public:
  // Decides whether a location whose file-system test failed is still a usable local
  // file; may be empty.
  using AccessTest = std::function<bool(const std::wstring& location)>;

  explicit FilesystemPlaylistServices(AccessTest accessTest = {});
  ~FilesystemPlaylistServices() override;
  FilesystemPlaylistServices(const FilesystemPlaylistServices&) = default;
  FilesystemPlaylistServices& operator=(const FilesystemPlaylistServices&) = default;

  // ---- player_core::PlaylistServices ----
  std::wstring DecodeText(const char* bytes) const override;
  std::string EncodeText(const std::wstring& text) const override;
  bool IsRemote(const std::wstring& location) const override;
  bool IsAbsoluteLocal(const std::wstring& location) const override;
  bool IsLocalFile(const std::wstring& location) const override;
  bool IsExistingLocalFile(const std::wstring& location) const override;
  std::wstring Directory(const std::wstring& location) const override;

  // ---- player_core::PlaylistPathServices ----
  // Exact and case-sensitive, whatever the name says.
  bool PathsEqualInsensitive(const std::wstring& a, const std::wstring& b) const override;
  bool IsNetworkLocation(const std::wstring& location) const override;
  bool IsExistingFile(const std::wstring& location) const override;

  // ---- Files ----
  // Rows of media files, folders (recursive when asked; folders behind symbolic links
  // are never entered) and local or web playlist documents, in order; a document that
  // cannot be read and a file named on its own that is neither a document nor a media
  // file mark the result partial. False for a null
  // result or an empty list, and when `cancelled` (may be empty) answered true: the rows
  // are then cleared. A folder asked to replace the rows is appended and played instead
  // (the result's mode says so). Slow: file system and network; worker threads.
  bool Import(const std::vector<std::wstring>& locations, bool recursive, PlaylistImportResult* result,
              PlaylistImportMode mode, const std::function<bool()>& cancelled) const;
  // Replaces `rows` by the PLS or M3U document at `path` (1 byte to 16 MiB); false, with
  // `rows` as they were, on any failure or for a null `rows`. Unlike an opened document, a
  // row whose local file is missing now is kept: the list is the user's own.
  bool LoadWorkingPlaylist(const std::wstring& path, std::vector<player_core::PlaylistItem>* rows) const;
  // After a failed LoadWorkingPlaylist: a regular file at `path` that holds bytes gave no
  // list (another format, too large, unreadable, no row left), and a save would replace
  // it, so it is moved aside (platform/posix_set_aside.h). Its new name; `path` itself
  // when it could not be moved; none when nothing there needs keeping (no file, an empty
  // one, a folder).
  std::optional<std::wstring> KeepUnloadedPlaylist(const std::wstring& path) const;
  // Writes `rows` as PLS in one step: a reader or a crash sees the old list or the new
  // one whole; a symbolic link is written through and the file's mode kept.
  bool SaveWorkingPlaylist(const std::wstring& path, const std::vector<player_core::PlaylistItem>& rows) const;

 private:
  AccessTest accessTest;
};

}  // namespace tl
