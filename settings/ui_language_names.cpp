#include "settings/ui_language_names.h"

#include "settings/language_codes.h"
#include "settings/ui_languages.h"

namespace player_setup::core {
namespace {

const UiLanguage* FindByCode(const std::wstring& code) {
  for (const auto& row : kUiLanguages) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

}  // namespace

std::wstring UiLanguageFromLocale(const std::wstring& locale) {
  std::wstring normalized = NormalizeLanguageLocale(locale);
  if (normalized == L"zh-tw" || normalized == L"zh-hk" || normalized == L"zh-mo" ||
      normalized.rfind(L"zh-hant", 0) == 0) {
    normalized = L"zh-hant";
  }
  if (const auto* row = FindByCode(normalized)) return std::wstring(row->ui_name);
  if (const auto* row = FindByCode(BaseLanguage(normalized))) return std::wstring(row->ui_name);
  return L"english";
}

std::wstring LanguageCodeFromUiName(const std::wstring& ui_name) {
  const std::wstring wanted = NormalizeLanguageLocale(ui_name);
  for (const auto& row : kUiLanguages) {
    if (NormalizeLanguageLocale(std::wstring(row.ui_name)) == wanted) return std::wstring(row.code);
  }
  return {};
}

bool IsBuiltInLanguage(const std::wstring& ui_name) { return EqualInsensitive(ui_name, L"Polski"); }

}  // namespace player_setup::core
