// The video demo program under a private X server: what reaches the screen is read back
// with ImageMagick's screenshot and compared with FFmpeg's own conversion of the frame;
// the window buttons are driven with xdotool.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace {

const std::string kDemo = std::string(TL_BINARY_DIR) + "/tolvane-video-demo";

// Channels are int so that sums and differences, such as r + g + b or plain.r - 60, do not wrap at
// 255.
struct Rgb {
  int r, g, b;
};

// The screen, or a part of it, as RGB bytes.
struct Screen {
  int width = 0, height = 0;
  std::string rgb;
  // Rows run from the top without padding, three bytes a pixel: on a screen 704 wide, (20, 14)
  // starts at byte (14 * 704 + 20) * 3 = 29628. The point must lie inside the picture and rgb must
  // hold all of it.
  Rgb at(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return {static_cast<uint8_t>(rgb[i]), static_cast<uint8_t>(rgb[i + 1]), static_cast<uint8_t>(rgb[i + 2])};
  }
};

// Captures the root window of the display DISPLAY names, so a PrivateXvfb must be in scope. The
// size is the one asked for, not one read back; callers that index by it rely on the capture
// having succeeded.
Screen Shot(int width, int height) {
  Screen s;
  s.width = width;
  s.height = height;
  s.rgb = test::RunProcess({"import", "-window", "root", "-crop",
                            std::to_string(width) + "x" + std::to_string(height) + "+0+0", "-depth", "8",
                            "rgb:-"})
              .output;
  return s;
}

// The demo at the top-left of the screen, reporting what it shows; stopped at the end.
class Demo {
 public:
  // ChildProcess runs the first argument, so the program goes in front; the flags shared by the
  // tests follow the test's own.
  explicit Demo(std::vector<std::string> args) {
    args.insert(args.begin(), kDemo);
    for (const char* extra : {"--report", "--position", "0,0", "--aout", "adummy"}) args.push_back(extra);
    process_ = std::make_unique<test::ChildProcess>(args);
  }
  // Reads report lines until one starts with `prefix`; false when none came in time.
  bool WaitFor(const std::string& prefix, int timeoutMs = static_cast<int>(test::kHangBound.count())) {
    // The timeout applies to each line anew. Lines passed over are stored but not searched again,
    // so a test must wait for events in the order the demo reports them.
    for (;;) {
      const std::string line = process_->ReadLine(timeoutMs);
      if (line.empty()) return false;
      lines_.push_back(line);
      // Searching backwards from position 0 can match only at the start of the line.
      if (line.rfind(prefix, 0) == 0) return true;
    }
  }
  bool Running() { return process_->Running(); }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::unique_ptr<test::ChildProcess> process_;
  std::vector<std::string> lines_;
};

// Peak signal-to-noise ratio in decibels over all bytes, higher being closer. Inputs of unequal
// size or without bytes give 0, so a failed capture cannot pass a bound; identical ones give 99,
// as their zero error would otherwise be a divisor.
double Psnr(const std::string& a, const std::string& b) {
  if (a.size() != b.size() || a.empty()) return 0;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const double d = static_cast<uint8_t>(a[i]) - static_cast<double>(static_cast<uint8_t>(b[i]));
    sum += d * d;
  }
  const double mse = sum / static_cast<double>(a.size());
  return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

// Writes a SubRip file with a single cue. The stream is a temporary, closed at the end of its
// statement, so the text is on disk before FFmpeg opens the path.
std::filesystem::path Cue(const std::string& name, const std::string& from, const std::string& to) {
  const auto path = std::filesystem::path(TL_TEST_MEDIA_DIR) / name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path) << "1\n" << from << " --> " << to << "\nTOLVANE SUBTITLE\n\n";
  return path;
}

// The name becomes part of the clip's file name and must differ between cases, so that each has a
// clip of its own.
struct ColourCase {
  std::string name;
  std::string matrix;  // FFmpeg's name
  bool fullRange;
};

