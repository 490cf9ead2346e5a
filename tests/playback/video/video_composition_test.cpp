/*
 * Checks where the picture and its subtitles land on the display and, separately, which log lines
 * count as playback events. FitVideo gives the rectangle for an aspect, and PlaceInFullScreen
 * zooms such a rectangle by the full-screen insets. Adjust edits a composition record in place,
 * zooming it or moving it for the subtitle position according to its kind, while SubtitleShift
 * works out the vertical move for a list of overlays. Each test builds its own settings and
 * records.
 */
#include "playback/video/video_composition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playback/vlc_lib/playback_log_scan.h"

namespace {

using tl::skia::Rect;
using video_composition::Adjust;
using video_composition::FitVideo;
using video_composition::Settings;
using video_composition::SubtitleShift;

// Expected edges are written to three decimals, such as 131.489 for 131.48936, so the tolerance
// has to allow for that rounding.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.left, want.left, 1e-3) << what;
  EXPECT_NEAR(got.top, want.top, 1e-3) << what;
  EXPECT_NEAR(got.right, want.right, 1e-3) << what;
  EXPECT_NEAR(got.bottom, want.bottom, 1e-3) << what;
}

TEST(VideoComposition, FitVideoCentresTheLargestRectangleOfTheAspect) {
  struct Case {
    std::string what;
    int w, h;
    double aspect;
    bool fill;
    Rect want;
  };
  // When the drawable is too wide the height is kept: 396 x 4/3 = 528, which leaves (704 - 528) /
  // 2 = 88 at each side. When it is too tall the width is kept: 1920 / 2.35 = 817.02, which leaves
  // 131.489 above and below.
  const Case cases[] = {
      {"4:3 in 16:9 is pillarboxed", 704, 396, 4.0 / 3, false, {88, 0, 616, 396}},
      {"2.35 in 16:9 is letterboxed", 1920, 1080, 2.35, false, {0, 131.489f, 1920, 948.511f}},
      {"same aspect fills", 1920, 1080, 16.0 / 9, false, {0, 0, 1920, 1080}},
      {"portrait after a turn", 800, 600, 9.0 / 16, false, {231.25f, 0, 568.75f, 600}},
      {"fill ignores the aspect", 704, 396, 4.0 / 3, true, {0, 0, 704, 396}},
      {"extreme width", 1000, 1000, 100.0, false, {0, 495, 1000, 505}},
      {"extreme height", 1000, 1000, 0.01, false, {495, 0, 505, 1000}},
  };
  for (const auto& c : cases) ExpectRect(FitVideo(c.w, c.h, c.aspect, c.fill), c.want, c.what);
}

// The display is fixed at 1000 x 500. Expected values further down depend on that size, both the 2
// units per point and the subtitle room of 400.
libvlc_video_composition_t Record(int32_t kind, float x, float y, float w, float h) {
  libvlc_video_composition_t c;
  c.kind = kind;
  c.x = x;
  c.y = y;
  c.width = w;
  c.height = h;
  c.display_width = 1000;
  c.display_height = 500;
  return c;
}

TEST(VideoComposition, FullScreenMapsTheFrameOntoTheInsetPlacement) {
  Settings fullscreen;
  fullscreen.fullscreen = true;
  fullscreen.window_width = 500;  // points: the display has 2 units per point
  fullscreen.window_height = 250;
  // Signed moves of the left, top, right and bottom edges, in points. At 2 units per point they
  // become -100, -50, 100 and 50, so the width grows from 1000 to 1200.
  fullscreen.fullscreen_insets = {-50, -25, 50, 25};  // zoomed by 20 % about the centre
  struct Case {
    std::string what;
    Settings settings;
    int32_t kind;
    Rect want;
  };
  Settings windowed = fullscreen;
  windowed.fullscreen = false;
  Settings noWindow = fullscreen;
  // Without a window width there is no scale from points to display units, so the record has to
  // stay as it is.
  noWindow.window_width = 0;
  const Case cases[] = {
      {"kind 0 zooms", fullscreen, 0, {-100, -50, 1100, 550}},
      {"kind 2 zooms", fullscreen, 2, {-100, -50, 1100, 550}},
      {"kind 4 stays", fullscreen, 4, {0, 0, 1000, 500}},
      {"windowed stays", windowed, 0, {0, 0, 1000, 500}},
      {"unknown window size stays", noWindow, 0, {0, 0, 1000, 500}},
  };
  for (const auto& c : cases) {
    auto record = Record(c.kind, 0, 0, 1000, 500);
    Adjust(c.settings, record);
    ExpectRect({record.x, record.y, record.x + record.width, record.y + record.height}, c.want, c.what);
  }
  // Any rectangle is carried with the frame: the affine map of its corners.
  auto inner = Record(0, 250, 125, 500, 250);
  // Across, x becomes 1.2x - 100, so the edges 250 and 750 go to 200 and 800. Down, y becomes 1.2y
  // - 50, so 125 and 375 go to 100 and 400.
  Adjust(fullscreen, inner);
  ExpectRect({inner.x, inner.y, inner.x + inner.width, inner.y + inner.height}, {200, 100, 800, 400},
             "the centre half");
}

