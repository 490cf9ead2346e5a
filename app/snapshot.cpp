/*
 * Picks the file a snapshot goes to, has the ports write it and shows the outcome in the status.
 * Take either names the file beside the media and goes straight on to SaveTo, or asks for a path
 * and returns, leaving SaveTo to the answer. Both rely on snapshotMediaPath_, which Take sets
 * before either road.
 */
#include "app/snapshot.h"

#include <strings.h>

#include <system_error>
#include <utility>

#include "app/text_keys.h"
#include "core/player_state.h"
#include "core/snapshot_paths.h"
#include "core/utf8_path.h"
#include "settings/text_lookup.h"

namespace tl::app {
namespace {

constexpr int kMaxSnapshotNumber = 999999;

bool IsJpegExtension(const std::filesystem::path& path) {
  const std::string extension = path.extension().string();
  return strcasecmp(extension.c_str(), ".jpg") == 0 || strcasecmp(extension.c_str(), ".jpeg") == 0;
}

// Links are not followed, so a dangling link counts as taken. So does a name whose status cannot
// be read: only a clear "not found" makes a name free.
bool Exists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
}

// A comparison that fails, as when one of the files is missing, counts as different files.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace

std::filesystem::path SnapshotTargetPath(const std::filesystem::path& chosen) {
  // The save dialog confirmed this very name, so only a JPEG name is kept as it is; names
  // differ by case on this platform's file systems, so ".JPG" counts as chosen too.
  if (IsJpegExtension(chosen)) return chosen;
  std::filesystem::path rewritten = chosen;
  rewritten.replace_extension(".jpg");
  // With "film.png" chosen this gives "film.jpg"; if another file has that name, "film1.jpg" is
  // tried next, then "film2.jpg".
  if (!Exists(rewritten) || SameFile(rewritten, chosen)) return rewritten;
  const std::filesystem::path stem = rewritten.parent_path() / rewritten.stem();
  for (int number = 1; number <= kMaxSnapshotNumber; ++number) {
    std::filesystem::path candidate = stem;
    candidate += std::to_string(number) + ".jpg";
    if (!Exists(candidate)) return candidate;
  }
  return {};
}

Snapshots::Snapshots(player_core::PlayerState& state, SnapshotPorts& ports, RootFeedback& feedback)
    : state_(state), ports_(ports), feedback_(feedback) {}

bool Snapshots::HasPicture() const { return !state_.audio_only && ports_.hasFrame(); }

void Snapshots::Take(const std::string& mediaPath) {
  if (!HasPicture()) return;
  snapshotMediaPath_ = mediaPath;
  const std::filesystem::path media = player_core::PathFromUtf8(mediaPath);
  if (state_.settings.snapshot_dest) {
    const std::filesystem::path next = player_core::NextSnapshotPath(media);
    if (next.empty()) {
      feedback_.ShowStatus(player_setup::core::Text(&state_.settings, player_core::text_keys::kSnapshotFolderError));
      return;
    }
    SaveTo(player_core::PathToUtf8(next), mediaPath);
    return;
  }
  const std::filesystem::path fallback = player_core::PathFromUtf8(ports_.desktopFolder());
  ports_.askPath(player_core::PathToUtf8(player_core::DefaultSnapshotPath(media, fallback)));
}

void Snapshots::SaveTo(const std::string& chosenPath, const std::string& mediaPath) {
  // The media may have changed, or its frame gone, between the request and the answer, so all of
  // it is checked again.
  if (state_.audio_only || snapshotMediaPath_ != mediaPath || !ports_.hasFrame()) return;
  const std::filesystem::path target = SnapshotTargetPath(player_core::PathFromUtf8(chosenPath));
  // With no free name the target is empty: nothing is written, and the status shows the save
  // error.
  const bool saved = !target.empty() && ports_.saveJpeg(player_core::PathToUtf8(target));
  feedback_.ShowStatus(player_setup::core::Text(&state_.settings,
                                            saved ? text_keys::kSnapshotReady : text_keys::kSnapshotSaveError));
}

}  // namespace tl::app
