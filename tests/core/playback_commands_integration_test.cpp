// The playback commands and the information text on a real player (the playback library
// layer over libvlc, dummy audio and video outputs) playing clips made by ffmpeg.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <sstream>
#include <thread>

#include "core/playback_commands.h"
#include "core/playback_info_text.h"
#include "core/player_state.h"
#include "playback/vlc_lib/vlc_lib.h"
#include "tests/core/recording_playback_host.h"
#include "tests/playback/vlc_lib/vlc_lib_test_player.h"

namespace player_core {
namespace {

using vlc_test::WaitUntil;

// Reopens a stopped media on the same player, as the root's reopen does.
class ReopeningHost : public test::RecordingPlaybackHost {
 public:
  // The base class gets a null callback, so it only records the path. The real open then runs at
  // once and its result goes to the caller's callback. The completion has therefore already run
  // when this call returns, and a test may check the state right after TogglePause.
  void ReopenStoppedMediaAsync(PlayerState& state, const std::wstring& path, std::function<void(bool)> done) override {
    RecordingPlaybackHost::ReopenStoppedMediaAsync(state, path, nullptr);
    done(vlc_lib::OpenMediaPath(state.player, path, nullptr, nullptr, false, false, false, nullptr));
  }
};

// Every test gets its own instance, player, state and host, so a loop, a pause or a seek chain
// left by one test cannot reach the next.
class RealPlayerCommands : public testing::Test {
 protected:
  // A failed ASSERT here makes gtest skip the test body, so the tests can use both handles without
  // checking them.
  void SetUp() override {
    instance_ = vlc_test::NewTestInstance();
    ASSERT_NE(instance_, nullptr);
    state_.player_instance = instance_;
    state_.player = vlc_lib::CreateMediaPlayer(instance_);
    ASSERT_NE(state_.player, nullptr);
  }
  // The player goes first because it was created from the instance. The pointers in the state are
  // cleared so that it holds no released handle while the fixture is destroyed.
  void TearDown() override {
    vlc_lib::ReleaseMediaPlayer(state_.player);
    state_.player = nullptr;
    vlc_lib::ReleaseInstance(instance_);
    state_.player_instance = nullptr;
  }
  // Opening goes on after OpenMediaPath returns, hence the wait. The commands under test need a
  // player that accepts seeks and a time that has started to move.
  void Open(const std::filesystem::path& clip) {
    state_.media_path = clip.wstring();
    ASSERT_TRUE(vlc_lib::OpenMediaPath(state_.player, state_.media_path, nullptr, nullptr, false, false, false, nullptr));
    ASSERT_TRUE(WaitUntil([&] { return vlc_lib::IsSeekable(state_.player) && Now() > 0; }, 10000));
  }
  // Reads the time from the player itself. Nothing in this fixture updates the state's
  // playback_time_ms as the clip plays.
  int64_t Now() { return vlc_lib::GetDisplayTime(state_.player).time_ms; }

