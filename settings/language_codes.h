// Language tags, their flags and the voice-over language list. Pure functions; any thread.
// Case-insensitive comparisons here fold only the ASCII capitals A to Z.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace player::platform {
class SettingsServices;
}

namespace player_setup::core {

struct LanguageComboItem {
  std::wstring_view code;
  std::wstring_view text;  // as shown in lists: "German (de)"
  std::wstring_view flag;  // image name in the settings form's list "ImageFlag"
};

// The voice-over languages, in list order.
inline constexpr LanguageComboItem kLanguageComboItems[] = {
    {L"ar", L"Arabic (ar)", L"ar"},     {L"da", L"Danish (da)", L"da"},
    {L"de", L"German (de)", L"de"},     {L"el", L"Greek (el)", L"el"},
    {L"en", L"English (en)", L"en"},    {L"es", L"Spanish (es)", L"es"},
    {L"fi", L"Finnish (fi)", L"fi"},    {L"fr", L"French (fr)", L"fr"},
    {L"he", L"Hebrew (he)", L"he"},     {L"hi", L"Hindi (hi)", L"hi"},
    {L"it", L"Italian (it)", L"it"},    {L"ja", L"Japanese (ja)", L"ja"},
    {L"ko", L"Korean (ko)", L"ko"},     {L"ms", L"Malay (ms)", L"ms"},
    {L"nl", L"Dutch (nl)", L"nl"},      {L"no", L"Norwegian (no)", L"no"},
    {L"pl", L"Polish (pl)", L"pl"},     {L"pt", L"Portuguese (pt)", L"pt"},
    {L"sv", L"Swedish (sv)", L"sv"},    {L"sw", L"Swahili (sw)", L"tz"},
    {L"tr", L"Turkish (tr)", L"tr"},    {L"zh", L"Chinese (zh)", L"zh"},
};

// Same length and equal unit by unit after folding A-Z.
bool EqualInsensitive(std::wstring_view a, std::wstring_view b);

// Lower case, "_" to "-", cut at the first "." or "@"; "nb"/"nn" (alone or with a
// subtag) give "no", the bare "iw" gives "he". "en_US.UTF-8" gives "en-us".
std::wstring NormalizeLanguageLocale(std::wstring tag);

// The normalized tag before its first "-" ("zh_Hant_TW" gives "zh").
std::wstring BaseLanguage(const std::wstring& tag);

// Name of the flag picture for a track or result language; empty when there is none.
// The special spellings ("pt-br", "zh-tw", "zh-hant...") are matched as given, so
// "pt-BR" falls back to its base.
std::wstring TrackFlagAssetName(const std::wstring& code);

// The value of the list that fits the tag (exact, then "pb" for Brazilian Portuguese,
// then the base language), as the list spells it; empty when none fits.
std::wstring SupportedLanguage(const std::wstring& tag, const std::vector<std::wstring>& values);

// The 22 codes of kLanguageComboItems, in order.
std::vector<std::wstring> LanguageComboValues();

// Text between the first "(" and the next ")"; empty when missing or nothing between.
std::wstring ExtractInParens(const std::wstring& text);

// "German (de)" gives "de"; a whole list text gives its code; anything else unchanged.
std::wstring LanguageCodeFromComboText(const std::wstring& text);

// The list text of a code or list text; else the text itself; "English (en)" when all is
// empty. An empty text takes the system's language code first.
std::wstring LanguageTextFromCodeOrText(const player::platform::SettingsServices& services,
                                        const std::wstring& text);

}  // namespace player_setup::core
