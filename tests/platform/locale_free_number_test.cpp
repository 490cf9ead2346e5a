/*
 * Formats numbers and parses them back, comparing each result with fixed text or values, both
 * under the default locale and with the process locale set to Polish, where printf writes a comma.
 * Fixed-decimal output is also compared with snprintf, and one table of inputs goes through both
 * parsers in each locale that can be activated. The locale is process-wide state, so each change
 * is held by a scoped object.
 */
#include "platform/locale_free_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "tests/core/locale_guard.h"

namespace player_core {
namespace {

// The ties show the rounding: 1.25 is exact in binary, so it goes to the even digit, 1.2, while
// 1.35 is stored slightly above its decimal value and gives 1.4. A negative that rounds to zero
// keeps its sign.
TEST(LocaleFreeNumber, FixedDecimalsRoundLikePrintf) {
  struct Case {
    double value;
    int digits;
    bool plus;
    const wchar_t* text;
  } cases[] = {
      {0.9, 2, false, L"0.90"},     {1.0, 2, false, L"1.00"},   {23.976, 2, false, L"23.98"},
      {-2.0, 1, true, L"-2.0"},     {0.0, 1, true, L"+0.0"},    {3.0, 1, true, L"+3.0"},
      {1.25, 1, false, L"1.2"},     {1.35, 1, false, L"1.4"},   {2.0, 0, false, L"2"},
      {-0.04, 1, false, L"-0.0"},   {1e6, 1, false, L"1000000.0"},
  };
  for (const auto& c : cases) {
    char printf_text[64];
    std::snprintf(printf_text, sizeof printf_text, c.plus ? "%+.*f" : "%.*f", c.digits, c.value);
    EXPECT_EQ(FormatFixedDecimal(c.value, c.digits, c.plus), c.text) << c.value;
    EXPECT_EQ(FormatFixedDecimal(c.value, c.digits, c.plus), std::wstring(printf_text, printf_text + std::strlen(printf_text)))
        << "printf under the C locale agrees for " << c.value;
  }
}

TEST(LocaleFreeNumber, IntegersArePaddedAndSigned) {
  EXPECT_EQ(FormatInteger(7, 2), L"07");
  EXPECT_EQ(FormatInteger(123, 2), L"123");
  EXPECT_EQ(FormatInteger(0), L"0");
  EXPECT_EQ(FormatInteger(-5), L"-5");
  // The magnitude of the minimum is one more than int64_t can hold, so a formatter that simply
  // negates first would overflow here.
  EXPECT_EQ(FormatInteger(std::numeric_limits<int64_t>::min()), L"-9223372036854775808");
}

TEST(LocaleFreeNumber, APolishProcessLocaleKeepsTheFullStop) {
  test::ProcessLocale polish("pl_PL.UTF-8");
  if (!polish.active()) GTEST_SKIP() << "pl_PL.UTF-8 is not generated on this machine";
  char printf_text[16];
  std::snprintf(printf_text, sizeof printf_text, "%.2f", 0.9);
  // Stops the test if printf still writes a full stop, since the checks below would then prove
  // nothing.
  ASSERT_STREQ(printf_text, "0,90") << "the locale really changes printf";
  EXPECT_EQ(FormatFixedDecimal(0.9, 2), L"0.90");
  EXPECT_EQ(FormatFixedDecimal(-1.5, 1, true), L"-1.5");
  EXPECT_EQ(FormatInteger(1234567), L"1234567");
}

TEST(LocaleFreeNumber, EachGrammarReadsWhatItAlwaysHasInEveryLocale) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // Both parsers read the longest valid prefix, so "4,5" gives 4 even where the comma is the
  // decimal separator, and text without a number gives 0. They differ on leading blanks, infinity
  // and overflow, which the finite parser turns into 0. The literal with a null inside is split
  // because "\05" would be a single octal escape.
  struct Case {
    std::string text;
    double c_number;       // ParseCNumber, as strtod reads it
    double finite_number;  // ParseFiniteNumber
  } cases[] = {
      {"1.5", 1.5, 1.5},          {"-2.5", -2.5, -2.5},    {"+7", 7, 7},
      {"1e2", 100, 100},          {".5", 0.5, 0.5},        {"4,5", 4, 4},
      {"2.5abc", 2.5, 2.5},       {"0x10", 16, 16},        {"0x1p3", 8, 8},
      {"  3.25", 3.25, 0},        {"inf", kInf, 0},        {"1e400", kInf, 0},
      {"--1", 0, 0},              {"abc", 0, 0},           {"", 0, 0},
      {std::string("2\0" "5", 3), 2, 2},
  };
  for (const char* locale : {"C", "pl_PL.UTF-8"}) {
    test::ProcessLocale scoped(locale);
    if (!scoped.active()) continue;  // pl_PL.UTF-8 may not be generated on this machine
    for (const Case& c : cases) {
      EXPECT_EQ(ParseCNumber(c.text), c.c_number) << c.text << " in " << locale;
      EXPECT_EQ(ParseFiniteNumber(c.text), c.finite_number) << c.text << " in " << locale;
    }
    // NaN is unequal to itself, so it cannot be a row of the table.
    EXPECT_TRUE(std::isnan(ParseCNumber("nan"))) << locale;
    EXPECT_EQ(ParseFiniteNumber("nan"), 0.0) << locale;
  }
}

}  // namespace
}  // namespace player_core