TEST(VideoComposition, PlaceInFullScreenZoomsTheFittedRectangleOnlyInFullScreen) {
  Settings fullscreen;
  fullscreen.fullscreen = true;
  fullscreen.window_width = 500;
  fullscreen.window_height = 250;
  fullscreen.fullscreen_insets = {-50, -25, 50, 25};
  fullscreen.subtitle_percent = 0;  // the picture's record is of kind 0: never moved for subtitles
  Settings windowed = fullscreen;
  windowed.fullscreen = false;
  struct Case {
    std::string what;
    Settings settings;
    Rect fitted;
    int w, h;
    Rect want;
  };
  // The zoom belongs to the whole drawable, not to the fitted rectangle: the pillarboxed edges 250
  // and 750 go to 200 and 800, where adding the insets to them directly would give 150 and 850. A
  // drawable of width 0 offers no scale, so the rectangle comes back unchanged.
  const Case cases[] = {
      {"full screen zooms by the insets", fullscreen, {0, 0, 1000, 500}, 1000, 500, {-100, -50, 1100, 550}},
      {"a pillarboxed picture zooms about the centre", fullscreen, {250, 0, 750, 500}, 1000, 500,
       {200, -50, 800, 550}},
      {"an empty drawable stays", fullscreen, {0, 0, 1000, 500}, 0, 500, {0, 0, 1000, 500}},
      {"windowed stays", windowed, {0, 131.489f, 1920, 948.511f}, 1920, 1080, {0, 131.489f, 1920, 948.511f}},
  };
  for (const auto& c : cases) {
    ExpectRect(video_composition::PlaceInFullScreen(c.settings, c.fitted, c.w, c.h), c.want, c.what);
  }
  // Compared with EXPECT_EQ instead of ExpectRect because turning edges into a size and back can
  // change the last bits of a float, which a tolerance of 1e-3 would hide.
  const Rect odd{0.1f, 131.489f, 1919.9f, 948.511f};
  EXPECT_EQ(video_composition::PlaceInFullScreen(windowed, odd, 1920, 1080), odd)
      << "out of full screen the edges are not recomputed from a size";
}

TEST(VideoComposition, SubtitleKindsMoveTheRectangleToThePercent) {
  // The block's wanted top runs in a straight line from 0 at 0 % to the middle at 50 %, then in
  // another to the room at 100 %. For kind 1 at 75 % that is 250 + (400 - 250) / 2 = 325, a move
  // of 25 from 300. Percentages outside 0 to 100 are held to the nearer end, so -20 acts as 0.
  struct Case {
    int32_t kind;
    int32_t percent;
    // The record starts at y 0, so this is also the distance moved.
    float wantY;
  };
  // A 100-unit block at y 300 in a 500-unit display (kind 1) or in a 200-unit area from
  // y 250 (kind 2): room 400 / 100, middle 250 / 100.
  const Case cases[] = {
      {1, 0, -300},  {1, 50, -50},  {1, 100, 100}, {1, 75, 25},  {1, -20, -300}, {1, 140, 100},
      {2, 0, -50},   {2, 50, 50},   {2, 100, 50},  {0, 0, 0},    {4, 0, 0},
  };
  for (const auto& c : cases) {
    auto record = Record(c.kind, 0, 0, 1000, 500);
    // Kind 2 counts from the top of this area: at 0 % the block goes to 250, a move of -50, and at
    // 50 % to 250 + 100 = 350, a move of 50. Room and middle are both 100 here, so 100 % gives the
    // same result.
    record.subtitle_area_top = 250;
    record.subtitle_area_height = 200;
    record.subtitle_block_top = 300;
    record.subtitle_block_height = 100;
    Settings s;
    s.subtitle_percent = c.percent;
    Adjust(s, record);
    EXPECT_FLOAT_EQ(record.y, c.wantY) << "kind " << c.kind << " at " << c.percent;
  }
  auto empty = Record(1, 0, 0, 0, 500);
  Settings s;
  s.subtitle_percent = 0;
  Adjust(s, empty);
  EXPECT_EQ(empty.y, 0) << "an empty rectangle is left alone";
}

