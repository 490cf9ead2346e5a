// Snapshots of a real playing clip: with "SnapShotDest" on, each one is a new JPEG file
// beside the clip, decodable, with the frame's colours, and an earlier snapshot stays.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "app/snapshot.h"
#include "playback/metal_playback.h"
#include "tests/app/open_road_fixture.h"
#include "tests/playback/video/video_frames.h"
#include "tests/support/picture_file.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace open_road_test;

TEST(SnapshotPlayback, WithSnapShotDestEachSnapshotIsANewJpegBesideTheClipWithTheFramesColours) {
  test::TempDir dir;
  const fs::path clip = dir.path() / "czerwony film.mp4";
  // Snapshots land beside the media, so the clip is copied into the temporary folder, where no
  // earlier snapshot exists and the numbers start at 1.
  fs::copy_file(Clip("open_red.mp4", "red"), clip);
  Road road;
  road.state.settings.snapshot_dest = true;
  ASSERT_EQ(road.Open(clip.string()), true);

  video_test::Canvas canvas(320, 240);
  video_test::CanvasBackend backend(canvas);
  tl::platform::MetalPlayback& playback = *road.opener->player();
  // This is the same count that hasFrame checks below. Without a frame imported first, Take would
  // do nothing and no file would appear.
  ASSERT_TRUE(Until([&] { return playback.imported() > 0; }, 10000, [&] { playback.prepare(backend); }));

  // The root's ports over the road's player and the canvas backend.
  struct Ports : tl::app::SnapshotPorts {
    Road& road;
    video_test::CanvasBackend& backend;
    Ports(Road& r, video_test::CanvasBackend& b) : road(r), backend(b) {}
    // The null test has to come first, because the second half reads through the player.
    bool hasFrame() override { return road.opener->player() != nullptr && road.opener->player()->imported() > 0; }
    bool saveJpeg(const std::string& path) override { return road.opener->player()->saveSnapshotJpeg(backend, path); }
    // With the setting on, the path is worked out without the user, so a call here fails the test.
    void askPath(const std::string&) override { ADD_FAILURE() << "no dialog with SnapShotDest"; }
    std::string desktopFolder() override { return std::string(); }
  } ports(road, backend);
  test::RecordedFeedback feedback;
  tl::app::Snapshots snapshots(road.state, ports, feedback);

  snapshots.Take(road.opener->media().path());
  // The second shot of the same media has to find _snapshot1.jpg taken and move on to
  // _snapshot2.jpg.
  snapshots.Take(road.opener->media().path());
  EXPECT_EQ(feedback.statuses, (std::vector<std::wstring>{L"Zrzut ekranu zapisany", L"Zrzut ekranu zapisany"}));
  for (const char* name : {"czerwony film.mp4_snapshot1.jpg", "czerwony film.mp4_snapshot2.jpg"}) {
    const fs::path shot = dir.path() / name;
    ASSERT_TRUE(fs::is_regular_file(shot)) << name;
    const std::optional<uint32_t> rgb = test::CentrePixelOfPicture(shot);
    ASSERT_TRUE(rgb.has_value()) << name;
    // Video and JPEG coding both shift colours a little, so the red is checked by bounds: of the
    // bytes in 0xRRGGBB the first must exceed 200 and the other two stay under 60.
    EXPECT_GT(*rgb >> 16 & 0xFF, 200u) << name;
    EXPECT_LT(*rgb >> 8 & 0xFF, 60u) << name;
    EXPECT_LT(*rgb & 0xFF, 60u) << name;
  }
}

}  // namespace
