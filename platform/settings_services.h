// The platform side of the settings store and the language code: files, folders, the
// user's language and locale, font families, value decoding and two audio-output
// questions. Portable code holds it by reference and never owns it. Every operation
// reports failure through its result and never throws; all are safe on any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace player::platform {

class SettingsServices {
 public:
  virtual ~SettingsServices() = default;

  // Exactly the file's bytes; false (vector untouched) for a null vector or a failed read.
  virtual bool read_file_bytes(const std::wstring& path, std::vector<uint8_t>* out) const = 0;
  // EF BB BF and the text, replacing the file in one step, mode 0600. True when written.
  virtual bool write_file_utf8_bom(const std::wstring& path, std::string_view utf8) const = 0;
  // Renames the file at the path to a new name beside it that nothing else has, so that no
  // later write replaces it (a file that exists but could not be read). True and the new
  // name when moved; false, with the file where it was, otherwise. Here: never moved.
  virtual bool move_aside(const std::wstring& path, std::wstring* new_path) const;

  // Anything exists at the path (links followed).
  virtual bool path_exists(const std::wstring& path) const = 0;
  // A regular file exists at the path (links followed; any error is false).
  virtual bool file_exists(const std::wstring& path) const = 0;
  virtual bool directory_exists(const std::wstring& path) const = 0;
  // Creates the folder and its missing parents, new ones with mode 0700; true when it is
  // a folder afterwards.
  virtual bool ensure_directory(const std::wstring& path) const = 0;

  // The base of the settings folder, without a trailing "/". False for a null out.
  virtual bool common_app_data_directory(std::wstring* out) const = 0;
  // The assets folder; true when it is an existing folder. False for a null out.
  virtual bool module_directory(std::wstring* out) const = 0;
  // folder + exactly one "/" + name + "/"; ".." is appended as it is.
  virtual std::wstring child_directory(const std::wstring& folder,
                                       const std::wstring& name) const = 0;

  // "Polski" when system_language_code() is exactly "pl", otherwise "English".
  virtual std::wstring default_language_name() const = 0;
  // Language of the user's first preferred language ("pl"); empty when there is none.
  virtual std::wstring system_language_code() const = 0;
  // The user's first preferred language with script and region ("pl-PL", "sr-Latn-RS").
  virtual std::wstring system_locale_code() const = 0;
  // The language's name in the user's language; empty when no name is known for it.
  virtual std::wstring locale_display_name_from_code(const std::wstring& code) const = 0;
  // Installed font family names in the font system's own order.
  virtual std::vector<std::wstring> enumerate_font_families() const = 0;

  // UTF-8, else Windows-1250. False (out untouched) for a null out or bytes neither decodes.
  virtual bool decode_ini_value(std::string_view bytes, std::wstring* out) const = 0;

  // True for the empty id, else whether a current output device has exactly that id.
  virtual bool has_system_audio_output_id(const std::string& id) const = 0;
  // Empties *out, then the system default output's name; true when that is not empty.
  virtual bool get_system_default_audio_output_name(std::wstring* out) const = 0;

  // The path of the folder's regular file named `name` ignoring ASCII letter case, the
  // exact spelling first; empty when there is none. Linux file names are case-sensitive,
  // while language names ("English") and file stems ("english.ini") differ in case.
  virtual std::wstring find_file_ignoring_case(const std::wstring& folder,
                                               const std::wstring& name) const;
};

}  // namespace player::platform
