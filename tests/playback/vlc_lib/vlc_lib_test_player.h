// Shared pieces of the playback-library integration tests: generated clips, an instance
// without a screen, and an event recorder.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "playback/vlc_lib/vlc_lib.h"
#include "tests/support/wait.h"

namespace vlc_test {

// 320x240 test pattern at 25 fps with a 440 Hz tone; `seconds` long.
std::filesystem::path Clip(int seconds);
// A 3 s tone without video.
std::filesystem::path AudioOnlyClip();
// 720x576 (sample aspect 16:11) with three audio and two subtitle tracks.
std::filesystem::path MultiTrackClip();
// A two-cue SubRip file written into `dir` under `name`.
std::filesystem::path WriteSrt(const std::filesystem::path& dir, const std::string& name);

// The application's instance options plus a video output that needs no screen.
libvlc_instance_t* NewTestInstance();

// Collects every event delivered to a player; waits are bounded.
class Recorder {
 public:
  explicit Recorder(libvlc_media_player_t* player);
  static void OnEvent(void* user, const vlc_lib::PlayerEvent& event);
  std::vector<vlc_lib::PlayerEvent> Events();
  void Clear();
  // True once an event satisfies `match` (events already recorded count).
  bool WaitFor(const std::function<bool(const vlc_lib::PlayerEvent&)>& match, int timeout_ms);
  bool WaitForState(int state, int timeout_ms);
  bool WaitForKind(int32_t kind, int timeout_ms);

 private:
  std::mutex mutex_;  // guards events_: written on library threads
  std::condition_variable changed_;
  std::vector<vlc_lib::PlayerEvent> events_;
};

// A test instance with one player and a recorder of its events, released after each test.
class PlayerFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  libvlc_instance_t* instance_ = nullptr;
  libvlc_media_player_t* player_ = nullptr;
  std::unique_ptr<Recorder> recorder_;
};

// The bound in ms of a wait for what the library must do: only a hang reaches it.
inline constexpr int kHang = static_cast<int>(test::kHangBound.count());

// Polls `condition` every 10 ms until true or the time is up.
bool WaitUntil(const std::function<bool()>& condition, int timeout_ms);

}  // namespace vlc_test
