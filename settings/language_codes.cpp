/*
 * Turns language tags and list texts into normalized tags, flag names and codes. The tag functions
 * build on NormalizeLanguageLocale: BaseLanguage shortens its result, and TrackFlagAssetName and
 * SupportedLanguage look that up in the tables or in the caller's list. The combo functions work
 * on kLanguageComboItems instead, with ExtractInParens taking the code out of a list text. No
 * state is kept between calls.
 */
#include "settings/language_codes.h"

#include <algorithm>

#include "platform/settings_services.h"
#include "settings/ui_languages.h"

namespace player_setup::core {
namespace {

wchar_t FoldAscii(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c + 32) : c; }

bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
  return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

// The code is compared exactly with a normalized base, so it must be lower case and without a
// subtag. Code and flag are separate names: the code "my" has the flag "mm", while the flag "my"
// belongs to "ms".
struct FlagRow {
  std::wstring_view code;
  std::wstring_view flag;
};

// Languages whose flag is not named after the language itself.
constexpr FlagRow kFlagTable[] = {
    {L"af", L"za"},  {L"as", L"in"}, {L"az", L"az"}, {L"be", L"by"}, {L"bn", L"bd"},
    {L"bs", L"ba"},  {L"ca", L"ca"}, {L"cmn", L"zh"}, {L"et", L"et"}, {L"fil", L"ph"},
    {L"fo", L"fo"},  {L"ga", L"ie"}, {L"gu", L"in"}, {L"hy", L"hy"}, {L"is", L"is"},
    {L"ka", L"ge"},  {L"kk", L"kk"}, {L"km", L"kh"}, {L"kn", L"in"}, {L"lo", L"la"},
    {L"lt", L"lt"},  {L"lv", L"lv"}, {L"mk", L"mk"}, {L"ml", L"in"}, {L"mn", L"mn"},
    {L"mr", L"in"},  {L"ms", L"my"}, {L"mt", L"mt"}, {L"my", L"mm"}, {L"ne", L"np"},
    {L"or", L"in"},  {L"pa", L"in"}, {L"si", L"lk"}, {L"sq", L"sq"}, {L"sw", L"tz"},
    {L"ta", L"in"},  {L"te", L"te"}, {L"tg", L"tj"}, {L"tl", L"ph"}, {L"uk", L"ua"},
    {L"ur", L"pk"},  {L"uz", L"uz"}, {L"yue", L"hk"},
};

// The first non-empty value equal to `wanted` ignoring case.
const std::wstring* FindValue(const std::vector<std::wstring>& values, std::wstring_view wanted) {
  // The result points into the caller's list and is valid only while that list is unchanged.
  for (const auto& value : values) {
    if (!value.empty() && EqualInsensitive(value, wanted)) return &value;
  }
  return nullptr;
}

}  // namespace

bool EqualInsensitive(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

std::wstring NormalizeLanguageLocale(std::wstring tag) {
  // This comes first because the tests below know only lower case and "-": "nb_NO.UTF-8" becomes
  // "nb-no" and then "no".
  for (auto& c : tag) c = (c == L'_') ? L'-' : FoldAscii(c);
  const size_t cut = tag.find_first_of(L".@");
  if (cut != std::wstring::npos) tag.resize(cut);
  if (tag == L"nb" || tag == L"nn" || StartsWith(tag, L"nb-") || StartsWith(tag, L"nn-")) {
    return L"no";
  }
  if (tag == L"iw") return L"he";
  return tag;
}

std::wstring BaseLanguage(const std::wstring& tag) {
  // Normalizing first makes "_" count as a separator too: "pt_BR" becomes "pt-br", then "pt".
  std::wstring normalized = NormalizeLanguageLocale(tag);
  const size_t dash = normalized.find(L'-');
  if (dash != std::wstring::npos) normalized.resize(dash);
  return normalized;
}

std::wstring TrackFlagAssetName(const std::wstring& code) {
  const std::wstring base = BaseLanguage(code);
  if (base.empty()) return {};
  // The regional spellings are tested before the tables, which see only the base and could not
  // tell "pt-br" from "pt".
  if (code == L"pt-br" || code == L"pt-latn-br") return L"pb";
  if (code == L"zh-tw" || StartsWith(code, L"zh-hant")) return L"tw";
  // This table goes before the UI languages, whose codes serve as their own flag names, so a row
  // here overrides that rule.
  for (const auto& row : kFlagTable) {
    if (row.code == base) return std::wstring(row.flag);
  }
  for (const auto& row : kUiLanguages) {
    if (row.code == base) return base;
  }
  return {};
}

std::wstring SupportedLanguage(const std::wstring& tag, const std::vector<std::wstring>& values) {
  const std::wstring normalized = NormalizeLanguageLocale(tag);
  if (const auto* exact = FindValue(values, normalized)) return *exact;
  // "pb" must be tried before the base: with "pt" and "pb" in the list, "pt_BR" gives "pb"; with
  // "pt" alone it gives "pt".
  if (normalized == L"pt-br") {
    if (const auto* brazil = FindValue(values, L"pb")) return *brazil;
  }
  if (const auto* base = FindValue(values, BaseLanguage(normalized))) return *base;
  return {};
}

std::vector<std::wstring> LanguageComboValues() {
  std::vector<std::wstring> codes;
  for (const auto& item : kLanguageComboItems) codes.emplace_back(item.code);
  return codes;
}

std::wstring ExtractInParens(const std::wstring& text) {
  const size_t open = text.find(L'(');
  if (open == std::wstring::npos) return {};
  // The search starts after the "(", so an earlier ")" is ignored. In "German (de)" open is 7 and
  // close 10, which leaves two characters.
  const size_t close = text.find(L')', open + 1);
  if (close == std::wstring::npos) return {};
  return text.substr(open + 1, close - open - 1);
}

std::wstring LanguageCodeFromComboText(const std::wstring& text) {
  // The code in parentheses is returned without a look at the table, so "Other (xx)" gives "xx".
  std::wstring inner = ExtractInParens(text);
  if (!inner.empty()) return inner;
  for (const auto& item : kLanguageComboItems) {
    if (EqualInsensitive(item.text, text)) return std::wstring(item.code);
  }
  return text;
}

std::wstring LanguageTextFromCodeOrText(const player::platform::SettingsServices& services,
                                        const std::wstring& text) {
  // The code comes from the parentheses, else from the whole text, else from the system.
  std::wstring code = ExtractInParens(text);
  if (code.empty()) code = text;
  if (code.empty()) code = services.system_language_code();
  for (const auto& item : kLanguageComboItems) {
    if (EqualInsensitive(item.code, code) || EqualInsensitive(item.text, text)) {
      return std::wstring(item.text);
    }
  }
  // An unknown text comes back unchanged; English is reached only when the text is empty and the
  // system's code is not in the list.
  return text.empty() ? std::wstring(L"English (en)") : text;
}

}  // namespace player_setup::core
