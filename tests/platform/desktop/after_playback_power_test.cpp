/*
 * Checks which after-playback actions are offered and which commands a request runs, with a
 * recorder in place of the process runner. A typical test makes tool paths in a temporary folder,
 * gives the recorder a script of answers, builds PowerActions on its runner, calls Supports or
 * Request and then compares the recorded calls. The runner can be called on another thread and may
 * still be busy after the caller has given up, so the recorder is shared by pointer and guards its
 * calls with a mutex.
 */
#include "platform/desktop/after_playback_power.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "tests/platform/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace {

using player_core::AfterPlaybackAction;
using tl::platform::PowerActions;
using tl::platform::PowerTools;
using Call = std::vector<std::wstring>;  // program, then its arguments

// What one scripted run gives back: exit code, standard output and error text, or a failure to
// start. The tests fill it by position, so the order of the fields matters.
struct Answer {
  int code = 0;
  std::string output;
  std::string errors;
  bool throws = false;
};

// Records every run and answers from a script; it never starts a program.
struct Recorder {
  std::mutex mutex;
  std::vector<Call> calls;
  // Unless a test sets a script, each run succeeds without output.
  std::function<Answer(const Call&)> script = [](const Call&) { return Answer{}; };

  // `self` must be the shared pointer that owns this recorder. The returned function keeps a copy,
  // so the recorder lives for as long as a runner or a hanging call needs it.
  tl::platform::ProcessRunner Runner(std::shared_ptr<Recorder> self) {
    return [self](const std::wstring& program, const std::vector<std::wstring>& arguments,
                  const player::platform::ProcessOutputSink& on_output,
                  const player::platform::ProcessOutputSink& on_error) {
      Call call{program};
      call.insert(call.end(), arguments.begin(), arguments.end());
      Answer answer;
      {
        // The script runs under the lock. It must not call Calls(), which would deadlock, and
        // while a script hangs, Calls() and further runs wait for it.
        std::lock_guard lock(self->mutex);
        self->calls.push_back(call);
        answer = self->script(call);
      }
      // Thrown after the call was recorded, so a tool that cannot start still counts as tried. The
      // exit code and texts of the answer are then unused.
      if (answer.throws) throw std::system_error(ENOENT, std::generic_category(), "execv");
      if (!answer.output.empty() && on_output) on_output(answer.output);
      if (!answer.errors.empty() && on_error) on_error(answer.errors);
      return answer.code;
    };
  }
  std::vector<Call> Calls() {
    std::lock_guard lock(mutex);
    return calls;
  }
};

// Tool paths that exist and are executable (present) or not, in a private folder.
struct Tools {
  test::TempDir dir;
  // Both variants return full paths in the folder, but with `present` false no files are written
  // there. Tests may change the session or the waiting time in the returned copy.
  PowerTools Make(bool present) const {
    PowerTools tools;
    for (std::wstring* tool : {&tools.systemctl, &tools.loginctl, &tools.busctl, &tools.xset}) {
      // The address of the field tells which tool it is, and so which file name it gets.
      const std::wstring name = tool == &tools.systemctl  ? L"systemctl"
                                : tool == &tools.loginctl ? L"loginctl"
                                : tool == &tools.busctl   ? L"busctl"
                                                          : L"xset";
      const std::filesystem::path path = dir.path() / std::filesystem::path(name);
      if (present) {
        dir.Write(path.filename().string(), "#!/bin/false\n");
        chmod(path.c_str(), 0755);
      }
      *tool = path.wstring();
    }
    tools.session_id = L"c2";
    tools.wait = std::chrono::milliseconds(1000);
    return tools;
  }
};

// Builds the exact busctl command expected for a call to logind's manager, with the method name
// and its arguments at the end. The time-out text matches the 1000 ms that Make sets, so it does
// not fit tools with another waiting time.
Call Logind(const PowerTools& tools, const std::vector<std::wstring>& method) {
  Call call = {tools.busctl,
               L"--timeout=1000ms",
               L"--system",
               L"call",
               L"org.freedesktop.login1",
               L"/org/freedesktop/login1",
               L"org.freedesktop.login1.Manager"};
  call.insert(call.end(), method.begin(), method.end());
  return call;
}

