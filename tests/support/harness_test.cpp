// The shared test harness works on this machine: ffmpeg media, a private X display
// and a fake service on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/fake_server.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

TEST(GeneratedMedia, IsMadeOnceAndReused) {
  const auto a = test::GeneratedMedia("tone.wav", {"-f", "lavfi", "-i", "sine=f=440:d=1"});
  ASSERT_TRUE(std::filesystem::exists(a));
  EXPECT_GT(std::filesystem::file_size(a), 1000u);
  const auto when = std::filesystem::last_write_time(a);
  const auto b = test::GeneratedMedia("tone.wav", {"-f", "lavfi", "-i", "sine=f=440:d=1"});
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::filesystem::last_write_time(b), when);
  EXPECT_NE(test::GeneratedMedia("tone.wav", {"-f", "lavfi", "-i", "sine=f=220:d=1"}), a)
      << "another recipe is another file";
}

TEST(GeneratedMedia, AFailedRecipeThrows) {
  EXPECT_THROW(test::GeneratedMedia("bad.wav", {"-f", "lavfi", "-i", "no_such_source"}),
               std::runtime_error);
}

// Once it is gone, another test's server may already have taken its display number: the
// screen of a size no other test asks for tells ours apart.
TEST(PrivateXvfb, ServesADisplayUntilDestroyed) {
  std::string display;
  {
    test::PrivateXvfb x(321, 203);
    display = x.display();
    EXPECT_EQ(std::getenv("DISPLAY"), display);
    const auto info = test::RunProcess({"xdpyinfo", "-display", display});
    EXPECT_EQ(info.exit_code, 0);
    EXPECT_NE(info.output.find("321x203"), std::string::npos);
  }
  const auto after = test::RunProcess({"xdpyinfo", "-display", display});
  EXPECT_TRUE(after.exit_code != 0 || after.output.find("321x203") == std::string::npos) << after.output;
}

// A key held past the repeat delay, as a busy machine may hold xdotool between a press and its
// release, comes once; a server asked for repeats repeats it. Escape, pressed after it, marks
// the end of what xev reports.
TEST(PrivateXvfb, AHeldKeyComesOnceUnlessRepeatsWereAskedFor) {
  for (const auto repeat : {test::PrivateXvfb::KeyRepeat::kOff, test::PrivateXvfb::KeyRepeat::kOn}) {
    const bool repeats = repeat == test::PrivateXvfb::KeyRepeat::kOn;
    SCOPED_TRACE(repeats ? "repeats asked for" : "no repeats");
    test::PrivateXvfb x(320, 200, repeat);
    const test::TempDir folder;
    const std::filesystem::path events = folder.path() / "events";
    test::ChildProcess xev({"sh", "-c", "exec xev -event keyboard > '" + events.string() + "'"});
    std::string window;
    ASSERT_TRUE(test::WaitUntil([&] {
      const std::string found = test::RunProcess({"xdotool", "search", "--name", "^Event Tester$"}).output;
      window = found.substr(0, found.find('\n'));
      return !window.empty();
    }));
    ASSERT_EQ(test::RunProcess({"xdotool", "windowfocus", "--sync", window}).exit_code, 0);
    test::RunProcess({"xdotool", "keydown", "space", "sleep", "1.5", "keyup", "space", "key", "Escape"});
    ASSERT_TRUE(test::WaitUntil(
        [&] { return test::ReadAll(events).find("(keysym 0xff1b, Escape)") != std::string::npos; }));
    int presses = 0;
    bool pressing = false;
    std::istringstream lines(test::ReadAll(events));
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("KeyPress event", 0) == 0 || line.rfind("KeyRelease event", 0) == 0) {
        pressing = line.rfind("KeyPress", 0) == 0;
      } else if (pressing && line.find("(keysym 0x20, space)") != std::string::npos) {
        ++presses;
      }
    }
    if (repeats) {
      EXPECT_GT(presses, 1);
    } else {
      EXPECT_EQ(presses, 1);
    }
  }
}

TEST(FakeServer, AnswersOnLoopbackAndLogsRequests) {
  test::TempDir dir;
  const auto log = dir.path() / "requests.log";
  test::FakeServer server("tests/support/echo_service.py", {"--log", log.string()});
  EXPECT_GT(server.port(), 0);
  const auto r = test::RunProcess(
      {test::Python3(), "-c",
       "import urllib.request,sys; print(urllib.request.urlopen(sys.argv[1]).read().decode())",
       server.base_url() + "/hello?x=1"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.output, "GET /hello?x=1\n");
  EXPECT_NE(test::ReadAll(log).find("\"path\": \"/hello?x=1\""), std::string::npos);
}

TEST(HoldsUntil, FailsOnlyForAFalseAnswerCompleteBeforeTheDeadline) {
  using namespace std::chrono_literals;
  const auto soon = [] { return std::chrono::steady_clock::now() + 300ms; };
  EXPECT_TRUE(test::HoldsUntil([] { return true; }, soon())) << "held throughout";
  int asked = 0;
  EXPECT_FALSE(test::HoldsUntil([&] { return ++asked < 3; }, soon())) << "the third answer was false";
  EXPECT_EQ(asked, 3) << "no more asking after a false answer";
  // A look that is still going on at the deadline saw a moment the deadline does not promise.
  const auto deadline = soon();
  EXPECT_TRUE(test::HoldsUntil(
      [&] {
        if (std::chrono::steady_clock::now() + 100ms < deadline) return true;
        std::this_thread::sleep_until(deadline + 50ms);
        return false;
      },
      deadline));
}

// A child that works slowly is waited for as long as it works; one that ended, one that waits
// for nothing that comes and one that works on without end are given up, long before the
// bound a hang would reach.
TEST(WaitWhileWorking, WaitsWhileTheChildWorksAndGivesUpOnceItEndedOrStalled) {
  using namespace std::chrono_literals;
  using Clock = std::chrono::steady_clock;
  const std::vector<std::string> busy = {"sh", "-c", "while :; do :; done"};
  const std::vector<std::string> asleep = {"sleep", "600"};
  const std::vector<std::string> ended = {"true"};
  constexpr Clock::duration kNever = Clock::duration::max();
  struct Case {
    const char* what;
    const std::vector<std::string>& child;
    Clock::duration comes_after;  // when what is waited for comes
    std::chrono::milliseconds idle, cap;
    bool waited_for;
  };
  const Case cases[] = {
      {"working past the idle bound", busy, 2s, 500ms, test::kHangBound, true},
      {"asleep", asleep, kNever, 500ms, test::kHangBound, false},
      {"ended", ended, kNever, test::kHangBound, 2 * test::kHangBound, false},
      {"working without end", busy, kNever, test::kHangBound, 1s, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::ChildProcess child(c.child);
    ASSERT_TRUE(child.started());
    const auto start = Clock::now();
    const auto comes = [&] { return c.comes_after != kNever && Clock::now() - start > c.comes_after; };
    EXPECT_EQ(test::WaitWhileWorking(child.pid(), comes, c.idle, c.cap), c.waited_for);
    EXPECT_LT(Clock::now() - start, test::kHangBound) << "given up at once";
  }
}
