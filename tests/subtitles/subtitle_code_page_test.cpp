/*
 * Feeds short byte strings to SubtitleCodePage and checks which page name comes back, with UTF-8
 * and UTF-16 samples beside single-byte ones. Each sample comes with a fallback page, and samples
 * that fit that page as well as a rival show how the two are weighed. A second test pins down how
 * much of the text is read, and a third covers UiLanguageCodePage, which turns a UI language name
 * into a page name.
 */
#include "subtitles/subtitle_code_page.h"

#include <gtest/gtest.h>

#include <string>


namespace {

using player::core::subtitle_services::kSubtitleCodePageProbeBytes;
using player::core::subtitle_services::SubtitleCodePage;
using player::core::subtitle_services::UiLanguageCodePage;

// Pure ASCII, so it reads the same in the single-byte pages and in UTF-8 and leaves the decision
// to the text after it.
constexpr char kCue[] = "1\r\n00:00:01,000 --> 00:00:02,000\r\n";

TEST(SubtitleCodePage, TellsTheOldPolishPagesApartAndKeepsUtf8) {
  const struct {
    const char* what;
    // A std::string because the UTF-16 and UTF-32 rows hold zero bytes; those rows pass an
    // explicit length, or the text would end at the first zero.
    std::string text;
    const char* fallback;
    const char* page;
  } cases[] = {
      {"UTF-8", "Łódź, Kraków, Gdańsk, Świętość", "CP1250", "UTF-8"},
      {"plain ASCII", "Lodz", "CP1250", "UTF-8"},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + std::string(kCue) + "\xC5\x81\xC3\xB3""d\xC5\xBA", "CP1250",
       "UTF-8"},
      {"UTF-16 with a byte-order mark", std::string("\xFF\xFE\x41\x01", 4), "CP1250", "UTF-8"},
      // Read as UTF-8 by the time it is decoded; "ó" (F3 00) is no UTF-8 byte.
      {"UTF-16 without a byte-order mark", std::string("1\0\r\0\n\0" "0\0:\0" "0\0:\0" "0\0" "1\0\xF3\0" "d\0\r\0\n\0", 26),
       "CP1250", "UTF-8"},
      {"UTF-32 with a byte-order mark", std::string("\xFF\xFE\0\0\xF3\0\0\0", 8), "CP1250", "UTF-8"},
      {"Windows-1250", "\xA3\xF3""d\x9F, Krak\xF3w, Gda\xF1sk", "CP1250", "CP1250"},
      {"Windows-1250 without \xC5\x9B or \xC5\xBA", "\xA3\xF3""d\xEA, b\xB9""d\xBC", "CP1250", "CP1250"},
      {"ISO-8859-2", "\xA3\xF3""d\xBC, Krak\xF3w, Gda\xF1sk, \xA6wi\xEAto\xB6\xE6 \xB1", "CP1250", "ISO-8859-2"},
      {"one Central European letter under a western language", "\xA3\xF3""d\xBC", "CP1252", "CP1252"},
      {"Windows-1250 under a western language", "\xA3\xF3""d\x9F, Krak\xF3w, Gda\xF1sk, mi\xB3o\x9C\xE6", "CP1252",
       "CP1250"},
      {"ISO-8859-2 under a western language", "\xA3\xF3""d\xBC, \xB6wi\xEAto\xB6\xE6 \xB1", "CP1252", "ISO-8859-2"},
      {"western text", "C\x9Cur \xE0 \xA3""5, \xBF""Qu\xE9? Stra\xDF""e \xB0", "CP1252", "CP1252"},
      {"Windows-1251 under Russian", "\xCF\xF0\xE8\xE2\xE5\xF2", "CP1251", "CP1251"},
      {"CP852", "Za\xBE\xA2\x88\x86 g\xA9\x98l\xA5 ja\xAB\xE4", "CP1250", "CP852"},
      {"CP852 without the letters Windows-1250 has no character for", "Za\xBE\xA2\x86 g\xA9l\xA5 ja\xAB\xE4",
       "CP1250", "CP852"},
      {"Mac Central European", "Za\xFD\x97\xB8\x8D g\xAB\xE6l\x88 ja\x90\xC4", "CP1250", "MAC-CENTRALEUROPE"},
      {"Windows-1250 with quotes and dashes", "\x84Za\xBF\xF3\xB3\xE6\x94 \x96 g\xEA\x9Cl\xB9", "CP1250", "CP1250"},
      {"Czech in Windows-1250", "P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2", "CP1250", "CP1250"},
      {"UTF-8 with a stray byte", "; \xB9\r\nZa\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85", "CP1250",
       "UTF-8"},
      {"an overlong form is no UTF-8", "a\xC0\xAF", "CP1250", "CP1250"},
      {"an encoded surrogate is no UTF-8", "a\xED\xA0\x80", "CP1250", "CP1250"},
  };
  for (const auto& c : cases) {
    // A byte-order mark stands first; any other text follows a cue's number and times.
    const bool marked = c.text.starts_with("\xEF\xBB\xBF") || c.text.starts_with("\xFF\xFE") || c.text[1] == '\0';
    // Marked rows go in unchanged, since a prefix would push the mark away from the start. A zero
    // second byte also counts as marked: that UTF-16 row brings its own cue number.
    EXPECT_EQ(SubtitleCodePage(marked ? c.text : kCue + c.text, c.fallback), c.page) << c.what;
  }
}

// Only the probe's length decides: a UTF-8 letter cut by its end is still UTF-8, and bytes
// past it are not read.
TEST(SubtitleCodePage, ALongFileIsJudgedByItsStart) {
  // The filler leaves one byte of the probe free, so C5 is the last byte inside it and 81 the
  // first byte past it.
  std::string text(kSubtitleCodePageProbeBytes - 1, 'a');
  text += "\xC5\x81";
  EXPECT_EQ(SubtitleCodePage(text, "CP1250"), "UTF-8");
  EXPECT_EQ(SubtitleCodePage(text + "\xA3", "CP1250"), "UTF-8");
  // A lone 9F cannot start a UTF-8 letter, and the probe holds no whole UTF-8 letter beside it, so
  // the answer moves to the fallback page.
  text[10] = '\x9F';
  EXPECT_EQ(SubtitleCodePage(text, "CP1250"), "CP1250");
}

// Case does not matter ("Polski" and "polski" agree), and an unknown or empty name gives CP1252.
TEST(SubtitleCodePage, TheUiLanguageNamesItsPage) {
  const struct {
    const wchar_t* ui_name;
    const char* page;
  } cases[] = {
      {L"Polski", "CP1250"},   {L"polski", "CP1250"},  {L"cesky", "CP1250"},  {L"russian", "CP1251"},
      {L"greek", "CP1253"},    {L"english", "CP1252"}, {L"german", "CP1252"}, {L"chinese-traditional", "CP950"},
      {L"klingon", "CP1252"},  {L"", "CP1252"},
  };
  for (const auto& c : cases) EXPECT_EQ(UiLanguageCodePage(c.ui_name), c.page) << std::wstring(c.ui_name).size();
}

}  // namespace
