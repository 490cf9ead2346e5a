/*
 * Converts subtitle text to UTF-8 through iconv, and has two name tests: one on a file's
 * extension, one on a code page's name. A conversion opens its own converter and closes it on
 * return, so calls share no state.
 */
#include "modules/tolvane_vt_avcodec/subtitle_text/code_page_text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <iconv.h>


namespace tl::vlc_plugins {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// Closes the converter when it goes.
struct Converter {
  iconv_t handle;
  explicit Converter(const std::string& from) : handle(iconv_open("UTF-8", from.c_str())) {}
  ~Converter() {
    // iconv_open reports failure as -1, which is no descriptor to close.
    if (handle != reinterpret_cast<iconv_t>(-1)) iconv_close(handle);
  }
  // A copy would close the same handle a second time.
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
};

}  // namespace

bool IsUtf8OnlySubtitleName(std::string_view name) {
  // A slash after the last dot means the dot belongs to a directory: "old.ass/film" has no
  // extension.
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || name.find('/', dot) != std::string_view::npos) return false;
  const std::string extension = Lower(name.substr(dot + 1));
  return extension == "ass" || extension == "ssa" || extension == "vtt";
}

bool IsUtf8CodePage(std::string_view codePage) {
  const std::string lower = Lower(codePage);
  return lower.empty() || lower == "utf-8" || lower == "utf8";
}

std::optional<std::string> CodePageTextToUtf8(std::string_view text, const std::string& codePage) {
  Converter converter(codePage);
  if (converter.handle == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  out.reserve(text.size() * 2);
  char buffer[4096];
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  while (inLeft > 0) {
    char* to = buffer;
    size_t toLeft = sizeof buffer;
    const size_t done = iconv(converter.handle, &in, &inLeft, &to, &toLeft);
    // Appended before the result is checked, since iconv may have converted bytes before it
    // stopped.
    out.append(buffer, static_cast<size_t>(to - buffer));
    if (done != static_cast<size_t>(-1)) break;
    // Only the buffer was full: iconv has moved `in` and `inLeft` on, so the next round resumes
    // there.
    if (errno == E2BIG) continue;
    // A byte the page leaves undefined (or a sequence cut at the end): shown as SubRip's are.
    out.push_back('?');
    ++in;
    --inLeft;
  }
  return out;
}

}  // namespace tl::vlc_plugins
