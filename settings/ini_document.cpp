/*
 * Every typed read goes through read_string and every typed write through write_string, so the
 * rules for defaults and for line breaks are kept in those two. Reads use find and leave the maps
 * as they are; write_string, clear_section and store_loaded use operator[], which adds what is
 * absent.
 */
#include "settings/ini_document.h"

#include <cwchar>
#include <string_view>

namespace player_setup::core::detail {
namespace {

// Constructing std::string from a null pointer is undefined, hence the test.
std::string Name(const char* name) { return name == nullptr ? std::string() : std::string(name); }

wchar_t FoldAscii(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c; }

bool HoldsLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

bool HoldsLineBreak(std::wstring_view text) {
  return text.find_first_of(L"\r\n") != std::wstring_view::npos;
}

}  // namespace

// The pointer leads into the map and stays valid until that section is erased or the document
// cleared.
const IniDocument::Section* IniDocument::find_section(const char* name) const {
  const auto it = sections_.find(Name(name));
  return it == sections_.end() ? nullptr : &it->second;
}

// A pointer rather than a value lets read_string tell a stored empty text from a missing key.
const std::wstring* IniDocument::find(const char* section, const char* key) const {
  const Section* keys = find_section(section);
  if (keys == nullptr) return nullptr;
  const auto it = keys->find(Name(key));
  return it == keys->end() ? nullptr : &it->second;
}

std::wstring IniDocument::read_string(const char* section, const char* key,
                                      const wchar_t* def) const {
  if (const std::wstring* value = find(section, key)) return *value;
  return def == nullptr ? std::wstring() : std::wstring(def);
}

bool IniDocument::read_bool(const char* section, const char* key, bool def) const {
  // The default goes in as text, so a missing key takes the same path as a stored one; an unknown
  // word such as "2" reaches the last return.
  std::wstring text = read_string(section, key, def ? L"true" : L"false");
  for (auto& c : text) c = FoldAscii(c);
  if (text == L"1" || text == L"true" || text == L"yes" || text == L"on") return true;
  if (text == L"0" || text == L"false" || text == L"no" || text == L"off") return false;
  return def;
}

// With a 64-bit long "4294967297" gives 1; with a 32-bit long, as on Windows, it gives 2147483647.
int32_t IniDocument::read_int(const char* section, const char* key, int32_t def) const {
  const std::wstring text = read_string(section, key, L"");
  if (text.empty()) return def;
  // wcstol saturates; the low 32 bits of the result are the value.
  return static_cast<int32_t>(static_cast<uint32_t>(std::wcstol(text.c_str(), nullptr, 10)));
}

int64_t IniDocument::read_int64(const char* section, const char* key, int64_t def) const {
  const std::wstring text = read_string(section, key, L"");
  if (text.empty()) return def;
  return static_cast<int64_t>(std::wcstoll(text.c_str(), nullptr, 10));
}

void IniDocument::write_string(const char* section, const char* key, const std::wstring& value) {
  const std::string section_name = Name(section);
  const std::string key_name = Name(key);
  // A bad name ends the call with nothing changed.
  if (HoldsLineBreak(section_name) || HoldsLineBreak(key_name)) return;
  if (HoldsLineBreak(value)) {
    // Later reads then give the default, not the outdated value.
    erase_key(section, key);
    return;
  }
  sections_[section_name][key_name] = value;
}

void IniDocument::write_bool(const char* section, const char* key, bool value) {
  write_string(section, key, value ? L"true" : L"false");
}

void IniDocument::write_int(const char* section, const char* key, int32_t value) {
  write_string(section, key, std::to_wstring(value));
}

void IniDocument::write_int64(const char* section, const char* key, int64_t value) {
  write_string(section, key, std::to_wstring(value));
}

// An unknown name is added as an empty section.
void IniDocument::clear_section(const char* name) { sections_[Name(name)].clear(); }

void IniDocument::erase_section(const char* name) { sections_.erase(Name(name)); }

// The section stays even when its last key goes.
void IniDocument::erase_key(const char* section, const char* key) {
  const auto it = sections_.find(Name(section));
  if (it != sections_.end()) it->second.erase(Name(key));
}

// A repeated key overwrites, so the last one in a file wins, and repeated headers merge into one
// section.
void IniDocument::store_loaded(std::string section, std::string key, std::wstring value) {
  sections_[std::move(section)][std::move(key)] = std::move(value);
}

}  // namespace player_setup::core::detail
