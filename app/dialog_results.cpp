/*
 * Sorts a file dialog's answer by its purpose and turns the chosen UTF-8 paths into calls on the
 * ports. TakePlaylistDialog answers false when the caller must still handle the selection, while
 * RootDialogs holds one completion between RequestVoiceSample and Take.
 */
#include "app/dialog_results.h"

#include <utility>

#include "core/playlist_documents.h"
#include "platform/utf8_codec.h"

namespace tl::app {
namespace {

using Purpose = tl::FileSelectionPurpose;

std::wstring Wide(const std::string& text) {
  return tl::platform::Utf8ToWide(text, tl::platform::Utf8Policy::Replace());
}

}  // namespace

std::string PlaylistSavePath(const std::string& chosen) {
  // The reader's own test, so whatever is written under the name is read back as PLS.
  return player_core::HasLocationExtension(Wide(chosen), L".pls") ? chosen : chosen + ".pls";
}

bool TakePlaylistDialog(const tl::FileSelection& selection, PlaylistDialogPorts& ports) {
  if (selection.purpose == Purpose::kSavePlaylist) {
    // A save answered with no path writes nothing but still counts as taken.
    if (!selection.paths.empty()) ports.save(Wide(PlaylistSavePath(selection.paths.front())));
    return true;
  }
  // Comes before the count below, so a single file left to the caller is remembered too.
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

RootDialogs::RootDialogs(RootDialogPorts& ports) : ports_(ports) {}

void RootDialogs::RequestVoiceSample(VoiceSampleCompletion completion) {
  voiceSample_ = std::move(completion);
  ports_.openVoiceSampleDialog();
}

void RootDialogs::Take(const tl::FileSelection& selection) {
  // Returning here leaves a waiting voice sample request in place.
  if (selection.purpose == Purpose::kSaveSnapshot) {
    if (!selection.paths.empty()) ports_.saveSnapshot(selection.paths.front());
    return;
  }
  // Emptied before the call, so a completion that requests another sample does not lose its new
  // request.
  VoiceSampleCompletion completion = std::exchange(voiceSample_, nullptr);
  if (completion) completion(selection.paths.empty() ? std::wstring() : Wide(selection.paths.front()));
}

bool SubtitleTrackChosen(const std::wstring& chosenPath, std::string& restoredSubtitlePath) {
  // With nothing restored, or the restored file chosen again, the path stays as it is.
  if (restoredSubtitlePath.empty() || chosenPath == Wide(restoredSubtitlePath)) return false;
  restoredSubtitlePath.clear();
  return true;
}

}  // namespace tl::app
