// Files a voice-over job made for itself, removed through its worker platform on every way
// out of the scope unless released. The job's thread only.
#pragma once

#include <string>
#include <vector>

#include "lector/rozozi_zi_worker_platform.h"

namespace player_core {

class TemporaryFilesGuard {
 public:
  TemporaryFilesGuard() = default;
  ~TemporaryFilesGuard() {
    for (const auto& path : paths_) {
      if (!path.empty()) WorkerPlatform().RemoveFile(path);
    }
  }
  TemporaryFilesGuard(const TemporaryFilesGuard&) = delete;
  TemporaryFilesGuard& operator=(const TemporaryFilesGuard&) = delete;

  void Add(const std::wstring& path) { paths_.push_back(path); }
  // The file stays.
  void Release(const std::wstring& path) { std::erase(paths_, path); }

 private:
  std::vector<std::wstring> paths_;
};

}  // namespace player_core
