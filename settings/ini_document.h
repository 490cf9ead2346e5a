// One INI document in memory: sections of keys, both byte strings compared exactly and
// kept in ascending byte order, with wide values. A value type; main thread in practice.
// Section and key names are zero-terminated; null counts as the empty name.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace player_setup::core::detail {

class IniDocument {
 public:
  using Section = std::map<std::string, std::wstring>;
  using Sections = std::map<std::string, Section>;

  // Null when the document has no such section.
  const Section* find_section(const char* name) const;
  const Sections& sections() const { return sections_; }

  // The stored value (even an empty one) when section and key exist, else the default
  // (null gives the empty text).
  std::wstring read_string(const char* section, const char* key, const wchar_t* def) const;
  // "1", "true", "yes", "on" / "0", "false", "no", "off" in any ASCII case; else the default.
  bool read_bool(const char* section, const char* key, bool def) const;
  // Decimal with leading white space and a sign, up to the first non-digit, narrowed to
  // the low 32 bits; text without digits is 0; a missing or empty value the default.
  int32_t read_int(const char* section, const char* key, int32_t def) const;
  int64_t read_int64(const char* section, const char* key, int64_t def) const;

  // Creates section and key as needed. A key, section or value holding a line break is
  // never stored and drops the key's earlier value: the file format has no escaping, so
  // such a value would add lines of its own to the file.
  void write_string(const char* section, const char* key, const std::wstring& value);
  void write_bool(const char* section, const char* key, bool value);
  void write_int(const char* section, const char* key, int32_t value);
  void write_int64(const char* section, const char* key, int64_t value);

  // Leaves the section present and empty (written as a bare header).
  void clear_section(const char* name);
  void erase_section(const char* name);
  void erase_key(const char* section, const char* key);
  // Stores a value read from a file as it is (the reader never yields line feeds).
  void store_loaded(std::string section, std::string key, std::wstring value);
  void clear() { sections_.clear(); }

 private:
  const std::wstring* find(const char* section, const char* key) const;

  Sections sections_;
};

}  // namespace player_setup::core::detail
