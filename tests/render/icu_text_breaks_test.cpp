// The grapheme boundaries and paragraph directions the text engine answers against ICU's own,
// for every character of the basic plane and for texts of the scripts the program meets:
// whatever it answers without asking ICU must be what ICU answers.
#include "render/icu_text_breaks.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unicode/uvernum.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/icu_library.h"

namespace {

using player::platform::IcuLibrary;
using tl::skia::detail::IcuGraphemeBreaker;
using tl::skia::detail::icuParagraphDirection;

const IcuLibrary& Icu() {
  const IcuLibrary* icu = player::platform::LoadIcuLibrary();
  if (icu == nullptr) throw std::runtime_error("ICU missing");
  return *icu;
}

std::vector<size_t> IcuGraphemes(const IcuLibrary& icu, UBreakIterator* iterator, std::u16string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  icu.brk_setText(iterator, text.data(), static_cast<int32_t>(text.size()), &status);
  EXPECT_FALSE(U_FAILURE(status));
  std::vector<size_t> result;
  for (int32_t at = icu.brk_first(iterator); at != UBRK_DONE; at = icu.brk_next(iterator)) {
    result.push_back(static_cast<size_t>(at));
  }
  return result;
}

int32_t IcuDirection(const IcuLibrary& icu, std::u16string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  UBiDi* bidi = icu.bidi_openSized(static_cast<int32_t>(text.size()), 0, &status);
  icu.bidi_setPara(bidi, text.data(), static_cast<int32_t>(text.size()), UBIDI_DEFAULT_LTR, nullptr,
                   &status);
  EXPECT_FALSE(U_FAILURE(status));
  const int32_t level = icu.bidi_getParaLevel(bidi);
  icu.bidi_close(bidi);
  return (level & 1) == 0 ? 1 : 0;
}

bool IcuMapped() {
  void* handle = dlopen("libicuuc.so." U_ICU_VERSION_SHORT, RTLD_LAZY | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
}

// Lays out the program's own kind of texts and ends: 0 when each was answered as plain text
// without mapping ICU.
[[noreturn]] void AnswerTheProgramsTextsAndExit() {
  const std::u16string texts[] = {u"", u"Zażółć gęślą jaźń ŻÓŁĆ", u"Ustawienia – „Napisy” … 00:00 / 1:23:45",
                                  u"Głośność: 100%\tCtrl+↑\nWycisz ✓ ★ © ® ™ € ° × ÷ ← → ■ ▶ ♪"};
  IcuGraphemeBreaker breaker;
  for (const std::u16string& text : texts) {
    if (breaker.boundaries(text, "").size() != text.size() + 1) std::exit(2);
    if (icuParagraphDirection(text) != 1) std::exit(3);
  }
  std::exit(IcuMapped() ? 1 : 0);
}

// The program's own texts (Polish letters, its quotes, dashes and symbols) are answered
// without mapping ICU, which a start with nothing else to lay out then never maps. In a
// process of its own, which no other case has made map ICU.
TEST(IcuTextBreaksAtStart, TheProgramsOwnTextsNeverMapIcu) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(AnswerTheProgramsTextsAndExit(), ::testing::ExitedWithCode(0), "");
}

class IcuTextBreaks : public ::testing::Test {
 protected:
  void SetUp() override {
    UErrorCode status = U_ZERO_ERROR;
    iterator_ = icu_.brk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    ASSERT_FALSE(U_FAILURE(status));
  }
  void TearDown() override { icu_.brk_close(iterator_); }

  void ExpectAsIcu(std::u16string_view text) {
    EXPECT_EQ(breaker_.boundaries(text, ""), IcuGraphemes(icu_, iterator_, text)) << Units(text);
    EXPECT_EQ(icuParagraphDirection(text), IcuDirection(icu_, text)) << Units(text);
  }

  static std::string Units(std::u16string_view text) {
    std::string units;
    for (char16_t unit : text) units += std::to_string(static_cast<unsigned>(unit)) + " ";
    return units;
  }

  const IcuLibrary& icu_ = Icu();
  UBreakIterator* iterator_ = nullptr;
  IcuGraphemeBreaker breaker_;
};

// Each character twice, beside a line feed and at the start of a second paragraph: the pairs
// the cluster rules join (marks, joiners, syllables, line ends) and the first strong
// character that sets the direction.
TEST_F(IcuTextBreaks, EveryCharacterOfTheBasicPlaneIsAnsweredAsIcuAnswersIt) {
  for (char32_t code = 0; code <= 0xFFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    const auto c = static_cast<char16_t>(code);
    ExpectAsIcu(std::u16string{c, c, u'\n', c});
    ExpectAsIcu(std::u16string{u'1', u' ', c, u'a'});
    if (HasFailure()) return;
  }
}

TEST_F(IcuTextBreaks, TextsOfManyScriptsAreAnsweredAsIcuAnswersThem) {
  const std::u16string texts[] = {
      u"",
      u"Zażółć gęślą jaźń",
      u"Mój „film” – 1:23… ©2024 ★ → ✓",
      u"Dodaj do listy\tCtrl+O\nOtwórz",
      u"مرحبا بالعالم",
      u"שלום עולם",
      u"123 שלום abc",
      u"abc שלום",
      u"\u200Fabc",
      u"e\u0301 a\u0328 n\u0303\u0308",
      u"a\r\nb\rc",
      u"👩\u200D💻 🇵🇱 👍🏽 ❤\uFE0F",
      u"日本語のテキスト 中文 한국어 \u1100\u1161\u11A8",
      u"ภาษาไทย",
      u"हिन्दी क्षत्रिय",
      u"\u0600\u0661 \u0915\u094D",
  };
  for (const std::u16string& text : texts) ExpectAsIcu(text);
}

}  // namespace
