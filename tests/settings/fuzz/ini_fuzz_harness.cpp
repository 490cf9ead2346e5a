#include "tests/settings/fuzz/ini_fuzz_harness.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/file_url.h"
#include "platform/iconv_ini_value.h"
#include "settings/ini_file.h"
#include "settings/settings_keys.h"
#include "platform/settings_services.h"
#include "settings/translation_file.h"

namespace test {
namespace {

// Only the value decoder is real; files exist whenever their path is not empty, so the
// recent-files list is read in full.
class FuzzSettingsServices final : public player::platform::SettingsServices {
 public:
  bool read_file_bytes(const std::wstring&, std::vector<uint8_t>*) const override { return false; }
  bool write_file_utf8_bom(const std::wstring&, std::string_view) const override { return false; }
  bool path_exists(const std::wstring& path) const override { return !path.empty(); }
  bool file_exists(const std::wstring& path) const override { return !path.empty(); }
  bool directory_exists(const std::wstring&) const override { return false; }
  bool ensure_directory(const std::wstring&) const override { return false; }
  bool common_app_data_directory(std::wstring*) const override { return false; }
  bool module_directory(std::wstring*) const override { return false; }
  std::wstring child_directory(const std::wstring& folder, const std::wstring& name) const override {
    return folder + L"/" + name + L"/";
  }
  std::wstring default_language_name() const override { return L"English"; }
  std::wstring system_language_code() const override { return L"en"; }
  std::wstring system_locale_code() const override { return L"en-US"; }
  std::wstring locale_display_name_from_code(const std::wstring&) const override { return {}; }
  std::vector<std::wstring> enumerate_font_families() const override { return {}; }
  bool decode_ini_value(std::string_view bytes, std::wstring* out) const override {
    return player::platform::DecodeIniValueBytes(bytes, out);
  }
  bool has_system_audio_output_id(const std::string& id) const override { return id.empty(); }
  bool get_system_default_audio_output_name(std::wstring* out) const override {
    if (out != nullptr) out->clear();
    return false;
  }
};

bool HasLineBreak(const std::wstring& text) { return text.find_first_of(L"\r\n") != std::wstring::npos; }

std::wstring Savable(const std::wstring& text) { return HasLineBreak(text) ? std::wstring() : text; }

std::vector<std::wstring> Savable(const std::vector<std::wstring>& list) {
  std::vector<std::wstring> kept;
  for (const auto& entry : list) {
    if (!HasLineBreak(entry)) kept.push_back(entry);
  }
  return kept;
}

// A path with a line break is kept as its "file:" URL, when it has one.
std::vector<std::wstring> SavablePaths(const std::vector<std::wstring>& list) {
  std::vector<std::wstring> kept;
  for (const auto& entry : list) {
    if (!HasLineBreak(entry) || !player::platform::FileUrlOfName(entry).empty()) kept.push_back(entry);
  }
  return kept;
}

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "ini fuzz: %s\n", what);
  std::abort();
}

}  // namespace

void RunIniFuzzInput(const uint8_t* data, size_t size) {
  const FuzzSettingsServices services;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  player_setup::core::detail::IniDocument document;
  player_setup::core::detail::ParseIniBytes(services, bytes, document);

  // Whatever was read is written so that it reads back the same: nothing appears or moves
  // to another section, and writing again gives the same text.
  const std::string text_once = player_setup::core::detail::FormatIniText(document);
  player_setup::core::detail::IniDocument again;
  player_setup::core::detail::ParseIniBytes(services, "\xEF\xBB\xBF" + text_once, again);
  for (const auto& [name, keys] : again.sections()) {
    const auto section = document.sections().find(name);  // names may hold zero bytes
    Require(section != document.sections().end(), "a written document reads back a new section");
    for (const auto& [key, value] : keys) {
      const auto found = section->second.find(key);
      Require(found != section->second.end() && found->second == value,
              "a written document reads back a new or changed key");
    }
  }
  // (A section whose only entries could not be written stays behind as a bare header the
  // first time, so the text settles from the second write on.)
  const std::string text_twice = player_setup::core::detail::FormatIniText(again);
  player_setup::core::detail::IniDocument third;
  player_setup::core::detail::ParseIniBytes(services, "\xEF\xBB\xBF" + text_twice, third);
  Require(player_setup::core::detail::FormatIniText(third) == text_twice,
          "a written document does not settle");

  player_setup::State state;
  player_setup::core::ReadSettingsKeys(services, document, state);
  Require(state.volume >= 25 && state.volume <= 150, "the volume left its range");
  Require(!state.font_family.empty(), "an empty font family");
  Require(state.recent_files.size() <= 10 && state.playback_history.size() <= 10 &&
              state.url_history.size() <= 10,
          "a list above ten entries");
  player_setup::core::TakeRuntimeTexts(document, state);
  player_setup::core::TakeTitles(document, state);

  player_setup::core::detail::IniDocument written = document;
  player_setup::core::WriteSettingsKeys(state, written);
  // As the services write it: with the byte-order mark, so zero bytes in a key of the
  // unnamed section cannot make the text look like UTF-16.
  const std::string text = "\xEF\xBB\xBF" + player_setup::core::detail::FormatIniText(written);
  player_setup::core::detail::IniDocument reread;
  player_setup::core::detail::ParseIniBytes(services, text, reread);
  player_setup::State second;
  player_setup::core::ReadSettingsKeys(services, reread, second);
  // Values holding a line break are not saved, by design, except paths, which are stored as
  // their "file:" URLs; everything else comes back.
  Require(second.sel_lang == Savable(state.sel_lang) &&
              second.recent_files == SavablePaths(state.recent_files) &&
              second.url_history == Savable(state.url_history) &&
              second.sub_os_pass == Savable(state.sub_os_pass),
          "a saved record reads back differently");
}

}  // namespace test
