// Short language codes for track languages, from an ISO 639 table.
#include <cstring>
#include <string_view>

#include "platform/strict_utf8.h"
#include "playback/vlc_lib/vlc_lib_private.h"
#include "settings/language_codes.h"

namespace vlc_lib {
namespace {

// Turns a language code or English name into a short code by scanning a table, where the first
// matching row wins. TrackLanguageCode normalizes its input, looks up only the part before the
// first dash through Iso639ShortCode, then puts the rest back. Empty input or no match gives an
// empty result.
struct Iso639Row {
  const char* alpha2;
  const char* alpha3;
  const char* bibliographic;
  const char* names;  // English names separated by "; "
};

constexpr Iso639Row kIso639[] = {
#include "playback/vlc_lib/iso639_table.inc"
};

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Compares whole entries: "castilian" matches in "Spanish; Castilian", but "castil" does not.
bool NameMatches(std::string_view names, std::string_view wanted) {
  while (!names.empty()) {
    const size_t end = names.find("; ");
    if (EqualsIgnoringAsciiCase(names.substr(0, end), wanted)) return true;
    if (end == std::string_view::npos) break;
    names.remove_prefix(end + 2);
  }
  return false;
}

}  // namespace

std::string Iso639ShortCode(std::string_view text) {
  // Empty text would otherwise equal the empty alpha2 of a row without a two-letter code.
  if (text.empty()) return {};
  for (const auto& row : kIso639) {
    const bool by_code = EqualsIgnoringAsciiCase(text, row.alpha2) || EqualsIgnoringAsciiCase(text, row.alpha3) ||
                         (row.bibliographic[0] != '\0' && EqualsIgnoringAsciiCase(text, row.bibliographic));
    if (by_code || NameMatches(row.names, text)) {
      return row.alpha2[0] != '\0' ? row.alpha2 : row.alpha3;
    }
  }
  return {};
}

std::wstring TrackLanguageCode(const std::wstring& language) {
  using player_setup::core::NormalizeLanguageLocale;
  const std::wstring normalized = NormalizeLanguageLocale(language);
  const size_t dash = normalized.find(L'-');
  // Without a dash, npos as the length takes the whole text; a leading dash leaves nothing.
  const std::wstring part = normalized.substr(0, dash);
  if (part.empty()) return {};
  const std::string code = Iso639ShortCode(platform::WideToUtf8(part));
  if (code.empty()) return {};
  std::wstring result = platform::Utf8ToWide(code.c_str());
  // The suffix keeps its dash: "por-BR" with a row giving "pt" becomes "pt-BR".
  if (dash != std::wstring::npos) result += normalized.substr(dash);
  return NormalizeLanguageLocale(result);
}

}  // namespace vlc_lib