  libvlc_instance_t* instance_ = nullptr;
  PlayerState state_;
  ReopeningHost host_;
};

// The player is paused so that its own time stays at the start while the keys are pressed.
// Starting at 200 ms, the targets are 5200, 10200 and 15200.
TEST_F(RealPlayerCommands, ThreeQuickRightPressesLandFifteenSecondsOn) {
  Open(vlc_test::Clip(30));
  vlc_lib::SetPause(state_.player, true);
  // The pause takes effect some time after the call. The player reports 3 once it is paused, and
  // only then is the start time steady enough to calculate with.
  ASSERT_TRUE(WaitUntil([&] { return vlc_lib::GetState(state_.player) == 3; }, 3000));
  const int64_t start = Now();
  std::vector<int64_t> targets;
  for (int i = 0; i < 3; ++i) {
    ApplyPlaybackShortcut(state_, host_, MenuCommandKind::SeekForward, [&](int64_t t) { targets.push_back(t); });
  }
  ASSERT_EQ(targets.size(), 3u);
  EXPECT_EQ(targets[0], start + 5000);
  EXPECT_EQ(targets[2], start + 15000) << "each press continued from the previous target";
  vlc_lib::SetPause(state_.player, false);
  // Playback is running again, so the exact target may be passed between two polls. With a target
  // of 15200, any time from 14501 to 15899 is accepted.
  EXPECT_TRUE(WaitUntil([&] { return std::llabs(Now() - targets[2]) < 700; }, 5000)) << Now();
}

TEST_F(RealPlayerCommands, RepeatLoopsBetweenTheTwoPressesUntilCleared) {
  Open(vlc_test::Clip(30));
  ASSERT_TRUE(WaitUntil([&] { return Now() >= 1000; }, 5000));
  ToggleRepeatFragment(&state_, host_, nullptr);
  const int64_t a = state_.repeat_a_ms;
  ASSERT_GE(a, 1000);
  // Lets the clip run on so that the loop is at least 1.5 seconds long. The second press would be
  // refused if its time were not later than A.
  ASSERT_TRUE(WaitUntil([&] { return Now() >= a + 1500; }, 5000));
  ToggleRepeatFragment(&state_, host_, nullptr);
  const int64_t b = state_.repeat_b_ms;
  ASSERT_GT(b, a) << testing::PrintToString(host_.texts);
  // Played for three loop lengths, the time never runs far past B.
  int64_t latest = 0;
  // Samples 45 times, 100 ms apart, and keeps the highest time seen. With A at 1000 and B at 2500,
  // a player that ignored the loop would get to about 5500, well over the limit of 3100.
  for (int i = 0; i < 45; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    latest = std::max(latest, Now());
  }
  EXPECT_LT(latest, b + 600);
  ToggleRepeatFragment(&state_, host_, nullptr);
  EXPECT_EQ(state_.repeat_b_ms, -1);
  // Going 1.5 seconds past the old B shows that the player itself dropped the loop, not just the
  // state.
  EXPECT_TRUE(WaitUntil([&] { return Now() > b + 1500; }, 5000)) << "the loop is gone";
}

TEST_F(RealPlayerCommands, StopPausesAtTheStartAndSpacePlaysOnFromThere) {
  Open(vlc_test::Clip(30));
  ASSERT_TRUE(WaitUntil([&] { return Now() >= 1500; }, 5000));
  StopPlayback(&state_, host_);
  EXPECT_TRUE(state_.playback_ended);
  // The pause and the seek to the start both finish later, so the two conditions have to hold in
  // the same poll.
  ASSERT_TRUE(WaitUntil([&] { return vlc_lib::GetState(state_.player) == 3 && Now() < 500; }, 3000)) << Now();
  TogglePause(&state_, host_);
  EXPECT_TRUE(host_.reopened.empty()) << "a paused media is resumed, not reopened";
  EXPECT_FALSE(state_.playback_ended);
  EXPECT_TRUE(WaitUntil([&] { return vlc_lib::IsPlaying(state_.player) && Now() > 300; }, 3000));
  // Playback has to go on from the start. The bound is loose because time passes between the polls
  // and this read.
  EXPECT_LT(Now(), 2000);
}

TEST_F(RealPlayerCommands, SpaceAfterTheEndReopensTheMedia) {
  Open(vlc_test::Clip(2));
  // The player reports 4 once the two-second clip has run out. This is one of the states in which
  // TogglePause reopens the media.
  ASSERT_TRUE(WaitUntil([&] { return vlc_lib::GetState(state_.player) == 4; }, 10000));
  // Planted by hand so that the 0 checked below can only come from the reopen's completion.
  state_.playback_time_ms = 1900;
  TogglePause(&state_, host_);
  EXPECT_EQ(host_.reopened, (std::vector<std::wstring>{state_.media_path}));
  EXPECT_EQ(state_.playback_time_ms, 0);
  EXPECT_EQ(host_.LastText(), L"Odtwarzanie");
  EXPECT_TRUE(WaitUntil([&] { return vlc_lib::GetState(state_.player) == 2; }, 5000));
}

// What the root puts into the information text, from the state's track lists.
PlaybackInfoInput InfoInput(const PlayerState& state, uint64_t file_size) {
  // Fields of a kind of track that has no selected entry keep their defaults, and has_video or
  // has_audio is then left as it was.
  PlaybackInfoInput in;
  in.audio_only = state.audio_only;
  in.time_ms = state.playback_time_ms;
  in.length_ms = state.media_length_ms;
  in.file_name = std::filesystem::path(state.media_path).filename().wstring();
  in.video_width = static_cast<uint32_t>(state.video_size.width);
  in.video_height = static_cast<uint32_t>(state.video_size.height);
  // Returns a pointer into the state's own list, or null when no track is selected. The pointer is
  // good only while that list is not refilled.
  const auto selected = [](const std::vector<vlc_lib::TrackInfo>& tracks) -> const vlc_lib::TrackInfo* {
    for (const auto& t : tracks) {
      if (t.selected) return &t;
    }
    return nullptr;
  };
  if (const auto* video = selected(state.video_tracks)) {
    in.has_video = true;
    in.video_fourcc = video->codec;
    in.video_fps = video->frame_rate;
    in.video_bitrate = video->bitrate;
    in.file_size = file_size;
  }
  if (const auto* audio = selected(state.audio_tracks)) {
    in.has_audio = true;
    in.audio_fourcc = audio->codec;
    in.audio_channels = audio->channels;
  }
  in.audio_track_count = state.audio_tracks.size();
  in.audio_track_count_text = std::to_wstring(state.audio_tracks.size());
  const auto* subtitle = selected(state.subtitle_tracks);
  in.subtitle_text = subtitle != nullptr ? subtitle->name : L"wyłączone";
  in.subtitle_track_count = state.subtitle_tracks.size();
  in.subtitle_track_count_text = std::to_wstring(state.subtitle_tracks.size());
  // The labels are given by position, so their order has to match the order in which the text
  // builder reads them.
  in.labels = {L"Informacje", L"Obraz", L"Dźwięk", L"brak ścieżki audio", L"Tytuł", L"Napisy"};
  return in;
}

TEST_F(RealPlayerCommands, InformationTextOfAGeneratedMultiTrackFile) {
  const auto clip = vlc_test::MultiTrackClip();
  Open(clip);
  vlc_lib::SetPause(state_.player, true);
  // Tracks are found one after another while the clip opens, so the list is read again on every
  // poll until all three audio tracks are there.
  ASSERT_TRUE(WaitUntil([&] {
    vlc_lib::GetAudioTracks(state_.player, &state_.audio_tracks);
    return state_.audio_tracks.size() == 3;
  }, 3000));
  vlc_lib::GetVideoTracks(state_.player, &state_.video_tracks);
  vlc_lib::GetSubtitleTracks(state_.player, &state_.subtitle_tracks);
  vlc_lib::DisableSubtitles(state_.player);
  // The list is a snapshot, so it is read again after the subtitles are switched off. The first
  // reading could still hold a selected track, and the text would then show its name.
  vlc_lib::GetSubtitleTracks(state_.player, &state_.subtitle_tracks);
  ASSERT_EQ(state_.video_tracks.size(), 1u);
  state_.video_size = {static_cast<int32_t>(state_.video_tracks[0].width), static_cast<int32_t>(state_.video_tracks[0].height)};
  // A fixed time makes the text start with 00:00:01 wherever the pause happened to land.
  state_.playback_time_ms = 1000;
  state_.media_length_ms = vlc_lib::GetLength(state_.player);
  // The expected length is built below with a fixed 00:00: in front of the seconds, which holds
  // only under a minute. The lower bound also keeps the division away from zero.
  ASSERT_GT(state_.media_length_ms, 1900);
  ASSERT_LT(state_.media_length_ms, 60000);

  const uint64_t size = std::filesystem::file_size(clip);
  std::ostringstream rate;
  rate.imbue(std::locale::classic());
  // Bytes times 8000 over milliseconds gives bits per second, cut to a whole number and shown in
  // millions. For example, 500000 bytes over 4000 ms is 1000000 bits per second, or 1.0. The
  // classic locale keeps the decimal point.
  rate << std::fixed << std::setprecision(1)
       << std::floor(static_cast<double>(size) * 8000.0 / static_cast<double>(state_.media_length_ms)) / 1e6;
  const std::string rate_text = rate.str();
  std::ostringstream length;  // the subtitle stream makes the file a little over 4 s long
  length << "00:00:" << std::setw(2) << std::setfill('0') << state_.media_length_ms / 1000;
  const std::string length_text = length.str();
  const std::wstring want = L"Informacje: 00:00:01/" + std::wstring(length_text.begin(), length_text.end()) + L"\r\n"
                            L"Obraz: H264 720x576 25 fps " + std::wstring(rate_text.begin(), rate_text.end()) + L" mb/s\r\n"
                            L"Dźwięk: MP4A 1ch (3)\r\n"
                            L"Napisy: wyłączone (2)";
  EXPECT_EQ(BuildPlaybackInfoText(InfoInput(state_, size)), want);
}

}  // namespace
}  // namespace player_core
