// An 8K picture in the real program, under a private X server with a window manager: it shows
// within a few hundred megabytes, and the program ends normally when asked.
//
// Needs a machine with time to spare (labelled quiet): the memory it measures is that of one
// program decoding 8K, and on a machine loaded many times over the first 8K picture can take
// long.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/form_probe.h"
#include "tests/app/tolvane_program.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test::WaitUntil;
using test::Bluish;


class TolvaneAspect : public ::testing::Test {
 protected:
  test::PrivateXvfb x_{1280, 800};
  test::WindowManager wm_;
};

// The largest resident set the process had, in kB, from /proc; 0 when unknown.
long PeakResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    long kb = 0;
    if (std::sscanf(line.c_str(), "VmHWM: %ld kB", &kb) == 1) return kb;
  }
  return 0;
}

// An 8K picture plays within a few hundred megabytes and the program ends normally. The
// decoder of a plain picture runs ahead of the screen as far as the pictures it is given
// allow; each 8K picture is 50 MB, and the full pool with six frame threads held 0.85 to 2 GB.
// Bounded, and one picture decoded at a time, it stays within 350 to 550 MB (the timeline's
// preview decodes beside it when the pointer passes); the bound below lies well between.
TEST_F(TolvaneAspect, An8KPicturePlaysWithinAFewHundredMegabytes) {
  constexpr long kPeakBoundMb = 800;
  const fs::path source = test::GeneratedMedia(
      "tolvane_aspect_8k_6s.mkv", {"-f", "lavfi", "-i", "color=c=blue:s=7680x4320:r=10:d=6", "-c:v", "libx264",
                                   "-preset", "ultrafast", "-pix_fmt", "yuv420p"});
  const test::TempDir media;
  const fs::path clip = media.path() / source.filename();
  fs::copy_file(source, clip);
  const test::TolvaneHome home;
  std::string window;
  auto run = test::StartWithMainWindow(home, {"--media", clip.string()}, window);
  ASSERT_FALSE(window.empty());
  EXPECT_TRUE(WaitUntil([&] {
    const test::WindowGeometry g = test::GeometryOf(window);
    return Bluish(test::Shoot({g.x + g.width / 2, g.y + g.height / 2, 1, 1}).at(0, 0));
  }));
  // Two seconds on, the decoder has run as far ahead as it can.
  EXPECT_TRUE(test::WaitForPlayedPast(window, 2000));
  const long peakKb = PeakResidentKb(run->pid());
  std::printf("8K clip: peak resident memory %ld MB\n", peakKb / 1024);
  RecordProperty("peak_resident_mb", std::to_string(peakKb / 1024));
  EXPECT_GT(peakKb, 0);
  EXPECT_LT(peakKb / 1024, kPeakBoundMb);
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0) << "the program lived until it was asked to end";
}

}  // namespace
