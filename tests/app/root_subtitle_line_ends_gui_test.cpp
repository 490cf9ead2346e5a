// A SubRip file in UTF-16 beside a film, as Windows editors save "Unicode" text, with CR LF or
// CR line ends in either byte order, read by the root in this process on a private X server:
// its cue shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>

#include "app/root.h"
#include "playback/metal_playback_testing.h"
#include "tests/app/root_pass_fixture.h"
#include "tests/support/generated_media.h"

namespace {

namespace fs = std::filesystem;

struct LineEnds {
  const char* name;
  bool littleEndian;
  std::u16string_view end;
};

void PrintTo(const LineEnds& c, std::ostream* os) { *os << c.name; }

// One cue over the whole film; "č" is 0D 01 in little-endian UTF-16, a CR byte that is no CR.
std::string SubRip(const LineEnds& c) {
  std::u16string text;
  for (std::u16string_view line : {u"1", u"00:00:00,000 --> 00:00:20,000", u"Zażółć gęślą jaźń, č", u""}) {
    text.append(line).append(c.end);
  }
  std::string bytes = c.littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  for (const char16_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
    bytes += c.littleEndian ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

class RootSubtitleLineEnds : public test::RootPassTest, public ::testing::WithParamInterface<LineEnds> {
 protected:
  // Overlay images of the subtitle set the playback draws now.
  static size_t Subtitles(const tl::app::Root& root) {
    const tl::platform::MetalPlayback* playback = root.currentPlayback();
    return playback != nullptr ? tl::platform::MetalPlaybackInspector::OverlayCount(*playback) : 0;
  }
};

TEST_P(RootSubtitleLineEnds, TheCueOfAUtf16SubRipBesideTheFilmShows) {
  const fs::path folder = home_.path() / "media";
  fs::create_directories(folder);
  fs::copy_file(test::GeneratedMedia("root_line_ends_20s.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=20",
                                                                "-c:v", "libx264", "-g", "25", "-pix_fmt", "yuv420p"}),
                folder / "film.mkv");
  std::ofstream(folder / "film.srt", std::ios::binary) << SubRip(GetParam());

  tl::app::Root root(Arguments(folder / "film.mkv"));
  // The cue runs from the start, so by the eighth second it shows or never will.
  ASSERT_TRUE(PassUntil(root, [&] { return Subtitles(root) > 0 || root.state().playback_time_ms >= 8000; }));
  EXPECT_GT(Subtitles(root), 0u) << "no cue by " << root.state().playback_time_ms << " ms";
  root.Shutdown();
}

INSTANTIATE_TEST_SUITE_P(Utf16, RootSubtitleLineEnds,
                         ::testing::Values(LineEnds{"LittleEndianCrLf", true, u"\r\n"},
                                           LineEnds{"BigEndianCrLf", false, u"\r\n"},
                                           LineEnds{"LittleEndianCr", true, u"\r"},
                                           LineEnds{"BigEndianCr", false, u"\r"}),
                         [](const ::testing::TestParamInfo<LineEnds>& info) { return std::string(info.param.name); });

}  // namespace
