/*
 * Checks how the locale variables turn into a language tag and how the language alone is taken
 * from such a tag. PreferredLocaleTag reads its variables through a function it is given, so a map
 * in each case replaces the process environment.
 */
#include "platform/posix_preferred_language.h"

#include <gtest/gtest.h>

#include <map>

namespace player::platform {
namespace {

TEST(PreferredLocaleTag, FollowsTheGettextOrderOfTheLocaleVariables) {
  using Env = std::map<std::string, std::string>;
  // An empty want means that no usable locale was found. An empty variable counts as unset: with
  // LC_ALL empty, LC_MESSAGES decides and gives fr-FR.
  struct Case {
    Env env;
    const char* want;
  };
  const Case cases[] = {
      {{{"LANG", "pl_PL.UTF-8"}}, "pl-PL"},
      {{{"LANG", "pl_PL.UTF-8"}, {"LC_ALL", "de_DE.UTF-8"}}, "de-DE"},
      {{{"LANG", "pl_PL.UTF-8"}, {"LC_MESSAGES", "fr_FR"}}, "fr-FR"},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "pl_PL"}}, "fr-FR"},
      {{{"LANG", "pl_PL.UTF-8"}, {"LANGUAGE", "pt_BR:pt"}}, "pt-BR"},
      {{{"LANG", "pl_PL.UTF-8"}, {"LANGUAGE", "::en_GB"}}, "en-GB"},
      {{{"LANG", "pl_PL.UTF-8"}, {"LANGUAGE", "C:de"}}, "de"},
      {{{"LANG", "C"}, {"LANGUAGE", "de"}}, ""},  // LANGUAGE is ignored in the C locale
      {{{"LANG", "C.UTF-8"}}, ""},
      {{{"LANG", "POSIX"}}, ""},
      {{}, ""},
      {{{"LANG", "sr_RS@latin"}}, "sr-Latn-RS"},
      {{{"LANG", "uz_UZ.UTF-8@cyrillic"}}, "uz-Cyrl-UZ"},
      {{{"LANG", "de_DE@euro"}}, "de-DE"},
      {{{"LANG", "en"}}, "en"},
      {{{"LANG", "zh_TW.Big5"}}, "zh-TW"},
      {{{"LANG", "../../etc"}}, ""},
      {{{"LANG", "x"}}, ""},
      {{{"LANG", "pl_P L"}}, ""},
  };
  for (const auto& c : cases) {
    // Answers like getenv, with nullptr for a missing name. The pointer belongs to the case's map,
    // which outlives the call.
    const auto lookup = [&](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(PreferredLocaleTag(lookup), c.want) << testing::PrintToString(c.env);
  }
}

TEST(LanguageOfLocaleTag, IsTheLowerCaseLanguage) {
  EXPECT_EQ(LanguageOfLocaleTag("pl-PL"), "pl");
  EXPECT_EQ(LanguageOfLocaleTag("EN"), "en");
  EXPECT_EQ(LanguageOfLocaleTag("sr-Latn-RS"), "sr");
  EXPECT_EQ(LanguageOfLocaleTag(""), "");
}

}  // namespace
}  // namespace player::platform
