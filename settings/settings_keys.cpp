#include "settings/settings_keys.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <optional>

#include "platform/file_url.h"
#include "platform/locale_free_number.h"
#include "platform/settings_services.h"
#include "settings/ini_text.h"
#include "settings/language_codes.h"
#include "settings/state_paths.h"

namespace player_setup::core {
namespace {

using detail::IniDocument;

struct BoolKey {
  const char* section;
  const char* key;
  bool State::*member;
};

constexpr BoolKey kBoolKeys[] = {
    {"General", "AutoResume", &State::auto_resume},
    {"General", "OneWindow", &State::one_window},
    {"General", "StopAfterMin", &State::stop_after_min},
    {"General", "FullScreenStart", &State::full_screen_start},
    {"General", "Bright", &State::bright},
    {"General", "ShowPreview", &State::show_preview},
    {"General", "RemoteOn", &State::remote_on},
    {"General", "SnapShotDest", &State::snapshot_dest},
    {"General", "AutoStartNextFile", &State::auto_start_next_file},
    {"General", "repeat1", &State::repeat1},
    {"General", "repeat2", &State::repeat2},
    {"General", "AudioSPDIF", &State::audio_spdif},
    {"General", "AudioHDMIPassthrough", &State::audio_hdmi_passthrough},
    {"Menu", "MVisualPluginOff", &State::visual_plugin_off},
    {"Subtitle", "IQLoadTXT", &State::iq_load_txt},
    {"Subtitle", "CSubOS", &State::sub_os},
    {"Subtitle", "CSubOS2", &State::sub_os2},
    {"Subtitle", "CSubNapisy24Check", &State::sub_napisy24_check},
    {"Subtitle", "CSubNapisy24Upl", &State::sub_napisy24_upload},
    {"Subtitle", "CSubNapiCheck", &State::sub_napi_check},
    {"Subtitle", "CSubNapiKill", &State::sub_napi_kill},
    {"Subtitle", "CSubNapiUpl", &State::sub_napi_upload},
    {"Lector", "cLectorInsertAudioTrack", &State::lector_insert_audio_track},
};

struct IntKey {
  const char* section;
  const char* key;
  int32_t State::*member;
};

// Volume and FontVol carry load rules of their own and follow below.
constexpr IntKey kIntKeys[] = {
    {"General", "SkipBackTime", &State::skip_back_time},
    {"General", "Volume", &State::volume},
    {"General", "ShowPreviewHeight", &State::show_preview_height},
    {"General", "AudioHeadphoneMode", &State::audio_headphone_mode},
    {"Radio", "RadioStation", &State::radio_station},
    {"Radio", "LastUpdate", &State::radio_last_update},
    {"Subtitle", "FontVol", &State::font_vol},
    {"Subtitle", "VerticalPercent", &State::vertical_percent},
    {"Subtitle", "FontShadow", &State::font_shadow},
    {"Lector", "AITrackVolumeDiv", &State::ai_track_volume_div},
};

// Missing text keys either keep the member or empty it.
enum class WhenMissing { KeepCurrent, Empty };

struct TextKey {
  const char* section;
  const char* key;
  std::wstring State::*member;
  WhenMissing missing;
};

constexpr TextKey kTextKeys[] = {
    {"General", "AutoResumeFile", &State::auto_resume_file, WhenMissing::Empty},
    {"General", "SelLang", &State::sel_lang, WhenMissing::KeepCurrent},
    {"General", "FilterAudioOut", &State::audio_out_name, WhenMissing::KeepCurrent},
    {"General", "FilterAudioOutId", &State::audio_out_id, WhenMissing::KeepCurrent},
    {"Menu", "AudioVisualizationEffect", &State::visualization_effect, WhenMissing::KeepCurrent},
    {"Radio", "RadioStationList", &State::radio_station_list, WhenMissing::Empty},
    {"Playlist", "SourceLocation", &State::playlist_source_location, WhenMissing::Empty},
    {"Subtitle", "FontFamily", &State::font_family, WhenMissing::KeepCurrent},
    {"Subtitle", "ESubOSUser", &State::sub_os_user, WhenMissing::Empty},
    {"Subtitle", "ESubOSPass", &State::sub_os_pass, WhenMissing::Empty},
    {"Subtitle", "CSubLang", &State::sub_lang, WhenMissing::Empty},
    {"Subtitle", "OpenSubtitlesApiKey", &State::opensubtitles_api_key, WhenMissing::KeepCurrent},
    {"Lector", "eRozoziZIUserEmail", &State::lector_user_email, WhenMissing::Empty},
    {"Lector", "eRozoziZIUserCode", &State::lector_user_code, WhenMissing::Empty},
    {"Lector", "cLectorLang", &State::lector_lang, WhenMissing::Empty},
};

struct RealKey {
  const char* section;
  const char* key;
  double State::*member;
  const wchar_t* missing;  // the text read when the key is missing
};

constexpr RealKey kPlaylistKeys[] = {
    {"Playlist", "PanelWidthRatio", &State::panel_width_ratio, L"0"},
    {"Playlist", "PanelHeightRatio", &State::panel_height_ratio, L"0"},
};

constexpr RealKey kColorKeys[] = {
    {"ColorControl", "Brightness", &State::brightness, L"0"},
    {"ColorControl", "Contrast", &State::contrast, L"0"},
    {"ColorControl", "Saturation", &State::saturation, L"1"},
};

// What each number may hold, so that a hand-edited or hostile file can neither push a
// value past what its users compute with nor have it written back as it came. Out of
// range, a count is clamped; a choice among a few values falls back to its default.
struct IntRange {
  int32_t State::*member;
  int32_t min;
  int32_t max;
  bool clamp;  // false: outside the range gives `fallback`
  int32_t fallback;
};

constexpr IntRange kIntRanges[] = {
    {&State::skip_back_time, 1, 600, true, 5},
    {&State::show_preview_height, 125, 420, true, 185},
    {&State::audio_headphone_mode, 0, 2, false, 0},
    {&State::radio_station, 0, 9999, true, 0},
    {&State::radio_last_update, 1, 31, false, -1},
    {&State::font_vol, 21, 250, true, 100},  // 20 and below would be scaled again when read back
    {&State::vertical_percent, 0, 100, true, 98},
    {&State::font_shadow, 0, 10, true, 3},
    {&State::ai_track_volume_div, -200, 200, true, 40},
};

struct RealRange {
  double State::*member;
  double min;
  double max;
  double fallback;  // outside the range
};

constexpr RealRange kRealRanges[] = {
    {&State::panel_width_ratio, 0.0, 1.0, 0.0},  // 0 means not set
    {&State::panel_height_ratio, 0.0, 1.0, 0.0},
    {&State::brightness, -8.0, 8.0, 0.0},
    {&State::contrast, -1.0, 1.0, 0.0},
    {&State::saturation, 0.0, 3.0, 1.0},
};

void KeepNumbersInRange(State& state) {
  for (const auto& r : kIntRanges) {
    int32_t& value = state.*r.member;
    if (value >= r.min && value <= r.max) continue;
    value = !r.clamp ? r.fallback : value < r.min ? r.min : r.max;
  }
  for (const auto& r : kRealRanges) {
    double& value = state.*r.member;
    if (!(value >= r.min && value <= r.max)) value = r.fallback;
  }
  if (state.auto_resume_pos < 0) state.auto_resume_pos = 0;
}

bool IsListed(const std::wstring& code, const std::vector<std::wstring>& values) {
  for (const auto& value : values)
    if (EqualInsensitive(code, value)) return true;
  return false;
}

// A subtitle language is one of the settings form's flags, which are named by two or three
// lower-case letters the platform knows as a language ("ua" and "pb" stand for "uk" and
// "pt-BR"); the voice-over codes count too, as the list falls back to them.
bool IsListedSubtitleLanguage(const player::platform::SettingsServices& services, const std::wstring& code) {
  if (IsListed(code, LanguageComboValues())) return true;
  if (code.size() < 2 || code.size() > 3) return false;
  for (const wchar_t c : code)
    if (c < L'a' || c > L'z') return false;
  return !services.locale_display_name_from_code(code == L"ua" ? L"uk" : code == L"pb" ? L"pt-BR" : code).empty();
}

// A language code that names no listed language (a path, a command, a stray text) is
// dropped, which reads as if the key were missing.
void KeepListedLanguages(const player::platform::SettingsServices& services, State& state) {
  if (!state.sub_lang.empty() && !IsListedSubtitleLanguage(services, state.sub_lang)) state.sub_lang.clear();
  if (!state.lector_lang.empty() && !IsListed(LanguageCodeFromComboText(state.lector_lang), LanguageComboValues()))
    state.lector_lang.clear();
}

constexpr int kListLimit = 10;

std::string Number(int n) { return std::to_string(n); }

// The list sections hold at most ten entries under the keys "1" to "n". A value cannot hold
// a line break: a file path with one is stored as its "file:" URL and read back as the path
// (ReadListEntry); any other entry with one is left out instead of ending the list early.
// A value is read back without white space at its ends: a file path with some there is
// stored as its URL too ("film.mkv " would come back naming another file).
enum class ListOf { Paths, Texts };

bool HoldsLineBreak(const std::wstring& text) { return text.find_first_of(L"\r\n") != std::wstring::npos; }

bool HasSpaceAtAnEnd(const std::wstring& text) {
  const auto space = [](wchar_t c) { return c == L' ' || c == L'\t' || c == L'\v' || c == L'\f'; };
  return !text.empty() && (space(text.front()) || space(text.back()));
}

// A path as a value: itself, or its "file:" URL when it holds a line break (empty when it
// has none, as for a relative path) or, when it has one, white space at an end.
std::wstring StoredPath(const std::wstring& path) {
  if (HoldsLineBreak(path)) return player::platform::FileUrlOfName(path);
  if (HasSpaceAtAnEnd(path)) {
    std::wstring url = player::platform::FileUrlOfName(path);
    if (!url.empty()) return url;
  }
  return path;
}

// A stored path back: a "file:" URL stands for the path that StoredPath gave in that form;
// every other value is itself.
std::wstring PathOfStored(std::wstring value) {
  const std::optional<std::wstring> path = player::platform::NameOfLocalFileUrl(value);
  if (path && (HoldsLineBreak(*path) || HasSpaceAtAnEnd(*path))) return *path;
  return value;
}

void WriteList(IniDocument& document, const char* section, const std::vector<std::wstring>& list, ListOf kind) {
  document.clear_section(section);
  int written = 0;
  for (const auto& entry : list) {
    if (written == kListLimit) break;
    if (kind == ListOf::Texts && HoldsLineBreak(entry)) continue;
    const std::wstring value = StoredPath(entry);
    if (value.empty()) continue;
    document.write_string(section, Number(++written).c_str(), value);
  }
}

std::wstring ReadListEntry(const IniDocument& document, const char* section, int k) {
  return PathOfStored(document.read_string(section, Number(k).c_str(), L""));
}

void ReadRecentFiles(const player::platform::SettingsServices& services, const IniDocument& document,
                     State& state) {
  state.recent_files.clear();
  for (int k = 1; k <= 99 && state.recent_files.size() < kListLimit; ++k) {
    std::wstring entry = ReadListEntry(document, "LastOpenList", k);
    if (entry.empty()) break;
    if (FileExistsWide(services, entry.c_str())) state.recent_files.push_back(std::move(entry));
  }
}

bool Holds(const std::vector<std::wstring>& list, const std::wstring& entry) {
  return std::find(list.begin(), list.end(), entry) != list.end();
}

}  // namespace

std::vector<std::wstring> StoredRecentFiles(const IniDocument& document) {
  std::vector<std::wstring> entries;
  for (int k = 1; k <= 99; ++k) {
    std::wstring entry = ReadListEntry(document, "LastOpenList", k);
    if (entry.empty()) break;
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<std::wstring> MergeRecentFiles(const std::vector<std::wstring>& mine,
                                           const std::vector<std::wstring>& stored,
                                           const std::vector<std::wstring>& on_disk) {
  // The entries opened here come first, then the other player's; what follows is the part of
  // `mine` still in the order it was stored in, which this process has not touched.
  size_t untouched = mine.size();
  auto limit = stored.end();
  while (untouched > 0) {
    const auto at = std::find(stored.begin(), limit, mine[untouched - 1]);
    if (at == limit) break;
    limit = at;
    --untouched;
  }
  std::vector<std::wstring> merged(mine.begin(), mine.begin() + static_cast<std::ptrdiff_t>(untouched));
  for (const std::wstring& entry : on_disk) {
    if (!entry.empty() && !Holds(stored, entry) && !Holds(mine, entry) && !Holds(merged, entry))
      merged.push_back(entry);
  }
  merged.insert(merged.end(), mine.begin() + static_cast<std::ptrdiff_t>(untouched), mine.end());
  if (merged.size() > kListLimit) merged.resize(kListLimit);
  return merged;
}

uint32_t ParseFontColor(const std::wstring& text, uint32_t current) {
  std::wstring trimmed = detail::trim_copy(text);
  if (trimmed.empty()) return current;
  if (trimmed == L"claWhite") return 0xFFFFFFFF;
  if (trimmed == L"claBlack") return 0xFF000000;
  if (trimmed.front() == L'$') trimmed.replace(0, 1, L"0x");
  wchar_t* end = nullptr;
  const unsigned long value = std::wcstoul(trimmed.c_str(), &end, 0);
  if (end == nullptr || *end != L'\0') return current;
  return static_cast<uint32_t>(value);
}

std::wstring FormatFontColor(uint32_t argb) {
  wchar_t text[16];
  std::swprintf(text, std::size(text), L"$%08X", static_cast<unsigned>(argb));
  return text;
}

std::wstring FormatReal(double value) {
  std::wstring text = player_core::FormatFixedDecimal(value, 6);
  return text.empty() ? L"0.000000" : text;
}

double ParseReal(const std::wstring& text) {
  // Parsed by hand rather than with wcstod so that a locale with a decimal comma cannot
  // change what the file means.
  std::string narrow;
  for (const wchar_t c : detail::trim_copy(text)) {
    if (c > 0x7F) break;
    narrow.push_back(static_cast<char>(c));
  }
  return player_core::ParseFiniteNumber(narrow);
}

void WritePlaybackHistory(IniDocument& document, const State& state) {
  WriteList(document, "PlaybackHistory", state.playback_history, ListOf::Paths);
}

void ReadSettingsKeys(const player::platform::SettingsServices& services, const IniDocument& document,
                      State& state) {
  for (const auto& k : kBoolKeys) state.*k.member = document.read_bool(k.section, k.key, state.*k.member);
  for (const auto& k : kIntKeys) state.*k.member = document.read_int(k.section, k.key, state.*k.member);
  for (const auto& k : kTextKeys) {
    const std::wstring fallback = k.missing == WhenMissing::Empty ? std::wstring() : state.*k.member;
    state.*k.member = document.read_string(k.section, k.key, fallback.c_str());
  }
  for (const auto& k : kPlaylistKeys) state.*k.member = ParseReal(document.read_string(k.section, k.key, k.missing));
  state.auto_resume_file = PathOfStored(std::move(state.auto_resume_file));

  state.auto_resume_pos = document.read_int64("General", "AutoResumePos", 0);
  if (state.volume < 25) state.volume = 25;
  if (state.volume > 150) state.volume = 150;
  if (state.font_vol <= 20) state.font_vol = static_cast<int32_t>(std::lround(std::max(state.font_vol, 0) * 12.5));
  if (state.font_family.empty()) state.font_family = L"Arial";
  state.font_color = ParseFontColor(
      document.read_string("Subtitle", "FontColor", FormatFontColor(state.font_color).c_str()),
      state.font_color);
  for (const auto& k : kColorKeys) {
    state.*k.member = state.bright ? ParseReal(document.read_string(k.section, k.key, k.missing))
                                   : ParseReal(k.missing);
  }

  KeepNumbersInRange(state);
  KeepListedLanguages(services, state);

  ReadRecentFiles(services, document, state);
  state.playback_history.clear();
  for (int k = 1; k <= kListLimit; ++k) {
    std::wstring entry = ReadListEntry(document, "PlaybackHistory", k);
    if (!entry.empty()) state.playback_history.push_back(std::move(entry));
  }
  state.url_history.clear();
  for (int k = 1; k <= kListLimit; ++k) {
    std::wstring entry = document.read_string("OpenURL", Number(k).c_str(), L"");
    if (entry.empty()) break;
    state.url_history.push_back(std::move(entry));
  }
}

void WriteSettingsKeys(const State& state, IniDocument& document) {
  for (const auto& k : kBoolKeys) document.write_bool(k.section, k.key, state.*k.member);
  for (const auto& k : kIntKeys) document.write_int(k.section, k.key, state.*k.member);
  for (const auto& k : kTextKeys) document.write_string(k.section, k.key, state.*k.member);
  // A name with a line break cannot stand in a value as it is; the recent files keep such a
  // name as its "file:" URL, and so does the media to reopen.
  document.write_string("General", "AutoResumeFile", StoredPath(state.auto_resume_file));
  for (const auto& k : kPlaylistKeys) document.write_string(k.section, k.key, FormatReal(state.*k.member));
  document.write_int64("General", "AutoResumePos", state.auto_resume_pos);
  if (state.font_family.empty()) document.write_string("Subtitle", "FontFamily", L"Arial");
  document.write_string("Subtitle", "FontColor", FormatFontColor(state.font_color));

  WriteList(document, "LastOpenList", state.recent_files, ListOf::Paths);
  WriteList(document, "OpenURL", state.url_history, ListOf::Texts);
  WritePlaybackHistory(document, state);

  if (state.bright) {
    for (const auto& k : kColorKeys) document.write_string(k.section, k.key, FormatReal(state.*k.member));
  } else if (const auto* section = document.find_section("ColorControl")) {
    for (const auto& k : kColorKeys) document.erase_key(k.section, k.key);
    if (section->empty()) document.erase_section("ColorControl");
  }
}

}  // namespace player_setup::core
