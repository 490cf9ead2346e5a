// The voice-over host's question hand-over, its files, its messages and its sync timer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <stdexcept>
#include <vector>
#include <thread>

#include "platform/sdl_compat_locale.h"

#include "core/player_state.h"
#include "host/posix_lector_host.h"
#include "host/sdl_lector_host.h"
#include "tests/host/fake_lector_shell.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

// Polls because the conditions waited for here give no signal of their own. The condition is
// tested on the calling thread, at least once, and a timeout returns false instead of failing, so
// callers must assert the result.
bool WaitUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

TEST(LectorConfirmation, AnAnswerWithNoWaiterIsDropped) {
  tl::LectorConfirmation confirmation;
  player_core::RozoziZIController controller;
  // No one is asking yet, so this yes must leave nothing behind that a later question could pick
  // up.
  confirmation.Answer(true);
  EXPECT_FALSE(confirmation.Pending());
  EXPECT_FALSE(confirmation.TakeRequest().has_value());
  // The async policy matters: a deferred call would run Request inside get() on this thread, where
  // nobody is left to answer it.
  auto asked = std::async(std::launch::async, [&] {
    return confirmation.Request(controller, controller.CurrentMediaGeneration(), L"Czy?");
  });
  // An answer given before the question is pending would be dropped like the one above, and the
  // worker would go on waiting.
  ASSERT_TRUE(WaitUntil([&] { return confirmation.Pending(); }));
  // The earlier yes did not count: the worker still waits.
  EXPECT_EQ(asked.wait_for(120ms), std::future_status::timeout);
  const auto question = confirmation.TakeRequest();
  ASSERT_TRUE(question.has_value());
  EXPECT_EQ(*question, L"Czy?");
  // The question is handed out once, although the worker still waits, so a loop that asks at each
  // pass does not show it twice.
  EXPECT_FALSE(confirmation.TakeRequest().has_value());
  confirmation.Answer(false);
  EXPECT_FALSE(asked.get());
  EXPECT_FALSE(confirmation.Pending());
}

TEST(LectorConfirmation, YesIsTrueOnlyWhileTheJobIsCurrent) {
  tl::LectorConfirmation confirmation;
  player_core::RozoziZIController controller;
  auto asked = std::async(std::launch::async, [&] {
    return confirmation.Request(controller, controller.CurrentMediaGeneration(), L"Czy?");
  });
  ASSERT_TRUE(WaitUntil([&] { return confirmation.Pending(); }));
  // The answer counts even though the question was not taken with TakeRequest first.
  confirmation.Answer(true);
  EXPECT_TRUE(asked.get());

  // Cancelled as the user says yes: false, however the two meet.
  auto cancelled = std::async(std::launch::async, [&] {
    return confirmation.Request(controller, controller.CurrentMediaGeneration(), L"Czy?");
  });
  ASSERT_TRUE(WaitUntil([&] { return confirmation.Pending(); }));
  // The worker reads the generation before it asks, so a pending question proves the job began
  // under the old one. This call then makes the job stale before the yes arrives.
  controller.CancelForMediaChange();
  confirmation.Answer(true);
  EXPECT_FALSE(cancelled.get());
  // The question was not taken before the job gave up, so it must be withdrawn rather than shown
  // for a job that is gone.
  EXPECT_FALSE(confirmation.TakeRequest().has_value());
}

TEST(LectorConfirmation, ACancelledJobGivesUpWithinAFewChecks) {
  tl::LectorConfirmation confirmation;
  player_core::RozoziZIController controller;
  auto asked = std::async(std::launch::async, [&] {
    return confirmation.Request(controller, controller.CurrentMediaGeneration(), L"Czy?");
  });
  ASSERT_TRUE(WaitUntil([&] { return confirmation.Pending(); }));
  controller.CancelForMediaChange();
  // Nobody answers here, so the cancellation alone has to end the wait. get() has no time limit of
  // its own.
  EXPECT_FALSE(asked.get());
  EXPECT_FALSE(confirmation.TakeRequest().has_value());
}

