/*
 * Supplies the Linux-specific answers of a voice-over job's platform: how much memory is available
 * and how text in a legacy encoding becomes wide text. The memory query reads the kernel's text
 * and leaves parsing to a free function that works on any string. Decoding tries UTF-8 first and
 * turns to Windows-1250 through iconv when that yields nothing.
 */
#include "lector/posix_lector_worker.h"

#include <iconv.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string_view>

#include "platform/strict_utf8.h"
#include "platform/utf8_codec.h"

namespace tl {
namespace {

// Windows-1250 to UTF-8; nullopt for a byte the code page leaves undefined.
std::optional<std::string> Cp1250ToUtf8(const std::vector<uint8_t>& bytes) {
  iconv_t cd = iconv_open("UTF-8", "CP1250");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // One Windows-1250 byte becomes at most three UTF-8 bytes, as the euro sign does, so the output
  // cannot run out of room.
  std::string out(bytes.size() * 3 + 4, '\0');
  char* in_ptr = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
  size_t in_left = bytes.size();
  char* out_ptr = out.data();
  size_t out_left = out.size();
  const size_t rc = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(cd);
  // A partly converted text is rejected as a whole instead of being returned cut short.
  if (rc == static_cast<size_t>(-1) || in_left != 0) return std::nullopt;
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace

PosixLectorWorker::PosixLectorWorker(player_core::RozoziZIController& controller, Wake wake, Confirm confirm,
                                     player::platform::PosixTempScope& temp_scope, Http http,
                                     std::wstring module_dir)
    : PosixRozoziZIWorkerPlatform(controller, std::move(wake), std::move(confirm), temp_scope, std::move(http)),
      module_dir_(std::move(module_dir)) {}

// Finds the line starting with the key, skips blanks and reads decimal digits as KiB.
// "MemAvailable:   2048 kB" gives 2097152; the unit after the digits is not examined.
std::optional<uint64_t> MemAvailableBytes(std::string_view meminfo) {
  constexpr std::string_view kKey = "MemAvailable:";
  size_t at = 0;
  while (at < meminfo.size()) {
    const size_t end = std::min(meminfo.find('\n', at), meminfo.size());
    std::string_view line = meminfo.substr(at, end - at);
    // On a last line without a newline this lands past the end and stops the loop.
    at = end + 1;
    if (line.substr(0, kKey.size()) != kKey) continue;
    line.remove_prefix(kKey.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    uint64_t kib = 0;
    size_t digits = 0;
    for (; digits < line.size() && line[digits] >= '0' && line[digits] <= '9'; ++digits) {
      const uint64_t digit = static_cast<uint64_t>(line[digits] - '0');
      // Tested before multiplying, because unsigned overflow would wrap silently into a small,
      // plausible figure.
      if (kib > (std::numeric_limits<uint64_t>::max() - digit) / 10) return std::nullopt;
      kib = kib * 10 + digit;
    }
    // The second test protects the multiplication by 1024 in the same way.
    if (digits == 0 || kib > std::numeric_limits<uint64_t>::max() / 1024) return std::nullopt;
    return kib * 1024;
  }
  return std::nullopt;
}

bool PosixLectorWorker::TryGetAvailablePhysicalMemory(uint64_t* out) {
  if (out == nullptr) return false;
  std::ifstream file("/proc/meminfo");
  if (!file) return false;
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const auto bytes = MemAvailableBytes(text);
  if (!bytes) return false;
  *out = *bytes;
  return true;
}

std::string PosixLectorWorker::WideToAnsiBytes(const std::wstring& text) { return vlc_lib::platform::WideToUtf8(text); }

std::wstring PosixLectorWorker::AnsiBytesToWide(const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return {};
  const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Non-empty input that decodes to nothing is taken as not being UTF-8. The order matters:
  // Windows-1250 accepts nearly any byte, so trying it first would garble valid UTF-8.
  std::wstring wide = tl::platform::Utf8ToWide(raw, tl::platform::Utf8Policy::Empty());
  if (!wide.empty()) return wide;
  const auto utf8 = Cp1250ToUtf8(bytes);
  if (!utf8) return {};
  return tl::platform::Utf8ToWide(*utf8, tl::platform::Utf8Policy::Empty());
}

}  // namespace tl
