// Snapshots of a real playing clip: with "SnapShotDest" on, each one is a new JPEG file
// beside the clip, decodable, with the frame's colours, and an earlier snapshot stays.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/snapshot.h"
#include "playback/metal_playback.h"
#include "tests/app/open_road_fixture.h"
#include "tests/playback/video/video_frames.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace open_road_test;

// The pixel at the picture's centre, decoded by ImageMagick: R, G, B.
std::string CentrePixel(const fs::path& jpeg) {
  return test::RunProcess({"convert", jpeg.string(), "-gravity", "center", "-crop", "1x1+0+0", "-depth", "8",
                           "rgb:-"})
      .output;
}

TEST(SnapshotPlayback, WithSnapShotDestEachSnapshotIsANewJpegBesideTheClipWithTheFramesColours) {
  test::TempDir dir;
  const fs::path clip = dir.path() / "czerwony film.mp4";
  fs::copy_file(Clip("open_red.mp4", "red"), clip);
  Road road;
  road.state.settings.snapshot_dest = true;
  ASSERT_EQ(road.Open(clip.string()), true);

  video_test::Canvas canvas(320, 240);
  video_test::CanvasBackend backend(canvas);
  tl::platform::MetalPlayback& playback = *road.opener->player();
  ASSERT_TRUE(Until([&] { return playback.imported() > 0; }, 10000, [&] { playback.prepare(backend); }));

  // The root's ports over the road's player and the canvas backend.
  struct Ports : tl::app::SnapshotPorts {
    Road& road;
    video_test::CanvasBackend& backend;
    Ports(Road& r, video_test::CanvasBackend& b) : road(r), backend(b) {}
    bool hasFrame() override { return road.opener->player() != nullptr && road.opener->player()->imported() > 0; }
    bool saveJpeg(const std::string& path) override { return road.opener->player()->saveSnapshotJpeg(backend, path); }
    void askPath(const std::string&) override { ADD_FAILURE() << "no dialog with SnapShotDest"; }
    std::string desktopFolder() override { return std::string(); }
  } ports(road, backend);
  test::RecordedFeedback feedback;
  tl::app::Snapshots snapshots(road.state, ports, feedback);

  snapshots.Take(road.opener->currentPath());
  snapshots.Take(road.opener->currentPath());
  EXPECT_EQ(feedback.statuses, (std::vector<std::wstring>{L"Zrzut ekranu zapisany", L"Zrzut ekranu zapisany"}));
  for (const char* name : {"czerwony film.mp4_snapshot1.jpg", "czerwony film.mp4_snapshot2.jpg"}) {
    const fs::path shot = dir.path() / name;
    ASSERT_TRUE(fs::is_regular_file(shot)) << name;
    const std::string rgb = CentrePixel(shot);
    ASSERT_EQ(rgb.size(), 3u) << name;
    EXPECT_GT(static_cast<uint8_t>(rgb[0]), 200) << name;
    EXPECT_LT(static_cast<uint8_t>(rgb[1]), 60) << name;
    EXPECT_LT(static_cast<uint8_t>(rgb[2]), 60) << name;
  }
}

}  // namespace
