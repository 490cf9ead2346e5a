#include "app/stopping_remote_players.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A player the tests steer: its library state, and what happens to it, in order.
struct FakePlayback {
  std::string name;
  std::vector<std::string>* log = nullptr;
  std::atomic<int> state{2};  // a test's thread may finish the stop
  std::chrono::milliseconds destroyTime{0};

  ~FakePlayback() {
    std::this_thread::sleep_for(destroyTime);
    if (log != nullptr) log->push_back("destroy " + name);
  }
};

struct FakeLibrary {
  static void StopAsync(FakePlayback& playback) {
    playback.log->push_back("stop " + playback.name);
    playback.state = 5;
  }
  static int State(FakePlayback& playback) { return playback.state; }
};

using Players = tl::app::BasicStoppingPlayers<FakePlayback, FakeLibrary>;

// A token whose release is logged.
tl::platform::AccessToken Token(std::vector<std::string>& log, const std::string& name) {
  return tl::platform::AccessToken(new int(0), [&log, name](void* p) {
    delete static_cast<int*>(p);
    log.push_back("release " + name);
  });
}

std::unique_ptr<FakePlayback> Player(std::vector<std::string>& log, const std::string& name) {
  auto playback = std::make_unique<FakePlayback>();
  playback->name = name;
  playback->log = &log;
  return playback;
}

TEST(StoppingRemotePlayers, StopAsksTheLibraryAndTakesThePlayerAndItsToken) {
  std::vector<std::string> log;
  Players players;
  auto playback = Player(log, "a");
  auto token = Token(log, "a");
  players.stop(playback, token);
  EXPECT_EQ(playback, nullptr);
  EXPECT_EQ(token, nullptr);
  ASSERT_EQ(players.size(), 1u);
  EXPECT_EQ(log, (std::vector<std::string>{"stop a"}));
}

TEST(StoppingRemotePlayers, ReapingDestroysOnlyFinalStatesPlaybackBeforeToken) {
  // Library states: 0 nothing special, 4 stopped and 6 error are final; 1, 2, 3 and 5 are not.
  for (int state = 0; state <= 6; ++state) {
    std::vector<std::string> log;
    Players players;
    auto playback = Player(log, "a");
    auto token = Token(log, "a");
    FakePlayback* raw = playback.get();
    players.stop(playback, token);
    raw->state = state;
    players.reap();
    const bool final = state == 0 || state == 4 || state == 6;
    EXPECT_EQ(players.size(), final ? 0u : 1u) << state;
    if (final) {
      EXPECT_EQ(log, (std::vector<std::string>{"stop a", "destroy a", "release a"})) << state;
    }
  }
}

TEST(StoppingRemotePlayers, TwoStoppingPlayersAreDestroyedEachWhenItsOwnStateIsFinal) {
  std::vector<std::string> log;
  Players players;
  auto first = Player(log, "a");
  auto second = Player(log, "b");
  FakePlayback* a = first.get();
  FakePlayback* b = second.get();
  tl::platform::AccessToken none;
  players.stop(first, none);
  players.stop(second, none);
  b->state = 4;  // the newer one finishes first
  players.reap();
  ASSERT_EQ(players.size(), 1u);
  EXPECT_EQ(players.entries()[0].playback.get(), a);
  a->state = 6;
  players.reap();
  EXPECT_EQ(players.size(), 0u);
  EXPECT_EQ(log, (std::vector<std::string>{"stop a", "stop b", "destroy b", "destroy a"}));
}

TEST(StoppingRemotePlayers, AtTheEndTheRestIsDestroyedLastFirst) {
  std::vector<std::string> log;
  {
    Players players;
    auto first = Player(log, "a");
    auto second = Player(log, "b");
    auto ta = Token(log, "a");
    auto tb = Token(log, "b");
    players.stop(first, ta);
    players.stop(second, tb);
    first = Player(log, "c");  // a destruction that stays within the limit completes normally
    first->destroyTime = 50ms;
    auto tc = Token(log, "c");
    players.stop(first, tc);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"stop a", "stop b", "stop c", "destroy c", "release c", "destroy b",
                                           "release b", "destroy a", "release a"}));
}

TEST(StoppingRemotePlayers, SettlingWaitsForAStopThatEndsAndGivesUpOnOneThatHangs) {
  std::vector<std::string> log;
  Players players;
  auto finishing = Player(log, "a");
  FakePlayback* a = finishing.get();
  tl::platform::AccessToken none;
  players.stop(finishing, none);
  std::thread library([a] {
    std::this_thread::sleep_for(50ms);
    a->state = 4;
  });
  EXPECT_TRUE(players.settle(60s)) << "the stop ends while it waits";
  library.join();
  EXPECT_EQ(log, (std::vector<std::string>{"stop a", "destroy a"}));

  auto hung = Player(log, "b");
  FakePlayback* b = hung.get();
  players.stop(hung, none);
  EXPECT_FALSE(players.settle(100ms)) << "a stop that never ends is given its time only";
  EXPECT_EQ(players.size(), 1u);
  b->state = 4;  // let the list end without its watchdog
  players.reap();
}

class StoppingRemotePlayersExit : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// A player that hangs at exit ends the process when the limit passes: with 0 after a normal
// shutdown, with 1 while an exception propagates.
TEST_F(StoppingRemotePlayersExit, AHangingDestructionEndsTheProcessWithTheShutdownsStatus) {
  const auto hangAtExit = [](bool unwinding) {
    std::vector<std::string> log;
    try {
      Players players(200ms);
      auto playback = Player(log, "hung");
      playback->destroyTime = 5s;
      tl::platform::AccessToken none;
      players.stop(playback, none);
      if (unwinding) throw std::runtime_error("frame loop failed");
    } catch (const std::runtime_error&) {
    }
    std::exit(7);  // reached only when the watchdog did not end the process
  };
  EXPECT_EXIT(hangAtExit(false), ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(hangAtExit(true), ::testing::ExitedWithCode(1), "");
}

TEST_F(StoppingRemotePlayersExit, TheRealLimitIsOneSecond) {
  const auto destroyTaking = [](std::chrono::milliseconds time) {
    std::vector<std::string> log;
    {
      Players players;
      auto playback = Player(log, "slow");
      playback->destroyTime = time;
      tl::platform::AccessToken none;
      players.stop(playback, none);
    }
    std::exit(7);
  };
  // Well inside and well past the limit: a busy machine may hold either thread a while.
  EXPECT_EXIT(destroyTaking(400ms), ::testing::ExitedWithCode(7), "");
  EXPECT_EXIT(destroyTaking(2500ms), ::testing::ExitedWithCode(0), "");
}

// Nothing to wait for: the destructor starts no watchdog, which under a zero limit would end
// the process (with 0) as soon as it ran. Many empty lists give such a watchdog many chances
// to win its race against the end of the work.
TEST_F(StoppingRemotePlayersExit, AnEmptyListEndsWithoutAWatchdog) {
  const auto emptyLists = [] {
    for (int i = 0; i < 1000; ++i) {
      Players players(0ms);
    }
    std::exit(7);  // reached only when no watchdog ended the process
  };
  EXPECT_EXIT(emptyLists(), ::testing::ExitedWithCode(7), "");
}

}  // namespace