// Compares the picture first and the subtitle afterwards, for two matrices in two ranges. Each
// clip is one frame (0.04 s at 25 frames a second) followed by 749 repeats: 750 frames, or 30 s,
// so a late screenshot still meets the same picture.
TEST(VideoDemo, A1080pFrameOnScreenMatchesFfmpegsOwnConversion) {
  // Declared before the demos so that it is destroyed after them: they inherit its DISPLAY and
  // need the server while they run.
  test::PrivateXvfb x(1920, 1080);
  // The cue stays up long after it comes: a busy machine may take the screenshot late.
  const auto cue = Cue("demo_1080p_long_cue.srt", "00:00:01,000", "00:00:29,000");
  const ColourCase cases[] = {
      {"bt601_tv", "bt601", false}, {"bt709_tv", "bt709", false},
      {"bt601_pc", "bt601", true},  {"bt709_pc", "bt709", true},
  };
  for (const auto& c : cases) {
    const std::string range = c.fullRange ? "pc" : "tv";
    // The scale filter and the stream tags name the same matrix differently: bt601 for the one,
    // smpte170m for the other.
    const std::string tag = c.matrix == "bt601" ? "smpte170m" : "bt709";
    // One still frame of a busy test pattern for thirty seconds, lossless 4:2:0, tagged.
    const auto clip = test::GeneratedMedia(
        "demo_1080p_30s_" + c.name + ".mkv",
        {"-f", "lavfi", "-i", "testsrc2=s=1920x1080:r=25:d=0.04", "-i", cue.string(), "-map", "0:v", "-map",
         "1:s", "-vf",
         "loop=loop=749:size=1,scale=out_color_matrix=" + c.matrix + ":out_range=" + range + ",format=yuv420p",
         "-c:v", "libx264", "-preset", "ultrafast", "-qp", "0", "-colorspace", tag, "-color_primaries", tag,
         "-color_trc", tag, "-color_range", range, "-c:s", "srt", "-disposition:s:0", "default"});
    // FFmpeg's conversion with its chroma interpolated to full resolution (its default fast
    // path repeats each chroma sample, which no GPU sampling of a 4:2:0 image does).
    const std::string reference =
        test::RunProcess({"ffmpeg", "-hide_banner", "-loglevel", "error", "-i", clip.string(), "-frames:v", "1",
                          "-vf",
                          "scale=in_color_matrix=" + c.matrix + ":in_range=" + range +
                              ":flags=bicubic+accurate_rnd+full_chroma_int,format=rgb24",
                          "-f", "rawvideo", "-"})
            .output;
    // 6,220,800 bytes are one whole frame; less means the conversion failed, and the subtitle
    // check below indexes into this buffer.
    ASSERT_EQ(reference.size(), 1920u * 1080 * 3) << c.name;

    Demo demo({clip.string(), "--size", "1920x1080", "--sdr"});
    ASSERT_TRUE(demo.WaitFor("first-frame")) << c.name;
    const Screen screen = Shot(1920, 1080);
    ASSERT_EQ(screen.rgb.size(), reference.size()) << c.name;
    // The subtitle comes at 1 s at the bottom: the upper three quarters are the picture alone.
    const size_t picture = 1920u * 810 * 3;
    const double psnr = Psnr(screen.rgb.substr(0, picture), reference.substr(0, picture));
    // 35 dB corresponds to a mean squared error of about 20.6, or roughly 4.5 levels out of 255
    // per byte. That leaves room for rounding and chroma interpolation.
    EXPECT_GE(psnr, 35.0) << c.name;
    RecordProperty("psnr_" + c.name, std::to_string(psnr));

    ASSERT_TRUE(demo.WaitFor("subtitles")) << c.name;
    // The text is drawn on a pass after the announcement: looked for until it shows.
    int white = 0;
    test::WaitUntil([&] {
      const Screen later = Shot(1920, 1080);
      // Reset on each ask, so the count comes from one screenshot and the check below sees the
      // last one.
      white = 0;
      for (int y = 810; y < 1080; y += 2)
        for (int x = 0; x < 1920; x += 2) {
          const Rgb p = later.at(x, y);
          // Counts near-white points only where the reference has red below 200, so white that
          // belongs to the test pattern is not taken for text.
          white += p.r > 230 && p.g > 230 && p.b > 230 && static_cast<uint8_t>(reference[(y * 1920 + x) * 3]) < 200;
        }
      return white > 50;
    });
    EXPECT_GT(white, 50) << c.name << ": the SubRip text is on the picture";
  }
}

