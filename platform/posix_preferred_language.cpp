/*
 * Parses the locale variables into one language tag. The locale taken from the first non-empty
 * variable acts as a gate and as a fallback: a C locale ends the search before the LANGUAGE list
 * is looked at, and a list with no usable entry leads back to the locale. The parsing works on
 * views into the strings the lookup returned, so these must stay unchanged until the call ends.
 */
#include "platform/posix_preferred_language.h"

#include <string_view>

namespace player::platform {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiAlnum(char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9'); }

std::string_view Value(const EnvironmentLookup& lookup, const char* name) {
  const char* value = lookup(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

bool IsCLocale(std::string_view locale) {
  return locale.empty() || locale == "C" || locale == "POSIX" || locale.substr(0, 2) == "C.";
}

// language[_territory][.codeset][@modifier], as glibc names locales.
std::string TagFromPosixName(std::string_view name) {
  std::string_view modifier;
  // The modifier comes last in the name, so it is cut before the codeset: "sr_RS.UTF-8@latin"
  // becomes "sr_RS.UTF-8", then "sr_RS".
  if (const size_t at = name.find('@'); at != std::string_view::npos) {
    modifier = name.substr(at + 1);
    name = name.substr(0, at);
  }
  if (const size_t dot = name.find('.'); dot != std::string_view::npos) name = name.substr(0, dot);
  std::string_view language = name;
  std::string_view region;
  if (const size_t sep = name.find_first_of("_-"); sep != std::string_view::npos) {
    language = name.substr(0, sep);
    region = name.substr(sep + 1);
  }
  if (language.size() < 2 || language.size() > 8) return {};
  for (const char c : language) {
    if (!IsAsciiLetter(c)) return {};
  }
  for (const char c : region) {
    if (!IsAsciiAlnum(c) && c != '_' && c != '-') return {};
  }
  std::string tag(language);
  // glibc spells the script as a modifier; other modifiers (euro, ...) carry no language.
  if (modifier == "latin") tag += "-Latn";
  if (modifier == "cyrillic") tag += "-Cyrl";
  if (!region.empty()) {
    tag += '-';
    for (const char c : region) tag += (c == '_') ? '-' : c;
  }
  return tag;
}

}  // namespace

std::string PreferredLocaleTag(const EnvironmentLookup& lookup) {
  std::string_view locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = Value(lookup, name);
    if (!locale.empty()) break;
  }
  if (IsCLocale(locale)) return {};
  std::string_view list = Value(lookup, "LANGUAGE");
  while (!list.empty()) {
    const size_t colon = list.find(':');
    const std::string_view entry = list.substr(0, colon);
    // With "C:d1:de_AT" the first entry is skipped here, the second fails on its digit, and the
    // third gives "de-AT".
    if (!IsCLocale(entry)) {
      std::string tag = TagFromPosixName(entry);
      if (!tag.empty()) return tag;
    }
    // Without this break, npos + 1 would wrap to 0 and the last entry would be read forever.
    if (colon == std::string_view::npos) break;
    list = list.substr(colon + 1);
  }
  return TagFromPosixName(locale);
}

std::string LanguageOfLocaleTag(const std::string& tag) {
  std::string language = tag.substr(0, tag.find('-'));
  for (auto& c : language) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return language;
}

}  // namespace player::platform