TEST(SdlLectorHost, FilesAreReachedThroughStrictPaths) {
  test::TempDir dir;
  // The name holds a letter outside ASCII, so the path must survive the way from UTF-8 to wide
  // text and back. The content is three bytes, the size expected below.
  const auto file = dir.Write("głos.mp3", "abc");
  test::FakeLectorShell shell;
  tl::SdlLectorHost host(shell);
  const std::wstring path = host.Utf8ToWide(file.string());
  EXPECT_TRUE(host.FileExists(path));
  // A folder exists but does not count as a file.
  EXPECT_FALSE(host.FileExists(host.Utf8ToWide(dir.path().string())));
  uint64_t size = 0;
  EXPECT_TRUE(host.TryGetFileSize(path, &size));
  EXPECT_EQ(size, 3u);
  EXPECT_FALSE(host.TryGetFileSize(path, nullptr));
  EXPECT_EQ(host.FileSize(path), 3u);
  EXPECT_TRUE(host.RemoveFile(path));
  EXPECT_FALSE(host.RemoveFile(path));
  EXPECT_FALSE(host.FileExists(path));
  // A missing file makes FileSize throw, whereas TryGetFileSize reports the same case by returning
  // false.
  EXPECT_THROW(host.FileSize(path), std::filesystem::filesystem_error);
  EXPECT_FALSE(host.TryGetFileSize(path, &size));
  // The length is given because the constructor would otherwise stop at the embedded null and test
  // the plain name "a".
  EXPECT_FALSE(host.FileExists(std::wstring(L"a\0b", 3)));
  EXPECT_FALSE(host.RemoveFile(L""));
}

TEST(SdlLectorHost, ABrowserThatWillNotOpenIsReported) {
  // Takes the place of the system's opener: it fails and gives its reason through the error
  // pointer.
  const auto refused = [](const std::string&, std::string* error) {
    *error = "brak xdg-open";
    return false;
  };
  test::FakeLectorShell shell;
  std::wstring shown;
  shell.onMessage = [&](const std::wstring& text) { shown = text; };
  tl::SdlLectorHost host(shell, refused);
  host.OpenUrl("https://example.invalid/");
  EXPECT_EQ(shown, L"Nie można otworzyć adresu URL. brak xdg-open");
  // Installed after the host was built and still used by the next call, so the text is looked up
  // when the failure happens. The opener's reason is appended after a space in both cases.
  shell.onText = [](const char* key, const wchar_t* fallback) {
    return std::string(key) == "UrlOpenError" ? std::wstring(L"No browser.") : std::wstring(fallback);
  };
  host.OpenUrl("https://example.invalid/");
  EXPECT_EQ(shown, L"No browser. brak xdg-open");
  shown.clear();
  tl::SdlLectorHost opening(shell, [](const std::string&, std::string*) { return true; });
  opening.OpenUrl("https://example.invalid/");
  EXPECT_TRUE(shown.empty());
}

TEST(SdlLectorHost, AMissingSystemFunctionIsRefusedAtConstruction) {
  test::FakeLectorShell shell;
  EXPECT_THROW(tl::SdlLectorHost(shell, nullptr), std::invalid_argument);
  // The opener is valid here, so it is the missing language source that is refused.
  EXPECT_THROW(tl::SdlLectorHost(shell, &tl::sdlcompat::OpenUrl, nullptr), std::invalid_argument);
}

TEST(SdlLectorHost, TheShellTakesTheRequestsAndTheTimerIsAField) {
  test::FakeLectorShell shell;
  tl::SdlLectorHost host(shell);
  player_core::RozoziZIController controller;
  EXPECT_THROW(host.CreateWorkerPlatform(controller), std::logic_error) << "only a platform's host builds jobs";
  host.ShowMessage(L"x", player_core::RozoziZIMessageKind::Hint);
  EXPECT_EQ(shell.messages, std::vector<std::wstring>{L"x"});
  // The timer is no more than an interval kept in the host: 200 while it is on, 0 once stopped.
  host.StartSyncTimer(200);
  EXPECT_EQ(host.sync_interval_ms, 200u);
  host.StopSyncTimer();
  EXPECT_EQ(host.sync_interval_ms, 0u);
  std::wstring wanted;
  shell.onOpenMedia = [&](const std::wstring& path, int64_t) {
    wanted = path;
    return true;
  };
  player_core::PlayerState state;
  EXPECT_TRUE(host.OpenMediaAtTime(state, L"/f/a_TTS.mkv", 5));
  EXPECT_EQ(wanted, L"/f/a_TTS.mkv");
  // These are the plain host's values. The POSIX host below answers 2000 and 100 instead.
  EXPECT_EQ(host.PlaybackClockSettlingMs(), 1000u);
  EXPECT_FALSE(host.NarratorFileCachingMs().has_value());
}

TEST(SdlLectorHost, TheSystemLanguageComesFromTheInjectedSource) {
  test::FakeLectorShell shell;
  tl::SdlLectorHost none(shell, &tl::sdlcompat::OpenUrl, [] { return std::string(); });
  EXPECT_EQ(none.SystemLanguage2(), "");
  tl::SdlLectorHost polish(shell, &tl::sdlcompat::OpenUrl, [] { return std::string("pl"); });
  EXPECT_EQ(polish.SystemLanguage2(), "pl");
}

