/*
 * Checks the text conversions between wide strings, UTF-16 and UTF-8, both by their output and by
 * how they refuse bad input. Each test walks a table of cases or a short list, so a new case is
 * one more row. Where input must be refused, the test expects std::invalid_argument with the exact
 * message, so rewording a message in the converter breaks these tests. The tests share no state
 * and can run in any order.
 */
#include "render/layout_text_conversion.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using tl::skia::detail::ConvertedText;
using tl::skia::detail::convertNativeText;
using tl::skia::detail::decodeUtf8ToUtf16;
using tl::skia::detail::utf16ToWide;
using tl::skia::detail::validateUtf16;

// Both offset lists hold one entry for each wide character plus one for the end of the text. A
// face emoji followed by "a" is two wide characters: in UTF-16 they start at units 0 and 2 and end
// at 3, in UTF-8 at bytes 0 and 4 and end at 5.
struct WideCase {
  std::wstring text;
  std::u16string utf16;
  std::vector<size_t> offsets;
  std::string utf8;
  std::vector<size_t> utf8Offsets;
};

TEST(LayoutTextConversion, WideTextMapsEveryNativeIndexIntoUtf16AndUtf8) {
  const WideCase cases[] = {
      {L"", u"", {0}, "", {0}},
      {L"abc", u"abc", {0, 1, 2, 3}, "abc", {0, 1, 2, 3}},
      {L"\U0001F600a", u"\xD83D\xDE00" u"a", {0, 2, 3}, "\xF0\x9F\x98\x80" "a", {0, 4, 5}},
      {L"zaż\u00F3\u0142\u0107", u"zaż\u00F3\u0142\u0107", {0, 1, 2, 3, 4, 5, 6},
       "za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", {0, 1, 2, 4, 6, 8, 10}},
      {L"\u05E9\u0627\u0E2A", u"\u05E9\u0627\u0E2A", {0, 1, 2, 3},
       "\xD7\xA9\xD8\xA7\xE0\xB8\xAA", {0, 2, 4, 7}},
      // Pango reads only up to a NUL byte, so NUL reaches it as U+FFFD: still one character.
      {std::wstring(L"a\0b", 3), std::u16string(u"a\0b", 3), {0, 1, 2, 3}, "a\xEF\xBF\xBD" "b",
       {0, 1, 4, 5}},
  };
  for (const WideCase& c : cases) {
    ConvertedText out;
    ASSERT_TRUE(convertNativeText(c.text, &out));
    EXPECT_EQ(out.text, c.utf16);
    EXPECT_EQ(out.offsets, c.offsets);
    EXPECT_EQ(out.utf8, c.utf8);
    EXPECT_EQ(out.utf8Offsets, c.utf8Offsets);
  }
}

TEST(LayoutTextConversion, WideUnitsThatAreNoScalarAreRejected) {
  // The first and last high surrogate, the first and last low one, the first value past U+10FFFF,
  // and a far larger one. The last two need a wchar_t of 32 bits.
  for (wchar_t unit : {wchar_t(0xD800), wchar_t(0xDBFF), wchar_t(0xDC00), wchar_t(0xDFFF),
                       wchar_t(0x110000), wchar_t(0x7FFFFFFF)}) {
    const std::wstring text = std::wstring(L"ok") + unit;
    ConvertedText out;
    try {
      convertNativeText(text, &out);
      // Reached only when nothing was thrown. It does not end the test, so the remaining units are
      // still tried.
      ADD_FAILURE() << "accepted " << static_cast<uint32_t>(unit);
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "Invalid Unicode scalar in Skia text input");
    }
  }
}

