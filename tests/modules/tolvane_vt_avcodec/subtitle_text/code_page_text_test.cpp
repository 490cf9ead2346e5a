/*
 * Checks the conversion of subtitle bytes from a named code page to UTF-8, and the two predicates
 * beside it that judge a page name and a subtitle file's name. An unknown page must give nullopt,
 * while a byte its page leaves undefined must cost only that one character.
 */
#include "modules/tolvane_vt_avcodec/subtitle_text/code_page_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using tl::vlc_plugins::CodePageTextToUtf8;
using tl::vlc_plugins::IsUtf8CodePage;
using tl::vlc_plugins::IsUtf8OnlySubtitleName;

TEST(CodePageText, TextInACodePageReadsAsItsUtf8) {
  const struct {
    const char* what;
    // The undefined-byte row splits its literal after \x81 because a hex escape takes in every hex
    // digit that follows, and the letter b is one.
    std::string bytes;
    std::string codePage;
    std::optional<std::string> want;
  } cases[] = {
      {"Polish in Windows-1250", "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1", "CP1250", "Zażółć gęślą jaźń"},
      {"Polish in ISO-8859-2", "Za\xBF\xF3\xB3\xE6 g\xEA\xB6l\xB1 ja\xBC\xF1", "ISO-8859-2", "Zażółć gęślą jaźń"},
      {"a byte Windows-1250 leaves undefined", "a\x81" "b", "CP1250", "a?b"},
      {"longer than one conversion step", std::string(10000, '\xB3'), "CP1250", [] {
         // Each input byte becomes the two bytes of "ł", so 10000 bytes in must give 20000 out.
         std::string text;
         for (int i = 0; i < 10000; ++i) text += "ł";
         return text;
       }()},
      {"a code page nobody knows", "abc", "no-such-page", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(CodePageTextToUtf8(c.bytes, c.codePage), c.want) << c.what;
}

TEST(CodePageText, TellsUtf8PagesAndTheFilesOfDecodersThatTakeOnlyIt) {
  for (const char* page : {"", "UTF-8", "utf8", "Utf-8"}) EXPECT_TRUE(IsUtf8CodePage(page)) << page;
  for (const char* page : {"CP1250", "ISO-8859-2", "CP1252"}) EXPECT_FALSE(IsUtf8CodePage(page)) << page;

  for (const char* name : {"file:///a/film.ass", "/a/film.SSA", "film.vtt"}) EXPECT_TRUE(IsUtf8OnlySubtitleName(name)) << name;
  // In "/a.ass/film" the .ass belongs to a directory, so it must not count as the file's
  // extension.
  for (const char* name : {"film.srt", "film.sub", "film.txt", "/a.ass/film", "film.mkv", "film"})
    EXPECT_FALSE(IsUtf8OnlySubtitleName(name)) << name;
}

}  // namespace
