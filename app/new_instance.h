// Another running copy of the player: the arguments it is started with, the record its
// launch reports into from the system's thread, and the frame loop's hand-back of a failed
// launch. The copy reads the settings this one saved just before.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/application_instance.h"

namespace tl::app {

// Shared by the root and every launch completion, which may arrive after the root let go.
struct InstanceResult {
  std::mutex mutex;  // guards the fields below: written on the launch's thread
  std::string error;  // UTF-8 text of the last failed launch not yet shown; empty: none
  int32_t launchCount = 0;
  int32_t processId = 0;  // of the last successful launch
};

// "--no-autoresume", "--assets" and the assets folder; then "--media" and the file unless
// it is empty; then "--config-dir" and the settings folder when one was given. UTF-8.
std::vector<std::string> NewInstanceArguments(const std::string& assetsFolder, const std::string& mediaPath,
                                              const std::string& configFolder);

// Keeps the launch's outcome: a process counts, no process keeps the error text (replacing
// an unshown one). Any thread.
tl::platform::InstanceCompletion RecordLaunchIn(std::shared_ptr<InstanceResult> result);

// What a launch needs of the program. Main thread.
class InstanceLauncher {
 public:
  virtual ~InstanceLauncher() = default;

  // The settings and the resume point saved, without a word to the user; false when a save
  // failed.
  virtual bool SaveSettingsAndResumePoint() = 0;
  // tl::platform::OpenApplicationInstance in the program.
  virtual void launch(const std::vector<std::string>& arguments, tl::platform::InstanceCompletion completion) = 0;
};

// Saves first (the new copy reads the settings), then starts the copy with the arguments.
// Main thread.
void OpenInNewInstance(const std::string& mediaPath, const std::string& assetsFolder, const std::string& configFolder,
                       const std::shared_ptr<InstanceResult>& result, InstanceLauncher& launcher);

// Frame loop: a failed launch's text, taken out (empty when there is none to show).
std::string TakeLaunchError(InstanceResult& result);

}  // namespace tl::app
