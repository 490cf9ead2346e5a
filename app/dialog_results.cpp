#include "app/dialog_results.h"

#include <utility>

#include "platform/utf8_codec.h"

namespace tl::app {
namespace {

using Purpose = tl::FileSelectionPurpose;

std::wstring Wide(const std::string& text) {
  return tl::platform::Utf8ToWide(text, tl::platform::Utf8Policy::Replace());
}

}  // namespace

bool TakePlaylistDialog(const tl::FileSelection& selection, const PlaylistDialogPorts& ports) {
  if (selection.purpose == Purpose::kSavePlaylist) {
    if (!selection.paths.empty()) ports.save(Wide(selection.paths.front()));
    return true;
  }
  for (const std::string& path : selection.paths) ports.rememberSelectedPath(path);
  switch (selection.purpose) {
    case Purpose::kAddPlaylistFiles:
    case Purpose::kImportPlaylist:
    case Purpose::kAddPlaylistFolder:
    case Purpose::kAddPlaylistFolderFlagged:
      ports.import(selection.paths, tl::PlaylistImportMode::Append,
                   selection.purpose == Purpose::kAddPlaylistFolderFlagged);
      return true;
    default:
      if (selection.paths.size() < 2) return false;
      ports.import(selection.paths, tl::PlaylistImportMode::AppendAndPlay, false);
      return true;
  }
}

RootDialogs::RootDialogs(std::function<void(const std::string& path)> saveSnapshot)
    : saveSnapshot_(std::move(saveSnapshot)) {}

void RootDialogs::RequestVoiceSample(VoiceSampleCompletion completion, const std::function<void()>& openDialog) {
  voiceSample_ = std::move(completion);
  openDialog();
}

void RootDialogs::Take(const tl::FileSelection& selection) {
  if (selection.purpose == Purpose::kSaveSnapshot) {
    if (!selection.paths.empty()) saveSnapshot_(selection.paths.front());
    return;
  }
  VoiceSampleCompletion completion = std::exchange(voiceSample_, nullptr);
  if (completion) completion(selection.paths.empty() ? std::wstring() : Wide(selection.paths.front()));
}

void SubtitleTrackChosen(const std::wstring& chosenPath, std::string& restoredSubtitlePath,
                         const std::function<void()>& forget) {
  if (restoredSubtitlePath.empty() || chosenPath == Wide(restoredSubtitlePath)) return;
  forget();
  restoredSubtitlePath.clear();
}

}  // namespace tl::app
