// The media menu's voice-over entry and the owned-voice notice beside a narrator that really
// plays, on the library's silent audio output.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "core/player_state.h"
#include "host/posix_lector_host.h"
#include "tests/host/fake_lector_shell.h"
#include "lector/rozozi_zi_presenter.h"
#include "playback/vlc_lib/vlc_lib.h"
#include "tests/host/lector_movie_player.h"
#include "tests/support/generated_media.h"

namespace {

using namespace std::chrono_literals;
using lector_test::MoviePlayer;
using lector_test::PollUntil;

TEST(LectorNarratorMenu, WhileTheNarratorPlaysTheEntryTogglesItAndTheNoticeWaits) {
  player_core::PlayerState state;
  MoviePlayer movie(state);
  ASSERT_TRUE(movie.Start());
  state.tracks_known = true;
  test::FakeLectorShell shell;
  tl::PosixLectorHost host(shell, L"/assets/");
  player_core::RozoziZIPresenter presenter(host);
  presenter.Attach(&state, nullptr, nullptr);
  const auto voice = test::GeneratedMedia("narrator_menu_voice.mp3",
                                          {"-f", "lavfi", "-i", "sine=f=300:d=30", "-c:a", "libmp3lame", "-b:a", "64k"});
  ASSERT_TRUE(presenter.AddAiVoiceToCurrentMedia(voice.wstring(), 80, false, false, -20.0));
  ASSERT_TRUE(PollUntil([&] { return presenter.IsNarratorActive(); }, [&] { presenter.SyncPlayback(); }, 10s));

  // The subtitle notice comes up: the voice-over notice's window opens but stays hidden.
  presenter.PollMovieNotice(true);
  EXPECT_FALSE(presenter.notice_visible()) << "hidden while the narrator plays";

  // The silent test output keeps no mute state of its own, so only the choice is seen here:
  // the entry toggles the narrator and never opens the settings while it plays.
  EXPECT_FALSE(presenter.ActivateNarratorMenu());
  EXPECT_FALSE(presenter.ActivateNarratorMenu());
  EXPECT_TRUE(presenter.IsNarratorActive());

  presenter.StopPlayback();
  presenter.PollMovieNotice(true);
  EXPECT_TRUE(presenter.notice_visible()) << "the window opened with the subtitle notice is still open";
  EXPECT_TRUE(presenter.ActivateNarratorMenu()) << "no narrator and no owned voice: the settings open";
  presenter.Shutdown();
}

}  // namespace