TEST(VideoComposition, SubtitleShiftPlacesTheUnionOfTheOverlays) {
  // Two lines, 40 units in all, ending 20 units above the bottom of a 400-unit display.
  const std::vector<Rect> lines = {{100, 340, 300, 360}, {80, 360, 320, 380}};
  // The two lines count as one block from 340 to 380 and get a single shift, which keeps their
  // spacing. 25 % is half way to the middle, so 100 - 340 = -240. 98 stands apart: it expects no
  // move, where the straight line from middle to room would give 353.6 - 340 = 13.6.
  struct Case {
    int32_t percent;
    float shift;
  };
  // room 360, middle 200.
  for (const Case c : {Case{98, 0}, Case{0, -340}, Case{50, -140}, Case{100, 20}, Case{25, -240}}) {
    EXPECT_FLOAT_EQ(SubtitleShift(lines, 400, c.percent), c.shift) << c.percent;
  }
  EXPECT_EQ(SubtitleShift({}, 400, 0), 0.0f) << "no overlays, no shift";
  // The room would be 400 - 500 = -100. Without a floor at 0 the block would move up by 100 and
  // lose its top.
  const std::vector<Rect> tall = {{0, 0, 10, 500}};
  EXPECT_FLOAT_EQ(SubtitleShift(tall, 400, 100), 0.0f) << "a block taller than the display stays at the top";
}

// Module and format are judged together: the hardware confirmation counts from its own module, but
// not from another one or an empty name. The strict Metal refusal is the exception and counts from
// a different module as well.
TEST(PlaybackLogScan, OnlyTheWritersOwnFormatStringsCount) {
  using tl::platform::PlaybackLogEffect;
  using tl::platform::ScanPlaybackLogLine;
  struct Case {
    std::string what;
    std::string module, format;
    // The flags run hardware confirmed, software upload, refusal, then file cut short. Rows that
    // list three values leave the fourth at its default.
    PlaybackLogEffect want;
  };
  const Case cases[] = {
      {"hardware confirmation", "tolvane_vt_avcodec", "Tolvane verified hardware VideoToolbox (FFmpeg %s)", {true, false, false}},
      {"software upload", "tolvane_cvpx", "Tolvane CVPX output: software decode upload via VLC cvpx converter", {false, true, false}},
      {"refusal from any module", "avcodec", "Tolvane strict Metal: only native VideoToolbox video is allowed", {false, false, true}},
      {"confirmation from another module", "avcodec", "Tolvane verified hardware VideoToolbox (FFmpeg %s)", {false, false, false}},
      {"upload line from another module", "main", "software decode upload via VLC cvpx converter", {false, false, false}},
      // The media's own words arrive through the arguments, never the format.
      {"file name with the refusal", "main", "`%s' successfully opened", {false, false, false}},
      {"stream title with the confirmation", "tolvane_vt_avcodec", "title: %s", {false, false, false}},
      {"ordinary line", "tolvane_cvpx", "Tolvane CVPX output: opaque GPU surfaces", {false, false, false}},
      {"no module", "", "Tolvane verified hardware VideoToolbox (FFmpeg %s)", {false, false, false}},
      {"a Matroska file cut by the filter", "tolvane_vt_avcodec",
       "Tolvane: the Matroska file ends at a cluster too large to read", {false, false, false, true}},
      {"the cut's words from another module", "mkv", "Tolvane: the Matroska file ends at a cluster too large to read",
       {false, false, false, false}},
  };
  for (const auto& c : cases) EXPECT_EQ(ScanPlaybackLogLine(c.module, c.format), c.want) << c.what;
}

}  // namespace
