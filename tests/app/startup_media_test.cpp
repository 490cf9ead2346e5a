#include "app/startup_media.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using tl::app::ChooseStartupOpen;
using tl::app::StartupOpenKind;

TEST(StartupMedia, AHandedOverFileWinsThenTheMediaThenALoneSubtitle) {
  struct Case {
    const char* handed_over;
    const char* media;
    const char* subtitle;
    StartupOpenKind kind;
    const char* path;
  };
  const Case cases[] = {
      {"/h/dropped.mkv", "/m/film.mkv", "/m/film.srt", StartupOpenKind::kHandedOverFile, "/h/dropped.mkv"},
      {"", "/m/film.mkv", "/m/film.srt", StartupOpenKind::kMedia, "/m/film.mkv"},
      {"", "http://127.0.0.1/żółw", "", StartupOpenKind::kMedia, "http://127.0.0.1/żółw"},
      {"", "", "/m/film.srt", StartupOpenKind::kSubtitleWithoutMedia, "/m/film.srt"},
      {"", "", "", StartupOpenKind::kNothing, ""},
  };
  for (const Case& c : cases) {
    const auto chosen = ChooseStartupOpen(c.handed_over, c.media, c.subtitle);
    EXPECT_EQ(chosen.kind, c.kind) << c.path;
    EXPECT_EQ(chosen.path, c.path);
  }
}

TEST(StartupMedia, AMediaNameThatIsNoUtf8KeepsItsBytes) {
  const std::string name = "/m/Za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 \xff g\xc4\x99\xc5\x9bl\xc4\x85.mkv";
  const auto chosen = ChooseStartupOpen("", name, "");
  EXPECT_EQ(chosen.kind, StartupOpenKind::kMedia);
  EXPECT_EQ(chosen.path, name);
}

}  // namespace
