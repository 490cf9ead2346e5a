// What the root does with the file dialogs' answers that the media menu hands it: the
// playlist dialogs (save, add files or folders, several files chosen to open) and the
// dialogs only the root asks for (the snapshot's save dialog, the voice sample), plus the
// choice of another subtitle track than a restored download. Main thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/file_dialog.h"
#include "host/playlist_import_result.h"

namespace tl::app {

struct PlaylistDialogPorts {
  // tl::SdlPlaylist::Save of the working playlist to the chosen file.
  std::function<void(const std::wstring& path)> save;
  // tl::SdlPlaylist::Import (paths, mode, recursive).
  std::function<void(const std::vector<std::string>& paths, tl::PlaylistImportMode mode, bool recursive)> import;
  // tl::platform::RememberSelectedPath.
  std::function<void(const std::string& path)> rememberSelectedPath;
};

// The media menu's playlist-dialog hook: true when the root took the answer; false leaves a
// single chosen file to the media menu (a subtitle for purpose 3, else an open).
bool TakePlaylistDialog(const tl::FileSelection& selection, const PlaylistDialogPorts& ports);

// The dialogs the root asked for itself. The voice-over's sample request waits here for the
// dialog's answer.
class RootDialogs {
 public:
  using VoiceSampleCompletion = std::function<void(const std::wstring& path)>;

  // `saveSnapshot`: Snapshots::SaveTo with the chosen path (UTF-8).
  explicit RootDialogs(std::function<void(const std::string& path)> saveSnapshot);

  // The voice-over's request: an earlier completion still waiting is dropped uncalled; then
  // `openDialog` opens the audio-file dialog (purpose 2).
  void RequestVoiceSample(VoiceSampleCompletion completion, const std::function<void()>& openDialog);
  // The media menu's root-dialog hook (purposes 2 and 9): a chosen snapshot path is saved;
  // the voice sample's completion gets the first chosen path, or an empty one.
  void Take(const tl::FileSelection& selection);

 private:
  std::function<void(const std::string& path)> saveSnapshot_;
  VoiceSampleCompletion voiceSample_;
};

// The media menu's subtitle-track hook: choosing any other track than the downloaded
// subtitle restored for this movie forgets that download (`forget`:
// tl::platform::ForgetDownloadedSubtitle of the current media) and clears
// `restoredSubtitlePath`.
void SubtitleTrackChosen(const std::wstring& chosenPath, std::string& restoredSubtitlePath,
                         const std::function<void()>& forget);

}  // namespace tl::app
