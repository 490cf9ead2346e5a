#include "settings/resume_store.h"

#include <string_view>

#include "settings/ini_file.h"
#include "settings/ini_text.h"
#include "settings/state_paths.h"
#include "settings/unread_files.h"
#include "platform/utf8_codec.h"

namespace player_setup::core {
namespace {

constexpr int64_t kEndMarginMs = 5000;

StoredFile ReadResumeDocument(const player::platform::SettingsServices& services, const State& state,
                              detail::IniDocument& document) {
  return ReadStoredFile(services, state.resume_file, state.alt_resume_file, document, nullptr);
}

bool IsKeyTroubleByte(unsigned char c) {
  return c <= 0x20 || c == 0x7F || c == '%' || c == '=' || c == '#' || c == ';' || c == '[' || c == ']';
}

// A path as its key. Most paths are their own key, as in files written before; one that
// would not read back as itself (it holds "=" or a line break, has white space at an end,
// or begins as a comment, a section or an encoded key does) becomes "%" and the path with
// those bytes percent-encoded, which no path written as itself begins with.
std::string ResumeKey(const std::wstring& media_path) {
  // The path's own bytes, a name that is no UTF-8 included (platform/utf8_codec.h); any other
  // unit as the settings store writes it.
  std::string path = tl::platform::WideToName(media_path);
  if (path.empty()) path = detail::WideToUtf8(media_path);
  const auto byte = [](char c) { return static_cast<unsigned char>(c); };
  const bool plain = !path.empty() && path.find_first_of("=\r\n") == std::string::npos &&
                     byte(path.front()) > 0x20 && byte(path.back()) > 0x20 &&
                     std::string_view("#;[%").find(path.front()) == std::string_view::npos;
  if (plain) return path;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string key = "%";
  for (const char c : path) {
    if (IsKeyTroubleByte(byte(c))) {
      key += '%';
      key += kHex[byte(c) >> 4];
      key += kHex[byte(c) & 15];
    } else {
      key += c;
    }
  }
  return key;
}

}  // namespace

int64_t ClampResumePosition(int64_t position_ms, int64_t duration_ms) {
  int64_t position = position_ms;
  if (duration_ms > kEndMarginMs && position >= duration_ms - kEndMarginMs) {
    position = duration_ms - kEndMarginMs;
  }
  return position < 1 ? 0 : position;
}

void RecordResumePoint(const player::platform::SettingsServices& services, const State& state,
                       const std::wstring& media_path, int64_t position_ms, int64_t duration_ms) {
  detail::IniDocument document;
  // A file that cannot be read is never replaced by this run's entries.
  if (ReadResumeDocument(services, state, document) == StoredFile::Unreadable) return;
  document.write_int64("", ResumeKey(media_path).c_str(),
                       ClampResumePosition(position_ms, duration_ms));
  (void)detail::SaveIniFile(services, state.resume_file[0] ? state.resume_file : nullptr, document);
}

bool LoadResumePosition(const player::platform::SettingsServices& services, const State* state,
                        const wchar_t* media_path, int64_t* position_ms) {
  if (position_ms == nullptr) return false;
  *position_ms = 0;
  if (state == nullptr || media_path == nullptr || media_path[0] == L'\0') return false;
  detail::IniDocument document;
  if (ReadResumeDocument(services, *state, document) == StoredFile::Read) {
    const int64_t stored = document.read_int64("", ResumeKey(media_path).c_str(), 0);
    if (stored > 0) {
      *position_ms = stored;
      return true;
    }
  }
  if (state->auto_resume_file == media_path && state->auto_resume_pos > 0) {
    *position_ms = state->auto_resume_pos;
    return true;
  }
  return false;
}

}  // namespace player_setup::core
