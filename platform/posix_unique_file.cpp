/*
 * Creates an empty file whose random part sits between a given stem and suffix, and hands back its
 * name.
 */
#include "platform/posix_unique_file.h"

#include <stdlib.h>
#include <unistd.h>

#include <vector>

#include "platform/strict_path.h"
#include "platform/strict_utf8.h"

namespace player::platform {

std::wstring CreateUniqueFile(const std::wstring& stem, const std::wstring& suffix) {
  const auto utf8_stem = StrictPathToUtf8(stem);
  // A line feed stands for a suffix that failed to convert, since an empty suffix is valid.
  const std::string utf8_suffix = suffix.empty() ? std::string() : StrictPathToUtf8(suffix).value_or("\n");
  if (!utf8_stem || utf8_suffix == "\n") return {};
  // mkstemps finds the six X's by the suffix's length in bytes, 4 for ".wav".
  std::string pattern = *utf8_stem + "XXXXXX" + utf8_suffix;
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkstemps creates with mode 0600 and O_EXCL.
  const int fd = mkstemps(buffer.data(), static_cast<int>(utf8_suffix.size()));
  if (fd < 0) return {};
  close(fd);
  return vlc_lib::platform::Utf8ToWide(buffer.data());
}

}  // namespace player::platform
