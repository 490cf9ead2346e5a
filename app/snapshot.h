// The snapshot of the current video frame (menu command and F12): beside the media under the
// next free "_snapshot" name when "SnapShotDest" is on, else where the user chooses in the
// save dialog. The dialog's answer counts only for the media it was asked for. Main thread.
#pragma once

#include <filesystem>
#include <string>

#include "app/root_feedback.h"

namespace player_core {
struct PlayerState;
}

namespace tl::app {

// The file a snapshot chosen as `chosen` is written to: a ".jpg" or ".jpeg" name in any
// case stays as chosen; any other extension becomes ".jpg" (added when there is none), and
// when that name is already taken by another file the first free "<stem>N.jpg" (N from 1)
// is used, so no file the user did not choose is replaced. Empty when no name is free.
std::filesystem::path SnapshotTargetPath(const std::filesystem::path& chosen);

class SnapshotPorts {
 public:
  virtual ~SnapshotPorts() = default;

  // A current player exists and has imported at least one video frame.
  virtual bool hasFrame() = 0;
  // tl::platform::MetalPlayback::saveSnapshotJpeg on the main window's backend.
  virtual bool saveJpeg(const std::string& pathUtf8) = 0;
  // Opens the media menu's save dialog (purpose 9) on the main window at the default path.
  virtual void askPath(const std::string& defaultPathUtf8) = 0;
  // The user's desktop folder; empty when there is none.
  virtual std::string desktopFolder() = 0;
};

class Snapshots {
 public:
  // Every reference outlives the snapshots.
  Snapshots(player_core::PlayerState& state, SnapshotPorts& ports, RootFeedback& feedback);

  // `mediaPath` is the current media's UTF-8 path. Nothing happens without a frame or for a
  // media without video.
  void Take(const std::string& mediaPath);
  // The save dialog's answer, or the automatic name: only for the media the snapshot was
  // taken of, and only while it still shows a frame. Reports ready or failed in the status.
  void SaveTo(const std::string& chosenPath, const std::string& mediaPath);

 private:
  bool HasPicture() const;

  player_core::PlayerState& state_;
  SnapshotPorts& ports_;
  RootFeedback& feedback_;
  std::string snapshotMediaPath_;  // of the last snapshot request
};

}  // namespace tl::app
