// The player's file and folder choosers: one dialog at a time for a numbered purpose that
// fixes its kind, its filters and whether several files may be chosen. The choice arrives
// on the chooser's thread and waits under a mutex until the frame loop polls it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_chooser.h"

struct SDL_Window;

namespace tl {

enum class FileSelectionPurpose : int32_t {
  kOpenVideo = 0,
  kOpenAudio = 1,
  kVoiceSample = 2,
  kOpenSubtitles = 3,
  kAddPlaylistFiles = 4,
  kImportPlaylist = 5,
  kAddPlaylistFolder = 6,
  kAddPlaylistFolderFlagged = 7,
  kSavePlaylist = 8,
  kSaveSnapshot = 9,
};

struct FileSelection {
  FileSelectionPurpose purpose = FileSelectionPurpose::kOpenVideo;
  std::vector<std::string> paths;  // UTF-8, in the chooser's order; empty when cancelled
  std::string error;               // empty unless the dialog failed
};

class FileDialog {
 public:
  // Filter captions, UTF-8.
  struct FilterNames {
    std::string video = "Pliki wideo";
    std::string audio = "Pliki audio";
    std::string subtitles = "Napisy";
    std::string allFiles = "Wszystkie pliki";
    std::string playlists = "Listy odtwarzania";
    std::string plsList = "Lista PLS";
  };

  // Shared by the dialog and its open request, so a late completion finds it.
  struct State {
    std::mutex mutex;  // guards the fields below: written on the chooser's thread
    bool pending = false;
    std::optional<FileSelection> result;  // the newest finished dialog not yet polled
  };

  // Shows a chooser; the completion runs once, on any thread.
  using Launcher = std::function<void(const player::platform::FileChooserRequest&,
                                      player::platform::FileChooserCompletion)>;

  // The desktop's chooser (portal, else zenity, else a failed selection), or the given one;
  // an empty one throws std::invalid_argument.
  FileDialog();
  explicit FileDialog(Launcher launcher);

  // Starts a dialog over `parent` (may be null) and returns at once; dropped silently while
  // one is open. The default location counts only when not empty and without "://".
  void Open(SDL_Window* parent, FileSelectionPurpose purpose, const std::string& defaultLocation);
  // The finished dialog's selection, once. Main thread; never blocks on a dialog.
  std::optional<FileSelection> Poll();
  bool Pending() const;

  // The request the purpose gives, with these captions (the dialog's own rules, for tests).
  static player::platform::FileChooserRequest RequestFor(FileSelectionPurpose purpose, const FilterNames& names,
                                                         const std::string& defaultLocation);

  std::shared_ptr<State> state = std::make_shared<State>();
  // Captions as each dialog opens; the built-in ones when empty.
  std::function<FilterNames()> filterNames;

 private:
  Launcher launcher_;
};

}  // namespace tl
