#include "app/dropped_files.h"

#include <strings.h>

#include <filesystem>

#include "core/playlist_documents.h"
#include "core/utf8_path.h"
#include "platform/utf8_codec.h"
#include "settings/settings_store.h"

namespace tl::app {
namespace {

bool IsSubRipPath(const std::string& path) {
  const std::string extension = player_core::PathFromUtf8(path).extension().string();
  return strcasecmp(extension.c_str(), ".srt") == 0;
}

}  // namespace

void OpenDroppedPath(const std::string& path, bool singleFile, tl::PlaylistImportMode mode,
                     const player_setup::State& settings, tl::platform::AccessToken& subtitleToken,
                     DropTargets& targets) {
  tl::platform::RememberSelectedPath(path);
  // Only the extension is tested, so a name that is no valid UTF-8 is read leniently here.
  const std::wstring location = tl::platform::Utf8ToWide(path, tl::platform::Utf8Policy::Replace());
  if (player_core::IsPlaylistDocumentPath(location)) {
    // Whether it is a folder named like a list is looked at by the import, off the window's
    // thread.
    const bool keep = mode == tl::PlaylistImportMode::Replace || mode == tl::PlaylistImportMode::AppendNewAndPlay;
    targets.import({path}, keep ? mode : tl::PlaylistImportMode::AppendAndPlay, false);
    return;
  }
  if (IsSubRipPath(path)) {
    subtitleToken = tl::platform::RestoreSelectedPath(path);
    targets.QueueSubtitle(path);
    return;
  }
  if (singleFile && targets.hasPlayer() && !player_setup::core::IsSingleInstanceEnabled(&settings)) {
    targets.OpenInNewInstance(path);
    return;
  }
  targets.OpenChosenMedia(path);
}

void OpenDroppedPaths(const std::vector<std::string>& paths, const player_setup::State& settings,
                      tl::platform::AccessToken& subtitleToken, DropTargets& targets) {
  if (paths.size() == 1) {
    OpenDroppedPath(paths.front(), false, tl::PlaylistImportMode::Replace, settings, subtitleToken, targets);
    return;
  }
  // Opened one by one, each file would replace the one before and only the last would stay.
  std::vector<std::string> queued;
  for (const std::string& path : paths) {
    if (IsSubRipPath(path)) {
      OpenDroppedPath(path, false, tl::PlaylistImportMode::AppendAndPlay, settings, subtitleToken, targets);
    } else {
      queued.push_back(path);
    }
  }
  if (queued.size() == 1) {
    OpenDroppedPath(queued.front(), false, tl::PlaylistImportMode::AppendAndPlay, settings, subtitleToken, targets);
  } else if (!queued.empty()) {
    for (const std::string& path : queued) tl::platform::RememberSelectedPath(path);
    targets.import(queued, tl::PlaylistImportMode::AppendAndPlay, false);
  }
}

}  // namespace tl::app