// logind says yes to everything, knows session c2, and xset lists its DPMS section.
Answer Willing(const Call& call) {
  // The Can... queries take no arguments, so the method name is the last word of the command.
  const std::wstring last = call.back();
  if (last == L"CanPowerOff" || last == L"CanSuspend") return {0, "s \"yes\"\n"};
  // GetSession is followed by the signature "s" and the session id, which puts its name third from
  // the end. The size check comes first because "xset q" has only two words, and the subtraction
  // would wrap round.
  if (call.size() >= 3 && call[call.size() - 3] == L"GetSession") return {0, "o \"/org/freedesktop/login1/session/c2\"\n"};
  if (last == L"q") return {0, "Screen Saver:\n  prefer blanking:  yes\nDPMS (Display Power Management Signaling):\n  Standby: 600\n  DPMS is Enabled\n"};
  // Other commands, such as the action's own tool, succeed silently.
  return {};
}

// The whole list of calls is compared, so the query must come before the tool, and an additional
// or repeated call fails the test.
TEST(AfterPlaybackPower, EachActionRunsItsToolWithAFixedArgumentList) {
  Tools folder;
  const PowerTools tools = folder.Make(true);
  struct Case {
    AfterPlaybackAction action;
    std::vector<Call> want;
  } cases[] = {
      {AfterPlaybackAction::ShutDown, {Logind(tools, {L"CanPowerOff"}), {tools.systemctl, L"poweroff"}}},
      {AfterPlaybackAction::Sleep, {Logind(tools, {L"CanSuspend"}), {tools.systemctl, L"suspend"}}},
      {AfterPlaybackAction::LogOut,
       {Logind(tools, {L"GetSession", L"s", L"c2"}), {tools.loginctl, L"terminate-session", L"c2"}}},
      {AfterPlaybackAction::DisplayOff, {{tools.xset, L"q"}, {tools.xset, L"dpms", L"force", L"off"}}},
  };
  for (const auto& c : cases) {
    auto recorder = std::make_shared<Recorder>();
    recorder->script = Willing;
    PowerActions actions(tools, recorder->Runner(recorder));
    EXPECT_TRUE(actions.Request(c.action)) << static_cast<int>(c.action);
    EXPECT_EQ(recorder->Calls(), c.want) << static_cast<int>(c.action);
  }
}

