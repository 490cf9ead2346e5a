/*
 * Tells media addresses from existing files for the code that opens a location. The address test
 * reads only the text, while the file test looks at the disk on a detached thread and waits a
 * limited time, so a stalled mount cannot hold the caller. Normalizing hands the text back
 * unchanged.
 */
#include "host/filesystem_url_host.h"

#include <exception>
#include <filesystem>
#include <future>
#include <string>
#include <system_error>

#include "core/utf8_path.h"
#include "platform/detached_work.h"
#include "platform/strict_utf8.h"

namespace tl {
namespace {

bool AsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
bool AsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace

bool FilesystemUrlHost::IsMediaLocationUri(std::wstring_view text) const {
  if (text.size() < 3) return false;
  const size_t separator = text.find(L"://");
  if (separator == std::wstring_view::npos || separator == 0 || !AsciiLetter(text[0])) return false;
  for (size_t i = 1; i < separator; ++i) {
    const wchar_t c = text[i];
    if (!AsciiLetter(c) && !AsciiDigit(c) && c != L'+' && c != L'-' && c != L'.') return false;
  }
  return true;
}

bool FilesystemUrlHost::IsExistingFile(std::wstring_view path) const {
  try {
    const std::string utf8 = vlc_lib::platform::WideToUtf8(std::wstring(path));
    if (utf8.empty()) return false;
    // The path is captured by value because the look may go on after this call has stopped
    // waiting.
    std::future<bool> look = tl::platform::TryRunDetached([utf8] {
      std::error_code error;
      const std::filesystem::file_status status = std::filesystem::status(player_core::PathFromUtf8(utf8), error);
      return !error && std::filesystem::is_regular_file(status);
    });
    // Not looked at in time, or no thread to look on: opened as a file, whose open tells a wait.
    if (!look.valid() || look.wait_for(kFileLookWait) != std::future_status::ready) return true;
    return look.get();
  } catch (const std::exception&) {
    return false;  // allocation failures: no file as far as opening goes
  }
}

bool FilesystemUrlHost::NormalizeMediaLocation(std::wstring_view text, std::wstring* out) const {
  if (out == nullptr) return false;
  out->assign(text);
  return true;
}

}  // namespace tl