TEST(LayoutTextConversion, UnpairedSurrogatesInUtf16AreNamed) {
  struct Case {
    std::u16string units;
    const char* message;  // null: valid
  };
  // A high surrogate followed by another high one is refused even though the second has its
  // partner. After a complete pair, a further low surrogate counts as unpaired.
  const Case cases[] = {
      {u"", nullptr},
      {u"\xD83D\xDE00", nullptr},
      {u"a\xD83D", "Unpaired high surrogate in Skia text input"},
      {u"\xD83D" u"a", "Unpaired high surrogate in Skia text input"},
      {u"\xD83D\xD83D\xDE00", "Unpaired high surrogate in Skia text input"},
      {u"\xDE00", "Unpaired low surrogate in Skia text input"},
      {u"\xD83D\xDE00\xDE00", "Unpaired low surrogate in Skia text input"},
  };
  for (const Case& c : cases) {
    if (c.message == nullptr) {
      EXPECT_NO_THROW(validateUtf16(c.units));
      continue;
    }
    try {
      validateUtf16(c.units);
      ADD_FAILURE() << "accepted case expecting " << c.message;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(LayoutTextConversion, Utf8IsDecodedStrictly) {
  struct Case {
    std::string bytes;
    const char* message;  // null: valid
    std::u16string utf16;
  };
  // Sequences with a plausible lead byte are judged by their value: E0 80 80 gives 0 and F0 8F BF
  // BF gives U+FFFF, both longer than needed, ED A0 80 gives the surrogate D800, and F4 90 80 80
  // gives 0x110000, one past the last valid F4 8F BF BF.
  const Case cases[] = {
      {"", nullptr, u""},
      {"\xC3\xA9", nullptr, u"\u00E9"},
      {"\xE2\x82\xAC", nullptr, u"\u20AC"},
      {"\xF0\x9F\x98\x80", nullptr, u"\xD83D\xDE00"},
      {"\xF4\x8F\xBF\xBF", nullptr, u"\xDBFF\xDFFF"},
      {"\xC0\x80", "Invalid UTF-8 lead byte in Skia text input", u""},
      {"\xC1\xBF", "Invalid UTF-8 lead byte in Skia text input", u""},
      {"\x80", "Invalid UTF-8 lead byte in Skia text input", u""},
      {"\xF5\x80\x80\x80", "Invalid UTF-8 lead byte in Skia text input", u""},
      {"\xFF", "Invalid UTF-8 lead byte in Skia text input", u""},
      {"\xE0\x80\x80", "Invalid Unicode scalar in UTF-8 Skia text input", u""},
      {"\xF0\x8F\xBF\xBF", "Invalid Unicode scalar in UTF-8 Skia text input", u""},
      {"\xED\xA0\x80", "Invalid Unicode scalar in UTF-8 Skia text input", u""},
      {"\xF4\x90\x80\x80", "Invalid Unicode scalar in UTF-8 Skia text input", u""},
      {"\xE2\x82", "Truncated UTF-8 sequence in Skia text input", u""},
      {"ab\xF0\x9F\x98", "Truncated UTF-8 sequence in Skia text input", u""},
      {"\xE2\x28\xA1", "Invalid UTF-8 continuation byte in Skia text input", u""},
      {"\xC3\xC3", "Invalid UTF-8 continuation byte in Skia text input", u""},
  };
  for (const Case& c : cases) {
    if (c.message == nullptr) {
      EXPECT_EQ(decodeUtf8ToUtf16(c.bytes), c.utf16);
      continue;
    }
    try {
      decodeUtf8ToUtf16(c.bytes);
      ADD_FAILURE() << "accepted case expecting " << c.message;
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(LayoutTextConversion, Utf16BackToWideCombinesPairs) {
  // The literal is split before "b" because a \x escape takes in every hex digit that follows, and
  // b is one.
  EXPECT_EQ(utf16ToWide(u"a\xD83D\xDE00" u"b"), std::wstring(L"a\U0001F600b"));
  EXPECT_EQ(utf16ToWide(u"\xDBFF\xDFFF"), std::wstring(L"\U0010FFFF"));
  EXPECT_EQ(utf16ToWide(u""), std::wstring());
}

}  // namespace
