// What the end-of-media chain needs to find and open media and to refresh the panels
// (implemented by tl::PlaybackServices), and what a look for the next file that the chain hands
// away carries. Borrowed for one call; main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/after_playback_action.h"
#include "core/next_file_controller.h"

namespace player_core {

// The steps of the end-of-media chain, in their order. How a media ended decides which of them
// may run after it; a natural end runs them all.
struct CompletionSteps {
  bool countdown = true;              // the after-playback countdown, when an action is chosen
  bool single_repeat = true;
  bool next_episode_and_part = true;
  bool next_playlist_row = true;
  bool next_folder_file = true;       // when the settings ask for it
  bool first_frame_paused = true;     // the last resort: nothing else to play
};

// A look on the disk for what plays next, and where the chain that asked for it stands.
struct NextFileLook {
  enum class Stage : int32_t {
    kEpisodeOrPart,  // the next episode, else the next numbered part
    kFolderFile,     // the folder's next media file
  };
  Stage stage = Stage::kEpisodeOrPart;
  std::wstring media_path;
  bool user_requested = false;
  CompletionSteps steps;
};

// The chain's finds of the next file, each a look on the disk.
class NextFileFinder {
 public:
  virtual ~NextFileFinder() = default;
  virtual NextFileSelection FindNextEpisode(const std::wstring& media_path) = 0;
  virtual NextFileSelection FindNextNumberedPart(const std::wstring& media_path) = 0;
  virtual NextFileSelection FindNextDirectoryFile(const std::wstring& media_path) = 0;
};

// The finds of the next-file search over `services` (NextFileController); any thread, with
// services that are.
class NextFileSearch final : public NextFileFinder {
 public:
  explicit NextFileSearch(const NextFileServices& services) : services_(services) {}
  NextFileSelection FindNextEpisode(const std::wstring& media_path) override {
    return NextFileController::FindNextEpisode(services_, media_path);
  }
  NextFileSelection FindNextNumberedPart(const std::wstring& media_path) override {
    return NextFileController::FindNextNumberedPart(services_, media_path);
  }
  NextFileSelection FindNextDirectoryFile(const std::wstring& media_path) override {
    return NextFileController::FindNextDirectoryFile(services_, media_path);
  }

 private:
  const NextFileServices& services_;
};

class PlaybackFlowServices : public NextFileFinder {
 public:
  ~PlaybackFlowServices() override = default;

  // The millisecond tick clock.
  virtual uint64_t MonotonicTimeMs() const = 0;
  // Repeat of the current media is on.
  virtual bool IsSingleRepeatEnabled() const = 0;
  // Plays the current media again from its start; true when it did.
  virtual bool RestartCurrentMedia() = 0;
  // Takes `look` off the chain: true when it did, and the chain ends there; whoever took it
  // goes on with PlaybackFlowController::ContinueCompletion and what the look found, on this
  // thread. False: the chain looks itself, through the finds, at once.
  virtual bool LookApart(const NextFileLook&) { return false; }
  // Opens the next row of the file playlist; true when it did. `from_chain` is true
  // when the end-of-media chain asks.
  virtual bool TryPlayNextPlaylistItem(bool from_chain) = 0;
  // Opens the found file; true on success.
  virtual bool OpenMedia(const std::wstring& path) = 0;
  // Announces the file that was opened.
  virtual void ShowNextFileMessage(const NextFileSelection& selection) = 0;
  // The natural end with nothing to play: the first frame, paused.
  virtual void ShowFirstFrameAndPause() = 0;
  virtual void RefreshPlayback() = 0;
  // Reports the start of a countdown.
  virtual void HandleCountdownUpdate(const AfterPlaybackCountdownUpdate& update) = 0;
};

}  // namespace player_core
