// The Linux settings services: POSIX files, the settings folder under --config-dir or the
// XDG configuration folder, the language from the environment, ICU language names,
// fontconfig families and iconv. The two audio-output questions are answered by
// functions the root wires to the playback library.
#pragma once

#include <functional>
#include <string>

#include "platform/settings_services.h"

namespace player::platform {

struct AudioOutputQueries {
  // Whether a current output device has exactly this (non-empty) id. Empty: none has.
  std::function<bool(const std::string& id)> has_output_id;
  // The system default output's name; empty when unknown. Empty function: unknown.
  std::function<std::wstring()> default_output_name;
};

class PosixSettingsServices final : public SettingsServices {
 public:
  // module_folder: the assets folder. app_data_override: the absolute --config-dir
  // folder, or empty for $XDG_CONFIG_HOME, else ~/.config.
  PosixSettingsServices(std::wstring module_folder, std::wstring app_data_override,
                        AudioOutputQueries audio = {});

  bool read_file_bytes(const std::wstring& path, std::vector<uint8_t>* out) const override;
  bool write_file_utf8_bom(const std::wstring& path, std::string_view utf8) const override;
  // The name gets the time before its extension (platform/posix_set_aside.h).
  bool move_aside(const std::wstring& path, std::wstring* new_path) const override;
  bool path_exists(const std::wstring& path) const override;
  bool file_exists(const std::wstring& path) const override;
  bool directory_exists(const std::wstring& path) const override;
  bool ensure_directory(const std::wstring& path) const override;
  bool common_app_data_directory(std::wstring* out) const override;
  bool module_directory(std::wstring* out) const override;
  std::wstring child_directory(const std::wstring& folder, const std::wstring& name) const override;
  std::wstring default_language_name() const override;
  // Both read the environment at every call.
  std::wstring system_language_code() const override;
  std::wstring system_locale_code() const override;
  std::wstring locale_display_name_from_code(const std::wstring& code) const override;
  std::vector<std::wstring> enumerate_font_families() const override;
  bool decode_ini_value(std::string_view bytes, std::wstring* out) const override;
  bool has_system_audio_output_id(const std::string& id) const override;
  bool get_system_default_audio_output_name(std::wstring* out) const override;
  std::wstring find_file_ignoring_case(const std::wstring& folder,
                                       const std::wstring& name) const override;

  // Settings files are refused above this size: they are a few kilobytes, and an
  // unbounded read of a hostile file would exhaust memory.
  static constexpr uint64_t kMaxFileBytes = 64u << 20;

 private:
  std::wstring module_folder_;
  std::wstring app_data_override_;
  AudioOutputQueries audio_;
};

}  // namespace player::platform
