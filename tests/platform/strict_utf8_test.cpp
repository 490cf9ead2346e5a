/*
 * Checks that the strict UTF-8 converters take valid text both ways and answer any fault in their
 * input with an empty string. Fixed tables cover malformed bytes and the edges of each sequence
 * length, and a seeded random round trip then uses both directions together. Utf8ToWide gets a C
 * string, so a zero byte ends its input, and WideToUtf8 stops at a zero unit as well.
 */
#include "platform/strict_utf8.h"

#include <gtest/gtest.h>
#include <random>

using vlc_lib::platform::Utf8ToWide;
using vlc_lib::platform::WideToUtf8;

TEST(Utf8ToWide, MalformedInputGivesTheEmptyString) {
  const struct {
    const char* name;
    std::string bytes;
  } kCases[] = {
      {"overlong zero", "\xC0\x80"},
      {"overlong slash in three bytes", "\xE0\x80\xAF"},
      {"overlong in four bytes", "\xF0\x8F\xBF\xBF"},
      {"high surrogate", "\xED\xA0\x80"},
      {"low surrogate", "\xED\xBF\xBF"},
      {"above U+10FFFF", "\xF4\x90\x80\x80"},
      {"lead byte F5", "\xF5\x80\x80\x80"},
      {"truncated three-byte sequence", "\xE2\x82"},
      {"truncated four-byte sequence", "abc\xF0\x9F\x98"},
      {"lone continuation byte", "\x80"},
      {"bad continuation byte", "\xC3\x28"},
      {"one bad byte after good text", "Za\xC5\xBC\xC3\xB3\xC5\x82\xFF\xC4\x87"},
      {"one bad byte before good text", "\xFEgood"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Utf8ToWide(c.bytes.c_str()), L"") << c.name;
}

// Pairs sit on both sides of each change of length: 7F takes one byte and 80 takes two, 7FF two
// and 800 three, FFFF three and 10000 four. D7FF and E000 enclose the surrogates.
TEST(Utf8ToWide, DecodesEachSequenceLengthAndItsBoundaries) {
  const struct {
    std::string bytes;
    std::wstring want;
  } kCases[] = {
      {"\x7F", L"\x7F"},
      {"\xC2\x80", L"\x80"},
      {"\xDF\xBF", L"\x7FF"},
      {"\xE0\xA0\x80", L"\x800"},
      {"\xED\x9F\xBF", L"\xD7FF"},
      {"\xEE\x80\x80", L"\xE000"},
      {"\xEF\xBF\xBF", L"\xFFFF"},
      {"\xF0\x90\x80\x80", std::wstring(1, static_cast<wchar_t>(0x10000))},
      {"\xF4\x8F\xBF\xBF", std::wstring(1, static_cast<wchar_t>(0x10FFFF))},
      {"\x01\x1F tab\tend", L"\x01\x1F tab\tend"},
      {"Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", L"Zażółć"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Utf8ToWide(c.bytes.c_str()), c.want) << c.bytes;
}

TEST(Utf8ToWide, NullAndEmptyGiveTheEmptyString) {
  EXPECT_EQ(Utf8ToWide(nullptr), L"");
  EXPECT_EQ(Utf8ToWide(""), L"");
}

TEST(WideToUtf8, InvalidUnitsMakeTheWholeResultEmpty) {
  for (const char32_t bad : {0xD800u, 0xDBFFu, 0xDC00u, 0xDFFFu, 0x110000u, 0x7FFFFFFFu}) {
    std::wstring s = L"ok";
    s.push_back(static_cast<wchar_t>(bad));
    s += L"tail";
    EXPECT_EQ(WideToUtf8(s), "") << std::hex << static_cast<uint32_t>(bad);
  }
}

TEST(WideToUtf8, AUnitZeroEndsTheConversion) {
  std::wstring s = L"before";
  s.push_back(L'\0');
  // The unit D800 would empty the result if it were read, so getting "before" proves that the
  // conversion stopped at the zero.
  s.push_back(static_cast<wchar_t>(0xD800));  // never looked at
  EXPECT_EQ(WideToUtf8(s), "before");
}

TEST(StrictUtf8, EveryValidStringSurvivesTheRoundTrip) {
  std::mt19937 rng(12345);
  // Starts at 1 because a zero would end the conversion early and break the comparison.
  std::uniform_int_distribution<uint32_t> any(1, 0x10FFFF);
  std::uniform_int_distribution<int> length(1, 40);
  for (int round = 0; round < 2000; ++round) {
    std::wstring s;
    const int n = length(rng);
    while (static_cast<int>(s.size()) < n) {
      const uint32_t c = any(rng);
      // A surrogate is drawn again, so the string still reaches its n units.
      if (c >= 0xD800 && c <= 0xDFFF) continue;
      s.push_back(static_cast<wchar_t>(c));
    }
    const std::string utf8 = WideToUtf8(s);
    ASSERT_FALSE(utf8.empty());
    ASSERT_EQ(Utf8ToWide(utf8.c_str()), s);
    ASSERT_EQ(WideToUtf8(Utf8ToWide(utf8.c_str())), utf8);
  }
}
