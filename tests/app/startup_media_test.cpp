/*
 * Checks what a starting program opens when given a handed-over file, a media path and a subtitle
 * path, where an empty string means there is none. The first one present in that order wins, and a
 * media path that names a playlist is reported as a different kind. The path comes back unchanged
 * in each case.
 */
#include "app/startup_media.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using tl::app::ChooseStartupOpen;
using tl::app::StartupOpenKind;

TEST(StartupMedia, AHandedOverFileWinsThenTheMediaOrItsPlaylistThenALoneSubtitle) {
  struct Case {
    const char* handed_over;
    const char* media;
    const char* subtitle;
    StartupOpenKind kind;
    const char* path;
  };
  // The playlist ending is matched in either case and, in an address, ahead of the query, so
  // radio.pls?x=1 counts; .m3u8 is opened as media.
  const Case cases[] = {
      {"/h/dropped.mkv", "/m/film.mkv", "/m/film.srt", StartupOpenKind::kHandedOverFile, "/h/dropped.mkv"},
      {"", "/m/film.mkv", "/m/film.srt", StartupOpenKind::kMedia, "/m/film.mkv"},
      {"", "http://127.0.0.1/żółw", "", StartupOpenKind::kMedia, "http://127.0.0.1/żółw"},
      // A playlist document is imported and its first row played, as a handed-over one is.
      {"", "/m/lista.m3u", "/m/film.srt", StartupOpenKind::kPlaylistDocument, "/m/lista.m3u"},
      {"", "/m/Lista \xff.PLS", "", StartupOpenKind::kPlaylistDocument, "/m/Lista \xff.PLS"},
      {"", "http://127.0.0.1/radio.pls?x=1", "", StartupOpenKind::kPlaylistDocument, "http://127.0.0.1/radio.pls?x=1"},
      {"", "/m/lista.m3u8", "", StartupOpenKind::kMedia, "/m/lista.m3u8"},
      {"/h/dropped.mkv", "/m/lista.m3u", "", StartupOpenKind::kHandedOverFile, "/h/dropped.mkv"},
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
  // The byte \xff can't occur in UTF-8, so a round trip through decoded text could replace or drop
  // it.
  const std::string name = "/m/Za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 \xff g\xc4\x99\xc5\x9bl\xc4\x85.mkv";
  const auto chosen = ChooseStartupOpen("", name, "");
  EXPECT_EQ(chosen.kind, StartupOpenKind::kMedia);
  EXPECT_EQ(chosen.path, name);
}

}  // namespace
