#include "app/startup_media.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using tl::app::ChooseStartupOpen;
using tl::app::StartupOpenKind;

TEST(StartupMedia, AHandedOverFileWinsThenTheMediaThenALoneSubtitle) {
  struct Case {
    const char* handed_over;
    const wchar_t* media;
    const char* subtitle;
    StartupOpenKind kind;
    const char* path;
  };
  const Case cases[] = {
      {"/h/dropped.mkv", L"/m/film.mkv", "/m/film.srt", StartupOpenKind::kHandedOverFile, "/h/dropped.mkv"},
      {"", L"/m/film.mkv", "/m/film.srt", StartupOpenKind::kMedia, "/m/film.mkv"},
      {"", L"http://127.0.0.1/żółw", "", StartupOpenKind::kMedia, "http://127.0.0.1/żółw"},
      {"", L"", "/m/film.srt", StartupOpenKind::kSubtitleWithoutMedia, "/m/film.srt"},
      {"", L"", "", StartupOpenKind::kNothing, ""},
  };
  for (const Case& c : cases) {
    const auto chosen = ChooseStartupOpen(c.handed_over, c.media, c.subtitle);
    EXPECT_EQ(chosen.kind, c.kind) << c.path;
    EXPECT_EQ(chosen.path, c.path);
  }
}

TEST(StartupMedia, AMediaThatIsNoUnicodeTextEndsTheStart) {
  EXPECT_THROW(ChooseStartupOpen("", std::wstring(1, wchar_t(0xDC00)), ""), std::range_error);
}

}  // namespace
