// The narrator beside a real movie player on the library's silent audio output: it follows
// seeks, pauses and the volume, a drift of more than 250 ms is corrected, and the test voice
// plays the UI language's file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "core/player_state.h"
#include "host/posix_lector_host.h"
#include "tests/host/fake_lector_shell.h"
#include "lector/rozozi_zi_presenter.h"
#include "playback/vlc_lib/vlc_lib.h"
#include "tests/lector/presenter_fake_host.h"
#include "tests/host/lector_movie_player.h"
#include "tests/support/generated_media.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;
// These tests put a presenter's narrator next to a movie player and check what the narrator does
// when the movie, the clock or the language changes. The first runs a real host and compares the
// times of two real players. The second replaces the clock and the reported times with values it
// sets itself, so the drift limit can be hit to the millisecond. The third leaves the movie
// unstarted and uses only the demo player. In each, the presenter is declared after the state,
// movie and host it uses, so it is destroyed before them.
constexpr int kPlaying = 2;
constexpr int kPaused = 3;

// The tone lasts 60 seconds, so the seek to 30000 ms still lands well inside it.
std::filesystem::path VoiceFile() {
  return test::GeneratedMedia("narrator_voice_60s.mp3",
                              {"-f", "lavfi", "-i", "sine=f=300:d=60", "-c:a", "libmp3lame", "-b:a", "64k"});
}

std::wstring Wide(const std::filesystem::path& path) { return path.wstring(); }

using lector_test::MoviePlayer;
using lector_test::PollUntil;

int64_t DisplayTime(const player_core::RozoziZIPresenterHost& host, libvlc_media_player_t* player) {
  return host.PlaybackTimeMs(player);
}

TEST(LectorNarrator, FollowsASeekPauseAndResumeOfTheMovie) {
  player_core::PlayerState state;
  MoviePlayer movie(state);
  ASSERT_TRUE(movie.Start());
  test::FakeLectorShell shell;
  tl::PosixLectorHost host(shell, L"/assets/");
  player_core::RozoziZIPresenter presenter(host);
  presenter.Attach(&state, nullptr, nullptr);
  const auto voice = VoiceFile();
  ASSERT_TRUE(presenter.AddAiVoiceToCurrentMedia(Wide(voice), 80, false, false, -20.0));
  EXPECT_EQ(host.sync_interval_ms, 200u);
  EXPECT_TRUE(state.subtitles_disabled);
  EXPECT_TRUE(std::filesystem::exists(voice));  // not marked for removal

  // The frame loop's share: SyncPlayback whenever the interval is due.
  auto next_sync = std::chrono::steady_clock::now();
  // The interval is read again on each call, since the presenter changes it: 0 means that no sync
  // is wanted. The next one is timed from the end of the last, so a slow sync delays its successor
  // instead of causing a burst.
  const auto frame = [&] {
    if (host.sync_interval_ms != 0 && std::chrono::steady_clock::now() >= next_sync) {
      presenter.SyncPlayback();
      next_sync = std::chrono::steady_clock::now() + std::chrono::milliseconds(host.sync_interval_ms);
    }
  };
  ASSERT_TRUE(PollUntil([&] { return presenter.IsNarratorActive(); }, frame, 10s));

  vlc_lib::SetTime(movie.get(), 30000, false);
  presenter.SeekToTime(30000);
  const auto in_step = [&] {
    const int64_t main = DisplayTime(host, movie.get());
    const int64_t narrator = DisplayTime(host, presenter.narrator_player());
    // The lower bound keeps the check from passing before the seek has taken effect, when both
    // players stand near the start and agree anyway. The tolerance must exceed the 250 ms that the
    // presenter leaves alone: 30100 against 29850 is a settled result and passes.
    return main >= 29000 && std::llabs(main - narrator) <= 300;
  };
  EXPECT_TRUE(PollUntil(in_step, frame, 2500ms))
      << DisplayTime(host, movie.get()) << " " << DisplayTime(host, presenter.narrator_player());

  vlc_lib::SetPause(movie.get(), true);
  presenter.SetPaused(true);
  EXPECT_TRUE(PollUntil([&] { return vlc_lib::GetState(presenter.narrator_player()) == kPaused; }, frame, 5s));
  vlc_lib::SetPause(movie.get(), false);
  presenter.SetPaused(false);
  EXPECT_TRUE(PollUntil([&] { return vlc_lib::GetState(presenter.narrator_player()) == kPlaying; }, frame, 5s));

  presenter.StopPlayback();
  EXPECT_EQ(presenter.narrator_player(), nullptr);
  EXPECT_EQ(host.sync_interval_ms, 0u);
}

