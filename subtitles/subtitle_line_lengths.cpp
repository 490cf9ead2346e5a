#include "subtitles/subtitle_line_lengths.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/read_file.h"

namespace player::core::subtitle_services {

bool SubtitleLinesFitTheLibrary(const std::wstring& path) {
  const std::unique_ptr<player::platform::ReadFile> file = player::platform::OpenSharedDiskFile(path);
  player::platform::FileIdentity identity;
  if (!file || !file->Identity(identity)) return true;
  const uint64_t size = identity.size > 0 ? static_cast<uint64_t>(identity.size) : 0;
  size_t left = static_cast<size_t>(std::min<uint64_t>(size, kLineScanBytes));
  std::vector<char> chunk(64 * 1024);
  size_t line = 0;
  while (left > 0) {
    const size_t length = std::min(left, chunk.size());
    if (!file->ReadExact(chunk.data(), length)) return true;
    left -= length;
    for (size_t i = 0; i < length; ++i) {
      if (chunk[i] == '\n' || chunk[i] == '\r') {
        line = 0;
      } else if (++line >= kLibraryLineLimitBytes) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace player::core::subtitle_services
