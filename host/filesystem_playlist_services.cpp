/*
 * Answers the playlist code's questions about text and locations on a POSIX file system, and moves
 * whole playlists between documents and rows. The local file tests go through PathOf, so a
 * location without a strict UTF-8 path counts as no file. Import sorts each location into web
 * document, local document, media file or folder and gathers the rows in the caller's result. The
 * working list has its own cycle: load it, set the file aside if that failed, and only then save,
 * since a save replaces what is there.
 */
#include "host/filesystem_playlist_services.h"

#include <sys/stat.h>

#include <ctime>
#include <optional>
#include <utility>

#include "core/playlist_documents.h"
#include "core/utf8_path.h"
#include "host/bounded_file_read.h"
#include "host/playlist_folder_listing.h"
#include "host/web_playlist_download.h"
#include "platform/posix_atomic_file.h"
#include "platform/posix_set_aside.h"
#include "platform/strict_path.h"
#include "platform/strict_utf8.h"
#include "platform/utf8_codec.h"
#include "playback/vlc_lib/vlc_lib.h"

namespace tl {
namespace {

// A location as the UTF-8 path the system calls take: nullopt for an empty text, one
// holding a NUL, or one that does not survive the round trip through UTF-8.
std::optional<std::string> PathOf(const std::wstring& location) {
  return player::platform::StrictPathToUtf8(location);
}

player_core::PlaylistItem MediaRow(const std::wstring& location) {
  player_core::PlaylistItem row;
  row.title = player_core::PlaylistTitleForLocation(location);
  row.location = location;
  return row;
}

// Moves the rows to the end in their order; the source vector keeps its length but its elements
// are spent.
void Append(std::vector<player_core::PlaylistItem>& to, std::vector<player_core::PlaylistItem>&& rows) {
  to.insert(to.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
}

// The working playlist is the user's own list, not a document opened now: a row whose file is
// not there at start (a drive not mounted yet) stays in it, and fails only when played. What
// is there but is no file (a folder, a device) is still left out.
class WorkingListServices final : public player_core::PlaylistServices {
 public:
  explicit WorkingListServices(const player_core::PlaylistServices& files) : files(files) {}

  std::wstring DecodeText(const char* bytes) const override { return files.DecodeText(bytes); }
  std::string EncodeText(const std::wstring& text) const override { return files.EncodeText(text); }
  bool IsRemote(const std::wstring& location) const override { return files.IsRemote(location); }
  bool IsAbsoluteLocal(const std::wstring& location) const override { return files.IsAbsoluteLocal(location); }
  bool IsLocalFile(const std::wstring& location) const override {
    // A regular file, or one the access test accepts, passes at once. Otherwise the location must
    // be absolute and its stat must fail: /mnt/disk/a.mkv passes while the drive is not mounted,
    // but an existing folder /mnt/disk has a stat that succeeds and is refused. Any stat failure
    // counts, a folder that may not be searched included.
    if (files.IsLocalFile(location)) return true;
    const std::optional<std::string> path = PathOf(location);
    struct stat st {};
    return path && files.IsAbsoluteLocal(location) && stat(path->c_str(), &st) != 0;
  }
  // Stays strict: a caller that needs the file to be there now does not get the leniency of
  // IsLocalFile.
  bool IsExistingLocalFile(const std::wstring& location) const override { return files.IsExistingLocalFile(location); }
  std::wstring Directory(const std::wstring& location) const override { return files.Directory(location); }

 private:
  // Borrowed, so the wrapped services must outlive this object.
  const player_core::PlaylistServices& files;
};

}  // namespace

FilesystemPlaylistServices::FilesystemPlaylistServices(AccessTest accessTest) : accessTest(std::move(accessTest)) {}

FilesystemPlaylistServices::~FilesystemPlaylistServices() = default;

std::wstring FilesystemPlaylistServices::DecodeText(const char* bytes) const {
  if (bytes == nullptr) return std::wstring();
  return vlc_lib::platform::Utf8ToWide(bytes);
}

std::string FilesystemPlaylistServices::EncodeText(const std::wstring& text) const {
  return vlc_lib::platform::WideToUtf8(text);
}

bool FilesystemPlaylistServices::IsRemote(const std::wstring& location) const {
  return vlc_lib::IsMediaLocationUri(location);
}

// Judges the text alone, without touching the disk: /a/b.mkv passes and a/b.mkv does not, whether
// or not either exists.
bool FilesystemPlaylistServices::IsAbsoluteLocal(const std::wstring& location) const {
  const std::optional<std::string> path = PathOf(location);
  return path && player_core::PathFromUtf8(*path).has_root_directory();
}

bool FilesystemPlaylistServices::IsLocalFile(const std::wstring& location) const {
  const std::optional<std::string> path = PathOf(location);
  if (!path) return false;
  struct stat st {};
  // When stat succeeds its answer is final, and a folder is refused without asking the access
  // test. That test is consulted only when stat fails. Because stat follows symbolic links, a link
  // to a regular file counts as one.
  if (stat(path->c_str(), &st) == 0) return S_ISREG(st.st_mode);
  return accessTest ? accessTest(location) : false;
}

// Unlike IsLocalFile, never falls back on the access test.
bool FilesystemPlaylistServices::IsExistingLocalFile(const std::wstring& location) const {
  const std::optional<std::string> path = PathOf(location);
  struct stat st {};
  return path && stat(path->c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::wstring FilesystemPlaylistServices::Directory(const std::wstring& location) const {
  const std::optional<std::string> path = PathOf(location);
  if (!path) return std::wstring();
  // The result ends in one slash, so a file name can be appended directly: /music/a.mp3 gives
  // /music/, and /a.mp3 gives /, which already ends in one. A bare a.mp3 has no parent and gives
  // an empty text.
  std::string parent = player_core::PathToUtf8(player_core::PathFromUtf8(*path).parent_path());
  if (parent.empty()) return std::wstring();
  if (parent.back() != '/') parent += '/';
  return tl::platform::NameToWide(parent);
}

bool FilesystemPlaylistServices::PathsEqualInsensitive(const std::wstring& a, const std::wstring& b) const {
  return a == b;
}

bool FilesystemPlaylistServices::IsNetworkLocation(const std::wstring& location) const {
  return vlc_lib::IsMediaLocationUri(location);
}

bool FilesystemPlaylistServices::IsExistingFile(const std::wstring& location) const {
  return IsLocalFile(location);
}

bool FilesystemPlaylistServices::Import(const std::vector<std::wstring>& locations, bool recursive,
                                        PlaylistImportResult* result, PlaylistImportMode mode,
                                        const std::function<bool()>& cancelled) const {
  // Comes before the reset below, so a refused call leaves the caller's result untouched.
  if (result == nullptr || locations.empty()) return false;
  *result = PlaylistImportResult();
  result->mode = mode;
  // Only a lone location outside Append mode is recorded as the source; with two or more the field
  // stays as the reset left it.
  if (mode != PlaylistImportMode::Append && locations.size() == 1) result->source = locations.front();
  // Drops the rows gathered so far, those of earlier locations included; the mode, source and
  // partial flag stay as they are.
  const auto stop = [&] {
    result->items.clear();
    return false;
  };
  const auto is_cancelled = [&] { return cancelled && cancelled(); };

  for (const std::wstring& location : locations) {
    if (is_cancelled()) return stop();
    // Tested before any path work, because an address with a scheme is not a name to look up on
    // the disk.
    if (vlc_lib::IsMediaLocationUri(location)) {
      // A single stream address is opened, never added by an import.
      if (!player_core::IsPlaylistDocumentPath(location)) continue;
      std::vector<uint8_t> bytes;
      std::vector<player_core::PlaylistItem> rows;
      // All three must hold. A web document that parses to no rows counts as failed, whereas a
      // local one that parses to no rows adds nothing and leaves the partial flag alone.
      if (DownloadWebPlaylist(location, cancelled, &bytes) &&
          player_core::ParsePlaylistBytes(*this, location, bytes, &rows) && !rows.empty()) {
        Append(result->items, std::move(rows));
        continue;
      }
      // A cancelled download also ends up here, so this is asked before the failure is put down to
      // the document.
      if (is_cancelled()) return stop();
      result->partial = true;
      continue;
    }

    const std::optional<std::string> path = PathOf(location);
    struct stat st {};
    if (!path || stat(path->c_str(), &st) != 0) continue;
    if (S_ISREG(st.st_mode)) {
      if (player_core::IsPlaylistDocumentPath(location)) {
        std::vector<uint8_t> bytes;
        std::vector<player_core::PlaylistItem> rows;
        if (ReadWholeListFile(location, &bytes) && player_core::ParsePlaylistBytes(*this, location, bytes, &rows))
          Append(result->items, std::move(rows));
        else
          result->partial = true;
      } else if (player_core::IsSupportedPlaylistMediaPath(location)) {
        // Accepted by its name; the file itself is not opened here.
        result->items.push_back(MediaRow(location));
      } else {
        // Named on its own, so asked for: a list saved without its extension, say. It can
        // be read as nothing, and the user is told (a folder's other files stay quiet).
        result->partial = true;
      }
    } else if (S_ISDIR(st.st_mode)) {
      // A folder named like a list, dropped alone, replaces nothing: its files are appended and
      // played as any folder's.
      if (mode == PlaylistImportMode::Replace) result->mode = PlaylistImportMode::AppendAndPlay;
      // A false answer ends the whole import and discards the rows of earlier locations too, not
      // just this folder's.
      if (!ListPlaylistFolder(*path, recursive, result->items, cancelled)) return stop();
    }
  }
  // Catches a cancel that came during the last location, which the check at the top of the loop
  // would not see.
  if (is_cancelled()) return stop();
  return true;
}

bool FilesystemPlaylistServices::LoadWorkingPlaylist(const std::wstring& path,
                                                     std::vector<player_core::PlaylistItem>* rows) const {
  if (rows == nullptr || !PathOf(path)) return false;
  std::vector<uint8_t> bytes;
  std::vector<player_core::PlaylistItem> parsed;
  // Both steps fill locals, and `rows` is assigned only after both succeed, which is how a failure
  // leaves the caller's list alone. The wrapper is a temporary that lasts for this one parse.
  if (!ReadWholeListFile(path, &bytes) ||
      !player_core::ParsePlaylistBytes(WorkingListServices(*this), path, bytes, &parsed))
    return false;
  *rows = std::move(parsed);
  return true;
}

std::optional<std::wstring> FilesystemPlaylistServices::KeepUnloadedPlaylist(const std::wstring& path) const {
  const std::optional<std::string> file = PathOf(path);
  struct stat st {};
  if (!file || stat(file->c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return std::nullopt;
  const std::optional<std::string> moved = player::platform::MoveAside(*file, std::time(nullptr));
  // Getting the old path back tells the caller that the file is still in the way of the next save.
  return moved ? tl::platform::NameToWide(*moved) : path;
}

bool FilesystemPlaylistServices::SaveWorkingPlaylist(const std::wstring& path,
                                                     const std::vector<player_core::PlaylistItem>& rows) const {
  const std::optional<std::string> target = PathOf(path);
  if (!target) return false;
  // The whole document is built in memory before the target is touched.
  const std::vector<uint8_t> bytes = player_core::SerializePlaylist(*this, rows);
  // Written in place, a crash or kill during the shutdown save would lose the whole list.
  return player::platform::WriteDocumentAtomically(
      *target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace tl