TEST(LectorNarrator, ADriftOf250IsLeftAnd251Corrected) {
  player_core::PlayerState state;
  MoviePlayer movie(state);
  ASSERT_TRUE(movie.Start());
  test::PresenterFakeHost host;
  player_core::RozoziZIPresenter presenter(host);
  presenter.Attach(&state, nullptr, nullptr);
  test::TempDir dir;
  const auto voice = dir.path() / "voice.partial";
  // A private copy, because this voice is handed over as temporary and its removal is asked for on
  // stop, while the generated file is shared with the other tests.
  std::filesystem::copy_file(VoiceFile(), voice);
  host.player_times[movie.get()] = 10000;
  ASSERT_TRUE(presenter.AddAiVoiceToCurrentMedia(Wide(voice), 110, true, false, -20.0));
  // The step is empty on purpose: a SyncPlayback here would already run a drift test and upset the
  // one-second spacing counted below.
  ASSERT_TRUE(PollUntil([&] { return presenter.IsNarratorActive(); }, [] {}, 10s));
  const int seeks = host.settling_asked;
  EXPECT_EQ(seeks, 1);

  host.now_ms += 1000;
  host.player_times[movie.get()] = 11000;
  // 11000 - 10750 = 250, exactly the limit, so no further settling is asked for.
  host.player_times[presenter.narrator_player()] = 10750;
  presenter.SyncPlayback();
  EXPECT_EQ(host.settling_asked, seeks);

  host.now_ms += 999;  // at most one test a second
  // The narrator is now 11000 ms behind, yet nothing happens: the previous test restarts the
  // second even though it corrected nothing.
  host.player_times[presenter.narrator_player()] = 0;
  presenter.SyncPlayback();
  EXPECT_EQ(host.settling_asked, seeks);

  host.now_ms += 1;
  host.player_times[movie.get()] = 12000;
  // 1000 ms have passed since the last test that ran, and the skipped call did not count. The
  // narrator is ahead this time, 12251 - 12000 = 251, so the limit holds in both directions.
  host.player_times[presenter.narrator_player()] = 12251;
  presenter.SyncPlayback();
  EXPECT_EQ(host.settling_asked, seeks + 1);

  // The narrator's temporary voice goes with it.
  presenter.StopPlayback();
  ASSERT_EQ(host.removed.size(), 1u);
  EXPECT_EQ(host.removed[0], Wide(voice));
}

TEST(LectorNarrator, TheTestVoicePlaysTheUiLanguagesFile) {
  player_core::PlayerState state;
  MoviePlayer movie(state);
  test::TempDir dir;
  std::filesystem::copy_file(VoiceFile(), dir.path() / "Polski.mp3");
  dir.Write("English.mp3", "to nie jest dźwięk");
  test::FakeLectorShell shell;
  tl::SdlLectorHost host(shell);
  std::vector<std::wstring>& shown = shell.messages;
  player_core::RozoziZIPresenter presenter(host);
  presenter.Attach(&state, nullptr, nullptr);
  auto snapshot = presenter.BuildSnapshot(false);
  snapshot.language_folder = Wide(dir.path()) + L"/";

  for (const wchar_t* language : {L"Polski", L""}) {  // no language is Polish
    snapshot.ui_language = language;
    presenter.TestLectorVoice(snapshot);
    EXPECT_TRUE(shown.empty());
    EXPECT_NE(presenter.demo_player(), nullptr);
  }

  snapshot.ui_language = L"Deutsch";
  presenter.TestLectorVoice(snapshot);
  // The folder has no Deutsch.mp3, so the message names the file that was looked for, and the two
  // good voices before it added none.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], L"Problem z plikiem głosu Deutsch.mp3");

  snapshot.ui_language = L"English";  // not audio: opened, then the library gives up on it
  presenter.TestLectorVoice(snapshot);
  // Stopped without waiting for the library to fail on the file, so the stop has to work whatever
  // state the player has reached.
  presenter.StopDemoPlayer();
  EXPECT_EQ(presenter.demo_player(), nullptr);
}

}  // namespace
