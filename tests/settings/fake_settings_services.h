// In-memory settings services for the portable settings code: files are a map, folders a
// set, and the language answers are plain fields. Nothing touches the disk.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/strict_utf8.h"
#include "platform/settings_services.h"

namespace test {

class FakeSettingsServices : public player::platform::SettingsServices {
 public:
  // Files by path; a write replaces the entry (without the byte-order mark's removal).
  mutable std::map<std::wstring, std::string> files;
  mutable std::set<std::wstring> folders;  // without trailing "/"
  std::wstring app_data = L"/config";       // empty: no base folder
  std::wstring assets = L"/assets";         // folder must also be in `folders`
  std::wstring language_code = L"pl";
  std::wstring locale_code = L"pl-PL";
  std::map<std::wstring, std::wstring> display_names;  // code -> name; missing: unknown
  std::vector<std::wstring> fonts = {L"DejaVu Sans", L"Arial"};
  std::set<std::string> audio_outputs;                 // known device ids
  std::wstring default_output_name = L"Default output";
  bool fail_writes = false;
  mutable int writes = 0;
  // Files that exist but whose bytes cannot be read (no right to, over the read cap).
  mutable std::set<std::wstring> unreadable;
  bool fail_moves = false;  // move_aside leaves every file where it is

  FakeSettingsServices() { folders = {L"/config", L"/assets", L"/assets/Lang"}; }

  // The file's text after the byte-order mark, or "" when missing.
  std::string Text(const std::wstring& path) const {
    const auto it = files.find(path);
    if (it == files.end()) return {};
    return it->second.rfind("\xEF\xBB\xBF", 0) == 0 ? it->second.substr(3) : it->second;
  }

  bool read_file_bytes(const std::wstring& path, std::vector<uint8_t>* out) const override {
    if (out == nullptr) return false;
    const auto it = files.find(path);
    if (it == files.end() || unreadable.count(path) != 0) return false;
    out->assign(it->second.begin(), it->second.end());
    return true;
  }
  // The file goes to "<path>.aside", ".aside2"...: a name nothing has.
  bool move_aside(const std::wstring& path, std::wstring* new_path) const override {
    const auto it = files.find(path);
    if (new_path == nullptr || fail_moves || it == files.end()) return false;
    std::wstring target = path + L".aside";
    for (int n = 2; files.count(target) != 0; ++n) target = path + L".aside" + std::to_wstring(n);
    files[target] = it->second;
    files.erase(path);
    if (unreadable.erase(path) != 0) unreadable.insert(target);
    *new_path = target;
    return true;
  }
  bool write_file_utf8_bom(const std::wstring& path, std::string_view utf8) const override {
    ++writes;
    if (fail_writes) return false;
    files[path] = "\xEF\xBB\xBF" + std::string(utf8);
    return true;
  }
  bool path_exists(const std::wstring& path) const override {
    return file_exists(path) || directory_exists(path);
  }
  bool file_exists(const std::wstring& path) const override { return files.count(path) != 0; }
  bool directory_exists(const std::wstring& path) const override {
    return folders.count(Strip(path)) != 0;
  }
  bool ensure_directory(const std::wstring& path) const override {
    folders.insert(Strip(path));
    return true;
  }
  bool common_app_data_directory(std::wstring* out) const override {
    if (out == nullptr || app_data.empty()) return false;
    *out = app_data;
    return true;
  }
  bool module_directory(std::wstring* out) const override {
    if (out == nullptr) return false;
    *out = assets;
    return directory_exists(assets);
  }
  std::wstring child_directory(const std::wstring& folder,
                               const std::wstring& name) const override {
    return Strip(folder) + L"/" + name + L"/";
  }
  std::wstring default_language_name() const override {
    return language_code == L"pl" ? L"Polski" : L"English";
  }
  std::wstring system_language_code() const override { return language_code; }
  std::wstring system_locale_code() const override { return locale_code; }
  std::wstring locale_display_name_from_code(const std::wstring& code) const override {
    const auto it = display_names.find(code);
    return it == display_names.end() ? std::wstring() : it->second;
  }
  std::vector<std::wstring> enumerate_font_families() const override { return fonts; }
  // UTF-8 only; the Windows-1250 fallback is the Linux services' business.
  bool decode_ini_value(std::string_view bytes, std::wstring* out) const override {
    if (out == nullptr) return false;
    const std::string text(bytes);
    std::wstring wide = vlc_lib::platform::Utf8ToWide(text.c_str());
    if (wide.empty() && !text.empty()) return false;
    *out = wide;
    return true;
  }
  bool has_system_audio_output_id(const std::string& id) const override {
    return id.empty() || audio_outputs.count(id) != 0;
  }
  bool get_system_default_audio_output_name(std::wstring* out) const override {
    if (out == nullptr) return false;
    *out = default_output_name;
    return !out->empty();
  }

 private:
  static std::wstring Strip(std::wstring path) {
    while (path.size() > 1 && path.back() == L'/') path.pop_back();
    return path;
  }
};

}  // namespace test
