/*
 * Checks the number formatters against fixed text, against `snprintf`, and under a Polish process
 * locale. The point is that the output matches the C locale's printf in rounding and sign, yet
 * keeps the full stop when printf itself switches to a comma.
 */
#include "core/locale_free_number.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>

#include "tests/core/locale_guard.h"

namespace player_core {
namespace {

// 1.25 is an exact tie in binary and goes to the even digit, 1.2, while 1.35 is stored slightly
// above its decimal value and becomes 1.4. A negative value that rounds to zero keeps its minus
// sign.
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
  // This value has no positive counterpart in 64 bits, so a formatter cannot simply negate it.
  EXPECT_EQ(FormatInteger(std::numeric_limits<int64_t>::min()), L"-9223372036854775808");
}

TEST(LocaleFreeNumber, APolishProcessLocaleKeepsTheFullStop) {
  test::ProcessLocale polish("pl_PL.UTF-8");
  if (!polish.active()) GTEST_SKIP() << "pl_PL.UTF-8 is not generated on this machine";
  char printf_text[16];
  std::snprintf(printf_text, sizeof printf_text, "%.2f", 0.9);
  // Without this proof that the locale took effect, the checks below could pass without testing
  // anything.
  ASSERT_STREQ(printf_text, "0,90") << "the locale really changes printf";
  EXPECT_EQ(FormatFixedDecimal(0.9, 2), L"0.90");
  EXPECT_EQ(FormatFixedDecimal(-1.5, 1, true), L"-1.5");
  EXPECT_EQ(FormatInteger(1234567), L"1234567");
}

}  // namespace
}  // namespace player_core
