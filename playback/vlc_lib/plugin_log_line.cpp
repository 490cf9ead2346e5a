#include "playback/vlc_lib/plugin_log_line.h"

#include <cstring>
#include <string_view>

namespace tl::platform {
namespace {

// As much of a message as the scan reads, matching a 2048-byte buffer with its terminator.
constexpr size_t kScannedCharacters = 2047;

struct KnownLine {
  std::string_view text;
  const char* module;  // null: any module (the refusal has no fixed author)
  PluginLogLine line;
};

constexpr KnownLine kKnownLines[] = {
    {"Tolvane verified hardware VideoToolbox", "tolvane_vt_avcodec", PluginLogLine::HardwareVerified},
    {"software decode upload via VLC cvpx converter", "tolvane_cvpx", PluginLogLine::SoftwareUpload},
    {"Tolvane strict Metal: only native VideoToolbox video is allowed", nullptr, PluginLogLine::StrictRefusal},
};

}  // namespace

PluginLogLine ClassifyPluginLogLine(const char* module, const char* format) {
  if (format == nullptr) return PluginLogLine::Other;
  const std::string_view scanned(format, strnlen(format, kScannedCharacters));
  for (const auto& known : kKnownLines) {
    if (scanned.find(known.text) == std::string_view::npos) continue;
    if (known.module != nullptr && (module == nullptr || std::strcmp(module, known.module) != 0)) continue;
    return known.line;
  }
  return PluginLogLine::Other;
}

}  // namespace tl::platform
