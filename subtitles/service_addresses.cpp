/*
 * Chooses the base address for each subtitle service: a built-in default, or an environment
 * variable's value if that points to this machine. IsLoopbackBase decides whether a value
 * qualifies, and LoopbackBaseOr applies the choice.
 */
#include "subtitles/service_addresses.h"

#include <cstdlib>

namespace player::core::subtitle_services {
namespace {

// Leaves the text unchanged on a mismatch, so alternatives can be tried one after another.
bool StripPrefix(std::string_view* text, std::string_view prefix) {
  if (text->substr(0, prefix.size()) != prefix) return false;
  text->remove_prefix(prefix.size());
  return true;
}

}  // namespace

bool IsLoopbackBase(std::string_view text) {
  if (!StripPrefix(&text, "http://") && !StripPrefix(&text, "https://")) return false;
  if (!StripPrefix(&text, "127.0.0.1") && !StripPrefix(&text, "[::1]")) return false;
  if (StripPrefix(&text, ":")) {
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    if (digits == 0 || digits > 5) return false;
    text.remove_prefix(digits);
  }
  if (text.empty()) return true;
  // Just a path may follow the host and port, so a longer host name that merely begins with the
  // loopback address is refused.
  if (text.front() != '/') return false;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F || c == '?' || c == '#' || c == '@' || c == '\\') return false;
  }
  return true;
}

// Trailing slashes go, so an ending of ":8080/" becomes ":8080". The fallback is returned
// unchanged.
std::string LoopbackBaseOr(const char* value, std::string_view fallback) {
  if (value == nullptr || !IsLoopbackBase(value)) return std::string(fallback);
  std::string base(value);
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

// The environment is read once, at the first call; later changes to the variable have no effect.
const std::string& NapiProjektBase() {
  static const std::string base = LoopbackBaseOr(std::getenv(kNapiProjektBaseVariable), kNapiProjektDefaultBase);
  return base;
}

const std::string& OpenSubtitlesBase() {
  static const std::string base = LoopbackBaseOr(std::getenv(kOpenSubtitlesBaseVariable), kOpenSubtitlesDefaultBase);
  return base;
}

const std::string& OpenSubtitlesRestBase() {
  static const std::string base = LoopbackBaseOr(std::getenv(kOpenSubtitlesRestBaseVariable), kOpenSubtitlesRestDefaultBase);
  return base;
}

const std::string& LinksBase() {
  static const std::string base = LoopbackBaseOr(std::getenv(kLinksBaseVariable), kLinksDefaultBase);
  return base;
}

}  // namespace player::core::subtitle_services
