/*
 * Checks that text converts strictly between UTF-8 and wide strings, and that a failed step throws
 * with its name.
 */
#include "app/root_text.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using tl::app::utf8;
using tl::app::wide;

TEST(RootText, ConvertsEveryPlaneBothWaysAndKeepsAByteOrderMark) {
  const std::string text = "\xEF\xBB\xBF" "Zażółć \xF0\x9F\x8E\xAC \xF4\x8F\xBF\xBF";
  const std::wstring expected = L"\uFEFFZażółć \U0001F3AC \U0010FFFF";
  EXPECT_EQ(wide(text), expected);
  EXPECT_EQ(utf8(expected), text);
  EXPECT_EQ(wide(""), L"");
}

TEST(RootText, InvalidInputThrowsInsteadOfGivingAPartialText) {
  // In order: a lead byte without its continuation, a cut-off sequence, an overlong "/", the
  // surrogate U+D800, U+110000 just past the last code point, and a stray continuation byte.
  const std::string bad_utf8[] = {"\xE9t\xE9", "ok\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                                  "\x80"};
  for (const auto& bytes : bad_utf8) EXPECT_THROW(wide(bytes), std::range_error) << bytes;
  // The second value needs a wchar_t wider than 16 bits.
  const std::wstring bad_wide[] = {std::wstring(1, wchar_t(0xD800)), std::wstring(1, wchar_t(0x110000))};
  for (const auto& text : bad_wide) EXPECT_THROW(utf8(text), std::range_error);
}

TEST(RootText, RequireNamesTheStepAndSdlsError) {
  EXPECT_NO_THROW(tl::app::require(true, "SDL_Init"));
  try {
    tl::app::require(false, "Pokaż odtwarzacz");
    FAIL();
  } catch (const std::runtime_error& e) {
    // Searching back from position 0 matches only a prefix, so the text after the colon is left
    // open.
    EXPECT_EQ(std::string(e.what()).rfind("Pokaż odtwarzacz: ", 0), 0u) << e.what();
  }
}

}  // namespace
