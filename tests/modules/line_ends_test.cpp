// Which subtitle files are read with LF in place of CR, and how.
#include <gtest/gtest.h>

#include <string>

#include "modules/tolvane_vt_avcodec/line_ends.h"

namespace tl::vlc_plugins {
namespace {

TEST(LineEnds, OnlyTextSubtitleNamesWhoseFirstLineEndsInCrAloneAreTaken) {
  const struct {
    const char* name;
    bool subtitle;
  } names[] = {
      {"file:///films/Movie.vtt", true}, {"file:///films/Movie.SRT", true}, {"/films/a.b.ass", true},
      {"file:///films/Movie.mkv", false}, {"file:///films.srt/Movie", false}, {"Movie", false},
  };
  for (const auto& n : names) EXPECT_EQ(IsTextSubtitleName(n.name), n.subtitle) << n.name;

  const struct {
    std::string head;
    bool crAlone;
  } heads[] = {
      {"\xEF\xBB\xBFWEBVTT\r\r1\r00:00:00.000 --> 00:00:03.766\r", true},
      {"1\r00:00:00,000 --> 00:00:01,000\rHi\r\r", true},
      {"WEBVTT\r\n\r\n1\r\n", false},  // CR LF
      {"WEBVTT\n\n1\n", false},
      {"WEBVTT\n\r", false},  // the first line end decides
      {"WEBVTT\r", false},    // unknown yet: a CR last in the head
      {"WEBVTT", false},
      {"", false},
  };
  for (const auto& h : heads) EXPECT_EQ(EndsLinesWithCrAlone(h.head), h.crAlone) << h.head;
}

TEST(LineEnds, EveryCrBecomesLfAndTheLengthStays) {
  std::string text = "WEBVTT\r\r1\rcue\r\r\n";
  CrToLf(text.data(), text.size());
  EXPECT_EQ(text, "WEBVTT\n\n1\ncue\n\n\n");
}

}  // namespace
}  // namespace tl::vlc_plugins
