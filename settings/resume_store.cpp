#include "settings/resume_store.h"

#include "settings/ini_file.h"
#include "settings/ini_text.h"
#include "settings/state_paths.h"

namespace player_setup::core {
namespace {

constexpr int64_t kEndMarginMs = 5000;

bool ReadResumeDocument(const player::platform::SettingsServices& services, const State& state,
                        detail::IniDocument& document) {
  wchar_t path[kSettingsPathCapacity];
  return ResolveExistingPath(services, state.resume_file, state.alt_resume_file, path,
                             kSettingsPathCapacity) &&
         detail::LoadIniFile(services, path, &document);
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
  if (!ReadResumeDocument(services, state, document)) document.clear();
  document.write_int64("", detail::WideToUtf8(media_path).c_str(),
                       ClampResumePosition(position_ms, duration_ms));
  (void)detail::SaveIniFile(services, state.resume_file[0] ? state.resume_file : nullptr, document);
}

bool LoadResumePosition(const player::platform::SettingsServices& services, const State* state,
                        const wchar_t* media_path, int64_t* position_ms) {
  if (position_ms == nullptr) return false;
  *position_ms = 0;
  if (state == nullptr || media_path == nullptr || media_path[0] == L'\0') return false;
  detail::IniDocument document;
  if (ReadResumeDocument(services, *state, document)) {
    const int64_t stored = document.read_int64("", detail::WideToUtf8(media_path).c_str(), 0);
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
