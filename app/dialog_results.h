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

class PlaylistDialogPorts {
 public:
  virtual ~PlaylistDialogPorts() = default;

  // tl::SdlPlaylist::Save of the working playlist to the chosen file.
  virtual void save(const std::wstring& path) = 0;
  // tl::SdlPlaylist::Import (paths, mode, recursive).
  virtual void import(const std::vector<std::string>& paths, tl::PlaylistImportMode mode, bool recursive) = 0;
  // tl::platform::RememberSelectedPath.
  virtual void rememberSelectedPath(const std::string& path) = 0;
};

// The file a playlist saved under the chosen name goes to: the document is PLS, and only a
// name ending in ".pls" (any case) is read back as one, so any other name gets ".pls" added.
std::string PlaylistSavePath(const std::string& chosen);

// The media menu's playlist-dialog hook: true when the root took the answer; false leaves a
// single chosen file to the media menu (a subtitle for purpose 3, else an open).
bool TakePlaylistDialog(const tl::FileSelection& selection, PlaylistDialogPorts& ports);

class RootDialogPorts {
 public:
  virtual ~RootDialogPorts() = default;

  // Snapshots::SaveTo with the chosen path (UTF-8).
  virtual void saveSnapshot(const std::string& path) = 0;
  // Opens the audio-file dialog (purpose 2) for the voice-over's sample.
  virtual void openVoiceSampleDialog() = 0;
};

// The dialogs the root asked for itself. The voice-over's sample request waits here for the
// dialog's answer.
class RootDialogs {
 public:
  // Handed over by the voice-over with each request and kept until the dialog answers.
  using VoiceSampleCompletion = std::function<void(const std::wstring& path)>;

  // `ports` outlives the dialogs.
  explicit RootDialogs(RootDialogPorts& ports);

  // The voice-over's request: an earlier completion still waiting is dropped uncalled; then
  // the audio-file dialog opens.
  void RequestVoiceSample(VoiceSampleCompletion completion);
  // The media menu's root-dialog hook (purposes 2 and 9): a chosen snapshot path is saved;
  // the voice sample's completion gets the first chosen path, or an empty one.
  void Take(const tl::FileSelection& selection);

 private:
  RootDialogPorts& ports_;
  VoiceSampleCompletion voiceSample_;
};

// The media menu's subtitle-track hook: choosing any other track than the downloaded
// subtitle restored for this movie clears `restoredSubtitlePath` and answers true: the caller
// then forgets that download (tl::platform::ForgetDownloadedSubtitle of the current media).
bool SubtitleTrackChosen(const std::wstring& chosenPath, std::string& restoredSubtitlePath);

}  // namespace tl::app