TEST(VideoDemo, TheSubtitleMovesWithTheVerticalPercent) {
  test::PrivateXvfb x(704, 396);
  const auto cue = Cue("demo_small_cue.srt", "00:00:00,200", "00:00:09,000");
  const auto clip = test::GeneratedMedia(
      "demo_small_cue.mkv", {"-f", "lavfi", "-i", "color=c=0x204060:s=640x360:r=25:d=10", "-i", cue.string(), "-map",
                             "0:v", "-map", "1:s", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:s", "srt",
                             "-disposition:s:0", "default"});
  // Counts the rows from top up to, but not including, bottom that hold at least one bright pixel;
  // the break keeps a row from counting twice. The clip's background, 0x204060, has red 32 and
  // green 64, far below the threshold.
  const auto whiteRowsIn = [](const Screen& s, int top, int bottom) {
    int rows = 0;
    for (int y = top; y < bottom; ++y)
      for (int xx = 0; xx < s.width; ++xx)
        if (s.at(xx, y).r > 200 && s.at(xx, y).g > 200) {
          ++rows;
          break;
        }
    return rows;
  };
  // Which third of the picture holds the text: 0 top, 1 middle, 2 bottom.
  struct Case {
    std::string percent;
    int third;
  };
  // The percentage runs from the top of the picture down: 0 puts the text in the top band, 98 in
  // the bottom one.
  const Case cases[] = {{"98", 2}, {"0", 0}, {"50", 1}};
  for (const auto& c : cases) {
    Demo demo({clip.string(), "--size", "704x396", "--subtitle-percent", c.percent});
    ASSERT_TRUE(demo.WaitFor("subtitles")) << c.percent;
    const Screen s = Shot(704, 396);
    // Three bands of 100 rows with gaps of 50 and 46 rows between them, so that text a little off
    // its place does not spill into a neighbour.
    const int rows[3] = {whiteRowsIn(s, 0, 100), whiteRowsIn(s, 150, 250), whiteRowsIn(s, 296, 396)};
    for (int third = 0; third < 3; ++third) {
      if (third == c.third) {
        EXPECT_GT(rows[third], 5) << "percent " << c.percent << ", third " << third;
      } else {
        // No bright row elsewhere: the text has moved and was not drawn a second time.
        EXPECT_EQ(rows[third], 0) << "percent " << c.percent << ", third " << third;
      }
    }
  }
}

