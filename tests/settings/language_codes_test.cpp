/*
 * Runs language tags, list texts and plain names through the language helpers, with tables of
 * inputs and exact results. The tests follow a tag from its normalized form to its base language,
 * its flag and its match in a list, then go between combo texts and codes in both directions. Fake
 * services come in just where an empty input falls back to the language code they report.
 */
#include "settings/language_codes.h"

#include <gtest/gtest.h>

#include "tests/settings/fake_settings_services.h"

namespace player_setup::core {
namespace {

struct Pair {
  const wchar_t* in;
  const wchar_t* want;
};

TEST(NormalizeLanguageLocale, FoldsSeparatorsCutsCodesetAndMapsAliases) {
  // "nb" becomes "no" with or without a region, but "iw" becomes "he" just as a whole tag, so
  // "iw-IL" stays "iw-il". "nbx" shows that an alias needs the full subtag and not a mere prefix.
  const Pair cases[] = {
      {L"pt_BR", L"pt-br"},          {L"sr_RS@latin", L"sr-rs"},
      {L"en_US.UTF-8", L"en-us"},    {L"de_DE.UTF-8@euro", L"de-de"},
      {L"NB", L"no"},                {L"nb-NO", L"no"},
      {L"nn_NO", L"no"},             {L"nbx", L"nbx"},
      {L"iw", L"he"},                {L"IW", L"he"},
      {L"iw-IL", L"iw-il"},          {L"", L""},
      {L"zh_Hant_TW", L"zh-hant-tw"}, {L"\u00C9S", L"\u00C9s"},  // only ASCII folds
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeLanguageLocale(c.in), c.want) << c.in;
}

TEST(BaseLanguage, IsTheNormalizedTagBeforeTheFirstDash) {
  // The cut comes after normalizing, so "iw-IL" gives "iw" and not "he": the alias did not match
  // the longer tag. A leading dash leaves an empty base.
  const Pair cases[] = {{L"zh_Hant_TW", L"zh"}, {L"nb-NO", L"no"}, {L"iw-IL", L"iw"},
                        {L"de", L"de"},          {L"", L""},        {L"-x", L""}};
  for (const auto& c : cases) EXPECT_EQ(BaseLanguage(c.in), c.want) << c.in;
}

TEST(TrackFlagAssetName, UsesTheFlagTableTheUiLanguagesAndSpecialSpellings) {
  // Case matters for the special spellings: "pt-br" gives "pb", while "pt-BR" misses them and
  // falls to its base, "pt". An unknown language gives an empty name.
  const Pair cases[] = {
      {L"uk", L"ua"},        {L"sw", L"tz"},          {L"cmn", L"zh"},   {L"de", L"de"},
      {L"de-AT", L"de"},     {L"pt-br", L"pb"},       {L"pt-latn-br", L"pb"},
      {L"pt", L"pt"},        {L"pt-BR", L"pt"},       {L"zh-tw", L"tw"},
      {L"zh-hant-hk", L"tw"}, {L"zh-hk", L"zh"},      {L"xx", L""},      {L"", L""},
      {L"EN", L"en"},        {L"yue", L"hk"},         {L"nb", L"no"},    {L"fil", L"ph"},
  };
  for (const auto& c : cases) EXPECT_EQ(TrackFlagAssetName(c.in), c.want) << c.in;
}

TEST(SupportedLanguage, PrefersExactThenBrazilThenBaseAndKeepsTheListsSpelling) {
  struct Case {
    const wchar_t* tag;
    std::vector<std::wstring> values;
    const wchar_t* want;
  };
  // With both "pt" and "pb" listed, "pt-BR" takes "pb"; with "pt" alone it settles for the base.
  const Case cases[] = {
      {L"pt-BR", {L"pt", L"pb"}, L"pb"},
      {L"pt-BR", {L"pt"}, L"pt"},
      {L"de-AT", LanguageComboValues(), L"de"},
      {L"fr-CA", {L"de", L"FR"}, L"FR"},
      {L"zh-hant", {L"zh", L"zh-Hant"}, L"zh-Hant"},
      {L"tlh", LanguageComboValues(), L""},
      {L"", {L"", L"en"}, L""},
      {L"nb_NO.UTF-8", LanguageComboValues(), L"no"},
  };
  for (const auto& c : cases) EXPECT_EQ(SupportedLanguage(c.tag, c.values), c.want) << c.tag;
}

TEST(LanguageComboValues, AreTheTwentyTwoVoiceOverCodesInOrder) {
  const auto values = LanguageComboValues();
  ASSERT_EQ(values.size(), std::size(kLanguageComboItems));
  EXPECT_EQ(values.front(), L"ar");
  // Entry 19 is pinned because its code and its flag differ, so swapping the two fields would show
  // here.
  EXPECT_EQ(values[19], L"sw");
  EXPECT_EQ(kLanguageComboItems[19].flag, L"tz");
  EXPECT_EQ(values.back(), L"zh");
  // The code inside the parentheses of a list text must equal the item's code, because a chosen
  // text is turned back into a code by reading them.
  for (const auto& item : kLanguageComboItems) {
    EXPECT_EQ(ExtractInParens(std::wstring(item.text)), item.code) << std::wstring(item.text);
  }
}

TEST(ExtractInParens, TakesTheFirstPairOnly) {
  // The text runs from the first "(" to the next ")", so nesting is not balanced: "(a(b)c)" gives
  // "a(b".
  const Pair cases[] = {{L"German (de)", L"de"}, {L"a (b) (c)", L"b"}, {L"()", L""},
                        {L"x (y", L""},          {L"x) (y", L""},     {L"", L""},
                        {L"(a(b)c)", L"a(b"}};
  for (const auto& c : cases) EXPECT_EQ(ExtractInParens(c.in), c.want) << c.in;
}

TEST(LanguageCodeFromComboText, TakesTheParenthesesOrAWholeListText) {
  const Pair cases[] = {{L"German (de)", L"de"}, {L"german (DE)", L"DE"},
                        {L"german", L"german"},  {L"Klingon", L"Klingon"},
                        {L"de", L"de"},          {L"", L""}};
  for (const auto& c : cases) EXPECT_EQ(LanguageCodeFromComboText(c.in), c.want) << c.in;
}

TEST(LanguageTextFromCodeOrText, FindsTheListTextOrKeepsTheGivenText) {
  test::FakeSettingsServices services;
  services.language_code = L"cs";
  // "Foo (sv)" is found by its code, whatever name stands before it. The empty text yields English
  // because "cs" has no entry in this list.
  const Pair cases[] = {{L"de", L"German (de)"},         {L"DE", L"German (de)"},
                        {L"Polish (pl)", L"Polish (pl)"}, {L"polish (pl)", L"Polish (pl)"},
                        {L"xx", L"xx"},                   {L"", L"English (en)"},
                        {L"Foo (sv)", L"Swedish (sv)"}};
  for (const auto& c : cases) EXPECT_EQ(LanguageTextFromCodeOrText(services, c.in), c.want) << c.in;

  services.language_code = L"fi";
  EXPECT_EQ(LanguageTextFromCodeOrText(services, L""), L"Finnish (fi)");
}

TEST(EqualInsensitive, FoldsAsciiCapitalsOnly) {
  EXPECT_TRUE(EqualInsensitive(L"Polski", L"pOLSKI"));
  EXPECT_FALSE(EqualInsensitive(L"Polski", L"Polsk"));
  EXPECT_FALSE(EqualInsensitive(L"\u0141", L"\u0142"));  // Ł and ł are not folded
  EXPECT_TRUE(EqualInsensitive(L"", L""));
}

}  // namespace
}  // namespace player_setup::core
