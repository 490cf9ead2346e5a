#include "playback/vlc_lib/plugin_log_line.h"

#include <cstring>
#include <string_view>

#include "libvlc-additions/tolvane_log_lines.h"

namespace tl::platform {
namespace {

// As much of a message as the scan reads, matching a 2048-byte buffer with its terminator.
constexpr size_t kScannedCharacters = 2047;

struct KnownLine {
  std::string_view text;
  std::string_view module;  // empty: any module (the refusal has no fixed author)
  PluginLogLine line;
};

constexpr KnownLine kKnownLines[] = {
    {kHardwareVerifiedLogText, kDecoderModuleName, PluginLogLine::HardwareVerified},
    {kSoftwareUploadLogText, kOutputModuleName, PluginLogLine::SoftwareUpload},
    {kStrictRefusalLogText, {}, PluginLogLine::StrictRefusal},
};

}  // namespace

PluginLogLine ClassifyPluginLogLine(const char* module, const char* format) {
  if (format == nullptr) return PluginLogLine::Other;
  return ClassifyPluginLogLine(module != nullptr ? std::string_view(module) : std::string_view(),
                               std::string_view(format, strnlen(format, kScannedCharacters)));
}

PluginLogLine ClassifyPluginLogLine(std::string_view module, std::string_view format) {
  for (const auto& known : kKnownLines) {
    if (format.find(known.text) == std::string_view::npos) continue;
    if (!known.module.empty() && module != known.module) continue;
    return known.line;
  }
  return PluginLogLine::Other;
}

}  // namespace tl::platform
