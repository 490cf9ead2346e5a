/*
 * Starts another copy of the program and carries the outcome back through a shared, mutex-guarded
 * result. The launch's completion writes it, and TakeLaunchError later empties the error from it.
 */
#include "app/new_instance.h"

#include <utility>

namespace tl::app {

std::vector<std::string> NewInstanceArguments(const std::string& assetsFolder, const std::string& mediaPath,
                                              const std::string& configFolder) {
  std::vector<std::string> arguments{"--no-autoresume", "--assets", assetsFolder};
  if (!mediaPath.empty()) {
    arguments.push_back("--media");
    arguments.push_back(mediaPath);
  }
  if (!configFolder.empty()) {
    arguments.push_back("--config-dir");
    arguments.push_back(configFolder);
  }
  return arguments;
}

tl::platform::InstanceCompletion RecordLaunchIn(std::shared_ptr<InstanceResult> result) {
  // The completion owns a share of the result, so it stays valid however late the call comes.
  return [result = std::move(result)](int32_t processId, const std::string& error) {
    std::lock_guard lock(result->mutex);
    // Process id 0 means failure; a success leaves an earlier unread error in place.
    if (processId != 0) {
      ++result->launchCount;
      result->processId = processId;
    } else {
      result->error = error;
    }
  };
}

void OpenInNewInstance(const std::string& mediaPath, const std::string& assetsFolder, const std::string& configFolder,
                       const std::shared_ptr<InstanceResult>& result, InstanceLauncher& launcher) {
  // The returned value is ignored, so the launch goes ahead even when saving failed.
  launcher.SaveSettingsAndResumePoint();
  launcher.launch(NewInstanceArguments(assetsFolder, mediaPath, configFolder), RecordLaunchIn(result));
}

std::string TakeLaunchError(InstanceResult& result) {
  std::lock_guard lock(result.mutex);
  return std::exchange(result.error, std::string());
}

}  // namespace tl::app