TEST(PosixLectorHost, BuildsAWorkerPlatformInAPrivateFolderItRemoves) {
  std::filesystem::path folder;
  {
    test::FakeLectorShell shell;
    tl::PosixLectorHost host(shell, L"/assets/");
    ASSERT_FALSE(host.temp_scope().path().empty());
    // A copy of the path, since the host is gone by the time the folder is looked for again.
    folder = host.temp_scope().path();
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(host.PlaybackClockSettlingMs(), 2000u);
    EXPECT_EQ(host.NarratorFileCachingMs(), 100u);
    player_core::RozoziZIController controller;
    // Declared after the host, so it is destroyed before the host and the folder it works in.
    auto platform = host.CreateWorkerPlatform(controller);
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(platform->ModuleDir(), L"/assets/");
    EXPECT_FALSE(platform->TempFilePath(L"x.mp3").empty());
    // The job's question reaches the host's confirmation.
    auto asked = std::async(std::launch::async, [&] { return platform->ConfirmSubtitleSelection(L"Napisy?"); });
    ASSERT_TRUE(WaitUntil([&] { return host.confirmation.Pending(); }));
    EXPECT_EQ(host.confirmation.TakeRequest().value_or(L""), L"Napisy?");
    host.confirmation.Answer(true);
    EXPECT_TRUE(asked.get());
  }
  EXPECT_FALSE(std::filesystem::exists(folder));
}

// A job's news ends the frame loop's rest rather than wait for the end of it: what a job
// queues on its thread and what the presenter's own jobs hand over through the host wake it.
TEST(PosixLectorHost, AJobsNewsWakesTheFrameLoop) {
  test::FakeLectorShell shell;
  // Atomic because the wake function runs on the threads that bring the news.
  std::atomic<int> wakes{0};
  tl::PosixLectorHost host(shell, L"/assets/", [&] { ++wakes; });
  player_core::RozoziZIController controller;
  auto platform = host.CreateWorkerPlatform(controller);
  ASSERT_NE(platform, nullptr);
  player_core::RozoziZIRequest request;
  request.media_generation = controller.CurrentMediaGeneration();
  const struct {
    const char* what;
    std::function<void()> news;
  } cases[] = {
      {"an update", [&] { platform->QueueUpdate(request, {}); }},
      {"a progress", [&] { platform->QueueProgress(request, 40); }},
      {"the presenter's own job", [&] { host.NotifyWorkerUpdate(); }},
  };
  for (const auto& c : cases) {
    const int before = wakes;
    // Joined before the count is read, so the news has been fully delivered. More than one wake is
    // allowed, none is not.
    std::thread(c.news).join();
    EXPECT_GT(wakes, before) << c.what;
  }
  // Waking is not enough: the update itself must also be waiting for the loop to take.
  EXPECT_FALSE(controller.TakePendingUpdates().empty());
}

}  // namespace

namespace {

// Sets the locale variables for one case and puts the old values back.
class LocaleEnvironment {
 public:
  // Clears the variables after saving them, so a case sees just what it sets. An unset variable is
  // saved as nullopt, apart from one set to an empty text.
  LocaleEnvironment() {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      // The value is copied before unsetenv, because the pointer from getenv need not stay valid
      // once the environment changes.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
  }
  ~LocaleEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name, value->c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
  }

 private:
  static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// With "de:pl" the first entry of the list wins over LANG. LANG set to "C" gives no language even
// though LANGUAGE says "fr", and an empty LANGUAGE counts as unset, so "en_GB.UTF-8" gives "en".
TEST(SdlLectorHost, TheSystemLanguageReadsLanguageBeforeLang) {
  const struct {
    const char* language;
    const char* lang;
    const char* expected;
  } cases[] = {{"de:pl", "pl_PL.UTF-8", "de"}, {nullptr, "pl_PL.UTF-8", "pl"}, {nullptr, nullptr, ""},
               {"fr", "C", ""},                {"", "en_GB.UTF-8", "en"}};
  for (const auto& c : cases) {
    // Built first in the loop body, so it is destroyed last and the old values return after the
    // host is gone.
    LocaleEnvironment environment;
    if (c.language) setenv("LANGUAGE", c.language, 1);
    if (c.lang) setenv("LANG", c.lang, 1);
    test::FakeLectorShell shell;
    tl::SdlLectorHost host(shell);
    EXPECT_EQ(host.SystemLanguage2(), c.expected) << (c.language ? c.language : "-") << " " << (c.lang ? c.lang : "-");
  }
}

}  // namespace