TEST(AfterPlaybackPower, AvailabilityFollowsTheToolsAndLogindsAnswers) {
  Tools present;
  Tools missing;
  // Each row gives the tools, the session id and the answers, followed by the expected
  // availability in the order shut down, sleep, log out, display off. Shut down and sleep need a
  // "yes" from logind, where "challenge" counts as a refusal. Log out needs a usable session id
  // that logind knows. Display off depends on xset alone, so it stays available without a bus.
  // Text on xset's error stream makes it unavailable even with exit code 0 and a DPMS section in
  // the output.
  struct Case {
    const char* label;
    bool toolsPresent;
    std::wstring session;
    std::function<Answer(const Call&)> script;
    bool shutDown, sleep, logOut, display;
  } cases[] = {
      {"all willing", true, L"c2", Willing, true, true, true, true},
      {"tools missing", false, L"c2", Willing, false, false, false, false},
      {"logind says no or challenge",
       true, L"c2",
       [](const Call& call) {
         if (call.back() == L"CanPowerOff") return Answer{0, "s \"no\"\n"};
         if (call.back() == L"CanSuspend") return Answer{0, "s \"challenge\"\n"};
         return Willing(call);
       },
       false, false, true, true},
      {"no system bus",
       true, L"c2",
       [](const Call& call) {
         if (call.back() == L"q") return Willing(call);
         return Answer{1, "", "Failed to connect to bus: No such file or directory\n"};
       },
       false, false, false, true},
      {"busctl cannot start", true, L"c2",
       [](const Call& call) { return call.back() == L"q" ? Willing(call) : Answer{0, "", "", true}; },
       false, false, false, true},
      {"unknown session", true, L"", Willing, true, true, false, true},
      {"session id that would be an option", true, L"--all", Willing, true, true, false, true},
      {"session id with a blank", true, L"c2 c3", Willing, true, true, false, true},
      {"xset without the extension",
       true, L"c2",
       [](const Call& call) {
         if (call.back() == L"q") return Answer{0, "Screen Saver:\nServer does not have the DPMS Extension\n"};
         return Willing(call);
       },
       true, true, true, false},
      {"xset with a warning",
       true, L"c2",
       [](const Call& call) {
         if (call.back() == L"q") return Answer{0, Willing(call).output, "xset:  bad font path element\n"};
         return Willing(call);
       },
       true, true, true, false},
  };
  for (const auto& c : cases) {
    PowerTools tools = (c.toolsPresent ? present : missing).Make(c.toolsPresent);
    tools.session_id = c.session;
    auto recorder = std::make_shared<Recorder>();
    recorder->script = c.script;
    PowerActions actions(tools, recorder->Runner(recorder));
    EXPECT_EQ(actions.Supports(AfterPlaybackAction::ShutDown), c.shutDown) << c.label;
    EXPECT_EQ(actions.Supports(AfterPlaybackAction::Sleep), c.sleep) << c.label;
    EXPECT_EQ(actions.Supports(AfterPlaybackAction::LogOut), c.logOut) << c.label;
    EXPECT_EQ(actions.Supports(AfterPlaybackAction::DisplayOff), c.display) << c.label;
    // Closing the player needs no tool, so it is available in each row, even with all the tools
    // missing.
    EXPECT_TRUE(actions.Supports(AfterPlaybackAction::ClosePlayer)) << c.label;
    // These numbers are cast to the enum and must be refused whatever the tools answer.
    for (const int never : {0, 2, 3, 8, -1}) {
      EXPECT_FALSE(actions.Supports(static_cast<AfterPlaybackAction>(never))) << c.label << never;
    }
    // An id that looks like an option must be rejected before a command is built, since a tool
    // would read "--all" as an option and not as a session.
    for (const Call& call : recorder->Calls()) {
      for (const std::wstring& argument : call) EXPECT_NE(argument, L"--all") << c.label;
    }
  }
}

TEST(AfterPlaybackPower, LogindIsAskedAnewEachTimeAndTheDisplayOnce) {
  Tools folder;
  auto recorder = std::make_shared<Recorder>();
  recorder->script = Willing;
  PowerActions actions(folder.Make(true), recorder->Runner(recorder));
  // Three rounds on one object must give three logind queries but a single "xset q": the display's
  // answer is kept in the object, while logind's is fetched again.
  for (int i = 0; i < 3; ++i) {
    actions.Supports(AfterPlaybackAction::ShutDown);
    actions.Supports(AfterPlaybackAction::DisplayOff);
  }
  size_t logind = 0, display = 0;
  for (const Call& call : recorder->Calls()) {
    logind += call.back() == L"CanPowerOff";
    display += call.back() == L"q";
  }
  EXPECT_EQ(logind, 3u);
  EXPECT_EQ(display, 1u);
}

TEST(AfterPlaybackPower, ALogindThatDoesNotAnswerInTimeMakesTheActionUnavailable) {
  Tools folder;
  PowerTools tools = folder.Make(true);
  // A short limit, so that the two calls that run into it do not slow the test down.
  tools.wait = std::chrono::milliseconds(150);
  auto release = std::make_shared<std::promise<void>>();
  std::shared_future<void> released = release->get_future().share();
  auto recorder = std::make_shared<Recorder>();
  // The future is captured by value, because the hanging call may outlast the time-out of the code
  // that started it.
  recorder->script = [released](const Call& call) {
    if (call.back() == L"q") return Willing(call);
    released.wait_for(std::chrono::seconds(60));  // a bus that hangs (the lock is held: fine)
    return Willing(call);
  };
  PowerActions actions(tools, recorder->Runner(recorder));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(actions.Supports(AfterPlaybackAction::ShutDown));
  // The first call still hangs and holds the recorder's lock, so this query gets no answer either
  // and must time out by itself.
  EXPECT_FALSE(actions.Request(AfterPlaybackAction::Sleep));
  const auto waited = std::chrono::steady_clock::now() - start;
  // Has to come before Calls() below: the hanging script holds the recorder's lock and would keep
  // it for up to 60 seconds.
  release->set_value();
  // The bound lies far above the two waits of 150 ms, which leaves room for a slow machine, and
  // well below the 60 seconds of the hanging script.
  EXPECT_LT(waited, std::chrono::seconds(30)) << "waited for the hung bus";
  // An answer that was too late must not lead to the action being run.
  for (const Call& call : recorder->Calls()) EXPECT_NE(call[0], tools.systemctl);
}

