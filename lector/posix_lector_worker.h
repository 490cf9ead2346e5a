// The Linux worker platform the voice-over host's factory builds for each job: the POSIX
// platform plus the module folder, free memory from /proc/meminfo and Windows-1250 as
// the legacy encoding behind UTF-8.
#pragma once

#include <optional>
#include <string_view>

#include "lector/posix_rozozi_zi_worker_platform.h"

namespace tl {

class PosixLectorWorker : public player::platform::PosixRozoziZIWorkerPlatform {
 public:
  PosixLectorWorker(player_core::RozoziZIController& controller, Wake wake, Confirm confirm,
                    player::platform::PosixTempScope& temp_scope, Http http, std::wstring module_dir);

  // MemAvailable of /proc/meminfo, bytes.
  bool TryGetAvailablePhysicalMemory(uint64_t* out) override;
  std::wstring ModuleDir() override { return module_dir_; }
  // Strict UTF-8.
  std::string WideToAnsiBytes(const std::wstring& text) override;
  // UTF-8, else Windows-1250 (iconv "CP1250"), else empty.
  std::wstring AnsiBytesToWide(const std::vector<uint8_t>& bytes) override;

 private:
  std::wstring module_dir_;
};

// The available-memory figure of a /proc/meminfo text, bytes; nullopt when missing.
std::optional<uint64_t> MemAvailableBytes(std::string_view meminfo);

}  // namespace tl
