/*
 * Checks which codes, names and list texts count as Polish, ignoring case.
 */
#include "settings/polish_language.h"

#include <gtest/gtest.h>

namespace player_core {
namespace {

TEST(IsPolishLanguage, AcceptsCodesNamesAndListTexts) {
  struct Case {
    const wchar_t* text;
    bool polish;
  };
  // The last parentheses decide: "x (y) (pl)" is Polish and "pl (de)" is not. A region does not
  // count, so "en-PL" fails, and neither does a longer word such as "polska".
  const Case cases[] = {
      {L"PL", true},          {L"pl-PL", true},          {L"pl_PL", true},
      {L"Polish", true},      {L"Polski (pl)", true},    {L"POL", true},
      {L"Polish (pl)", true}, {L"x (y) (pl)", true},     {L"polska", false},
      {L"Polski lektor", false}, {L"plk", false},        {L"", false},
      {L"()", false},         {L"German (de)", false},   {L"pl (de)", false},
      {L"(pl", false},        {L"en-PL", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsPolishLanguage(c.text), c.polish) << c.text;
}

}  // namespace
}  // namespace player_core
