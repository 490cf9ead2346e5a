/*
 * Runs the root's callbacks on files in temporary folders and on the Road fixture, whose players
 * are real and whose hosts are recorded. An open only starts in the call: its result arrives once
 * TakeProbeResult is called, so the tests call that in a loop until the player or the failure
 * shows.
 */
#include "app/root_callbacks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/open_road_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace open_road_test;

TEST(RootCallbacks, APlaylistEntryIsPresentWhenItIsARegularFile) {
  test::TempDir dir;
  const fs::path file = dir.Write("film.mkv", "x");
  EXPECT_TRUE(tl::app::PlaylistEntryPresent(file.wstring()));
  EXPECT_FALSE(tl::app::PlaylistEntryPresent(dir.path().wstring())) << "a folder";
  EXPECT_FALSE(tl::app::PlaylistEntryPresent((dir.path() / "gone.mkv").wstring()));
}

TEST(RootCallbacks, TheVoiceOverReopensAMovieAtATime) {
  const fs::path clip = Clip("open_red.mp4", "red");
  Road road;
  road.state.settings.auto_resume = true;
  road.resume = 9000;  // the movie's own resume point is skipped
  EXPECT_TRUE(tl::app::OpenMediaAtTime(road.Opener(), road.state, clip.wstring(), 4321));
  // Road creates its opener in the first call of Opener(), made just above, so road.opener may be
  // used directly from here on.
  ASSERT_TRUE(Until([&] { return road.opener->player() != nullptr; }, 10000,
                    [&] { road.opener->TakeProbeResult(); }));
  EXPECT_TRUE(road.state.resume_pending);
  // The time passed in wins over the stored 9000, even with auto_resume on.
  EXPECT_EQ(road.state.resume_ms, 4321);
}

TEST(RootCallbacks, AVoiceOverMovieThatCannotOpenIsReported) {
  test::TempDir dir;
  Road road;
  int failures = 0;
  const bool started = tl::app::OpenMediaAtTime(road.Opener(), road.state, (dir.path() / "gone_TTS.mkv").wstring(),
                                                4321, [&] { ++failures; });
  // The failure may be reported within the call or only after the probe, so waiting makes sense
  // just when the open started; either way it is reported exactly once.
  if (started) {
    ASSERT_TRUE(Until([&] { return failures == 1; }, 10000, [&] { road.opener->TakeProbeResult(); }));
  }
  EXPECT_EQ(failures, 1);
  EXPECT_FALSE(road.state.resume_pending);
}

TEST(RootCallbacks, SubtitlesFromTheServicesAndTheCommandLineAreQueuedForTheOpenMedia) {
  const fs::path clip = Clip("open_red.mp4", "red");
  Road road;
  ASSERT_EQ(road.Open(clip.string()), true);
  struct Queue : tl::app::SubtitleQueue {
    std::vector<std::string> queued;
    bool queue(const std::string& path) override {
      queued.push_back(path);
      return true;
    }
  } queue;
  EXPECT_TRUE(tl::app::AttachServiceSubtitle(*road.opener, L"/m/pobrane.srt", queue));
  // The attached path is both queued and kept by the opener as the subtitle to restore.
  EXPECT_EQ(road.opener->restoredSubtitlePath(), "/m/pobrane.srt");
  // Of these three calls only the last queues its path: the first passes false and the second an
  // empty path.
  tl::app::LoadStartupSubtitle(false, "/m/start.srt", *road.opener, queue);
  tl::app::LoadStartupSubtitle(true, "", *road.opener, queue);
  tl::app::LoadStartupSubtitle(true, "/m/start.srt", *road.opener, queue);
  EXPECT_EQ(queue.queued, (std::vector<std::string>{"/m/pobrane.srt", "/m/start.srt"}));
}

}  // namespace