TEST(AfterPlaybackPower, AFailingToolGivesFalse) {
  Tools folder;
  const PowerTools tools = folder.Make(true);
  // The exit code alone does not decide. 143 is 128 plus the 15 of SIGTERM, while the warning row
  // ends with code 0 and fails only because of its error text.
  struct Case {
    const char* label;
    Answer request;  // what the action's own tool answers
  } cases[] = {
      {"non-zero exit", {1}},
      {"killed by a signal", {143}},
      {"warning on the error stream", {0, "", "Failed to power off system via logind: Access denied\n"}},
      {"cannot start", {0, "", "", true}},
  };
  for (const auto& c : cases) {
    for (const AfterPlaybackAction action : {AfterPlaybackAction::ShutDown, AfterPlaybackAction::Sleep,
                                             AfterPlaybackAction::LogOut, AfterPlaybackAction::DisplayOff}) {
      auto recorder = std::make_shared<Recorder>();
      recorder->script = [&c, &tools](const Call& call) {
        // Queries are answered willingly, so the action counts as available and the failure comes
        // from its own tool.
        const bool query = call[0] == tools.busctl || (call[0] == tools.xset && call.back() == L"q");
        return query ? Willing(call) : c.request;
      };
      PowerActions actions(tools, recorder->Runner(recorder));
      EXPECT_FALSE(actions.Request(action)) << c.label << static_cast<int>(action);
      // One query and one attempt: a failed tool is not tried again.
      EXPECT_EQ(recorder->Calls().size(), 2u) << c.label << static_cast<int>(action);
    }
  }
}

TEST(AfterPlaybackPower, UnsupportedActionsAndClosingThePlayerRunNothing) {
  Tools folder;
  auto recorder = std::make_shared<Recorder>();
  recorder->script = Willing;
  PowerActions actions(folder.Make(true), recorder->Runner(recorder));
  for (const int action : {0, 2, 3, 7, 42}) {
    EXPECT_FALSE(actions.Request(static_cast<AfterPlaybackAction>(action))) << action;
  }
  // Not even a query may run for an action that is unknown.
  EXPECT_TRUE(recorder->Calls().empty());

  Tools empty;
  PowerActions missing(empty.Make(false), recorder->Runner(recorder));
  EXPECT_FALSE(missing.Request(AfterPlaybackAction::ShutDown));
}

// The tools come from /usr/bin, or all four from the folder TOLVANE_POWER_TOOLS names; a name
// that is no absolute path is not taken.
TEST(AfterPlaybackPower, TheToolsComeFromTheFolderTheEnvironmentNames) {
  // The second row has a letter outside ASCII, so the folder must survive the conversion from the
  // environment's bytes to wide characters. The third has the same name without a leading slash
  // and falls back to /usr/bin.
  const struct {
    const char* folder;  // nullptr: unset
    const wchar_t* base;
  } cases[] = {
      {nullptr, L"/usr/bin/"},
      {"/tmp/narzędzia", L"/tmp/narzędzia/"},
      {"narzędzia", L"/usr/bin/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder ? c.folder : "unset");
    test::ScopedEnvironment env;
    env.Set("TOLVANE_POWER_TOOLS", c.folder);
    env.Set("XDG_SESSION_ID", "c2");
    const PowerTools tools = tl::platform::SystemPowerTools();
    // The base ends in a slash although the variable's value does not, so the separator has to be
    // added when the paths are built.
    const std::wstring base = c.base;
    EXPECT_EQ(tools.systemctl, base + L"systemctl");
    EXPECT_EQ(tools.loginctl, base + L"loginctl");
    EXPECT_EQ(tools.busctl, base + L"busctl");
    EXPECT_EQ(tools.xset, base + L"xset");
    EXPECT_EQ(tools.session_id, L"c2");
  }
}

}  // namespace