TEST(VideoDemo, TurnsAndMirrorsAnAsymmetricPicture) {
  test::PrivateXvfb x(400, 400);
  // Quadrants: red top left, green top right, blue bottom left, white bottom right.
  const auto clip = test::GeneratedMedia(
      "demo_quadrants.mkv",
      {"-f", "lavfi", "-i",
       "nullsrc=s=320x320:r=25:d=6,format=rgb24,geq=r='if(lt(Y,160),if(lt(X,160),255,0),if(lt(X,160),0,255))':"
       "g='if(lt(Y,160),if(lt(X,160),0,255),if(lt(X,160),0,255))':b='if(lt(Y,160),0,255)'",
       "-c:v", "libx264", "-pix_fmt", "yuv420p"});
  // The margins absorb what lossy coding and colour conversion change; a blend, as at a border
  // between quadrants, gives '?' and matches no expected string.
  const auto colour = [](Rgb p) {
    if (p.r > 200 && p.g > 200 && p.b > 200) return 'W';
    if (p.r > 200 && p.g < 60 && p.b < 60) return 'R';
    if (p.g > 200 && p.r < 60 && p.b < 60) return 'G';
    if (p.b > 200 && p.r < 60 && p.g < 60) return 'B';
    return '?';
  };
  struct Case {
    std::vector<std::string> flags;
    std::string quadrants;  // top left, top right, bottom left, bottom right
  };
  // The rotation is a quarter turn clockwise: the bottom left goes to the top left, so RGBW
  // becomes BRWG. With both flags the mirror comes first: RGBW, then GRWB, then turned WGBR. The
  // other order would give RBGW, so the last case pins the order down.
  const Case cases[] = {
      {{}, "RGBW"},
      {{"--flip-h"}, "GRWB"},
      {{"--flip-v"}, "BWRG"},
      {{"--rotate"}, "BRWG"},
      {{"--rotate", "--flip-h"}, "WGBR"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {clip.string(), "--size", "400x400"};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    Demo demo(args);
    ASSERT_TRUE(demo.WaitFor("first-frame"));
    const Screen s = Shot(400, 400);
    // Sampled at the middle of each 200-pixel quadrant of the window, in the order the expected
    // strings use.
    const std::string seen = {colour(s.at(100, 100)), colour(s.at(300, 100)), colour(s.at(100, 300)),
                              colour(s.at(300, 300))};
    EXPECT_EQ(seen, c.quadrants) << c.flags.size();
  }
}

TEST(VideoDemo, AnAudioFileShowsTheVisualization) {
  test::PrivateXvfb x(704, 396);
  const auto tone = test::GeneratedMedia("demo_tone.wav", {"-f", "lavfi", "-i", "sine=f=1000:d=8", "-ac", "2"});
  Demo demo({tone.string(), "--size", "704x396", "--effect", "vuMeter"});
  ASSERT_TRUE(demo.WaitFor("visualization"));
  const Screen s = Shot(704, 396);
  // Every third pixel both ways gives 132 * 235 = 31,020 points; each whose channels add up to
  // more than 60 counts as lit.
  int lit = 0;
  for (int y = 0; y < 396; y += 3)
    for (int xx = 0; xx < 704; xx += 3) lit += s.at(xx, y).r + s.at(xx, y).g + s.at(xx, y).b > 60;
  EXPECT_GT(lit, 200) << "the VU meters are drawn";
}

TEST(VideoDemo, TheCloseButtonLightsOnHoverAndClosesTheWindow) {
  test::PrivateXvfb x(704, 396);
  const auto clip = test::GeneratedMedia(
      "demo_buttons.mkv",
      {"-f", "lavfi", "-i", "color=c=0x000000:s=640x360:r=25:d=20", "-c:v", "libx264", "-pix_fmt", "yuv420p"});
  Demo demo({clip.string(), "--size", "704x396", "--window-controls"});
  ASSERT_TRUE(demo.WaitFor("first-frame"));
  // Only our window: the video output opened none of its own.
  const std::string tree = test::RunProcess({"xwininfo", "-root", "-children"}).output;
  EXPECT_EQ(tree.find("VLC"), std::string::npos) << tree;

  // The colour before the pointer arrives, kept as the baseline for the hover check.
  const Rgb plain = Shot(704, 396).at(20, 14);
  EXPECT_GT(plain.r, 200);
  EXPECT_LT(plain.b, 120) << "a red close button at its place";
  test::RunProcess({"xdotool", "mousemove", "40", "14"});  // over the minimise button
  // The pointer is over the neighbouring button while the close button's middle is sampled. Its
  // red must fall by more than 60, say from 240 to below 180; asked repeatedly, as the redraw
  // follows the pointer with a delay.
  EXPECT_TRUE(test::WaitUntil([&] { return Shot(704, 396).at(20, 14).r < plain.r - 60; }))
      << "both buttons light up: the close mark shows";
  test::RunProcess({"xdotool", "mousemove", "20", "14", "click", "1"});
  EXPECT_TRUE(demo.WaitFor("close")) << "the click raised the window's close request";
  // The report line comes while the process may still be shutting down, so its exit is polled for.
  EXPECT_TRUE(test::WaitUntil([&] { return !demo.Running(); })) << "and the window closed";
}

TEST(VideoDemo, PlaysToTheEndAndTakesASnapshot) {
  test::PrivateXvfb x(704, 396);
  // Outlives the demo, which is declared later and so stopped before the folder is removed.
  test::TempDir dir;
  const auto clip = test::GeneratedMedia(
      "demo_short.mkv",
      {"-f", "lavfi", "-i", "color=c=0x3080C0:s=480x270:r=25:d=2", "-c:v", "libx264", "-pix_fmt", "yuv420p"});
  const auto shot = dir.path() / "demo.jpg";
  Demo demo({clip.string(), "--size", "704x396", "--snapshot", shot.string(), "--exit-at-end"});
  ASSERT_TRUE(demo.WaitFor("snapshot ok"));
  ASSERT_TRUE(demo.WaitFor("end=1"));
  // The size is the clip's own, not the window's 704x396: the snapshot holds the video frame
  // rather than the screen.
  EXPECT_EQ(test::RunProcess({"identify", "-format", "%w %h", shot.string()}).output, "480 270");
  const std::string pixel =
      test::RunProcess({"convert", shot.string(), "-crop", "1x1+240+135", "-depth", "8", "rgb:-"}).output;
  ASSERT_EQ(pixel.size(), 3u);
  // The clip's colour is 0x3080C0; 6 levels either way allow for video and JPEG losses, so red may
  // be 42 to 54.
  EXPECT_NEAR(static_cast<uint8_t>(pixel[0]), 0x30, 6);
  EXPECT_NEAR(static_cast<uint8_t>(pixel[1]), 0x80, 6);
  EXPECT_NEAR(static_cast<uint8_t>(pixel[2]), 0xC0, 6);
}

}  // namespace
