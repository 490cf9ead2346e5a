/*
 * Asks system tools which after-playback actions are possible and runs the one requested. Supports
 * checks that the tool is there and, where needed, questions logind through busctl or the display
 * through xset; Request repeats that check and then runs the action's tool. Both go through
 * RunTool, which puts the blocking runner on a detached thread and waits a bounded time. The free
 * functions at the end share one PowerActions object, so they share its kept display answer.
 */
#include "platform/desktop/after_playback_power.h"

#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>

#include "platform/strict_utf8.h"

namespace tl::platform {

namespace {

using player_core::AfterPlaybackAction;

// What one bounded run leaves for the waiting caller; the worker may outlive the wait.
struct RunOutcome {
  // Guards the three results below, which the worker writes and the waiting caller reads.
  std::mutex mutex;
  std::condition_variable finished;
  // Tells a finished run from a spurious wake-up, and lets a run that ended before the wait began
  // be seen at once.
  bool done = false;
  bool succeeded = false;
  std::string output;
};

// Accepts 1 to 64 ASCII letters, digits and underscores: "c2" passes, "c-2" does not. An id that
// passes cannot start with a dash, so no tool can take it for an option.
bool ValidSessionId(const std::wstring& id) {
  if (id.empty() || id.size() > 64) return false;
  for (const wchar_t c : id) {
    const bool plain = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
                       c == L'_';
    if (!plain) return false;
  }
  return true;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// `xset q` prints its DPMS section under a header line "DPMS (...):" only when the server
// has the extension and the display is capable; otherwise it says so in a sentence.
bool ListsDpmsSection(const std::string& output) {
  size_t start = 0;
  while (start < output.size()) {
    // A last line without a newline is still tested: end is npos then, and the loop stops after
    // it.
    const size_t end = output.find('\n', start);
    const std::string line = output.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (line.rfind("DPMS (", 0) == 0 && line.find("):") != std::string::npos) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

// The fixed front of each busctl call: service, object path and interface. The method name and its
// arguments are appended after it.
const std::vector<std::wstring> kLogindManager = {
    L"--system", L"call", L"org.freedesktop.login1", L"/org/freedesktop/login1",
    L"org.freedesktop.login1.Manager"};

}  // namespace

PowerTools SystemPowerTools() {
  PowerTools tools;
  // Without the variable the id stays empty, which ValidSessionId refuses, so logging out is then
  // unsupported.
  if (const char* session = std::getenv("XDG_SESSION_ID")) {
    tools.session_id = vlc_lib::platform::Utf8ToWide(session);
  }
  // Tests hand the program tools of their own, which carry nothing out.
  if (const char* folder = std::getenv("TOLVANE_POWER_TOOLS"); folder != nullptr && folder[0] == '/') {
    // Replaces all four paths together: "/opt/t" gives "/opt/t/systemctl" and so on. Whether the
    // tools exist is left to ToolPresent.
    const std::wstring base = vlc_lib::platform::Utf8ToWide(folder) + L"/";
    tools.systemctl = base + L"systemctl";
    tools.loginctl = base + L"loginctl";
    tools.busctl = base + L"busctl";
    tools.xset = base + L"xset";
  }
  return tools;
}

PowerActions::PowerActions(PowerTools tools, ProcessRunner runner)
    : tools_(std::move(tools)), runner_(std::move(runner)) {}

bool PowerActions::RunTool(const std::wstring& program, const std::vector<std::wstring>& arguments,
                           std::string* output) const {
  if (!runner_) return false;
  // Held by this call and by the worker, so it lives until the later of the two is done with it.
  auto outcome = std::make_shared<RunOutcome>();
  try {
    std::thread([outcome, runner = runner_, program, arguments] {
      std::string collected;
      // Any text on the error stream makes the run a failure, even with exit code 0.
      bool wroteErrors = false;
      bool succeeded = false;
      try {
        const int code = runner(
            program, arguments, [&collected](const std::string& chunk) { collected += chunk; },
            [&wroteErrors](const std::string& chunk) { wroteErrors = wroteErrors || !chunk.empty(); });
        succeeded = code == 0 && !wroteErrors;
      } catch (const std::exception&) {
        succeeded = false;  // a tool that cannot run has not done its work
      }
      // Locked only once the tool has ended. Held during the run, the lock would keep the caller's
      // timed wait from returning at its bound.
      std::lock_guard lock(outcome->mutex);
      outcome->succeeded = succeeded;
      outcome->output = std::move(collected);
      outcome->done = true;
      outcome->finished.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return false;  // no thread: nothing ran
  }
  std::unique_lock lock(outcome->mutex);
  // A timeout ends only the wait: the worker is not stopped, so the tool may still finish after
  // false was returned.
  if (!outcome->finished.wait_for(lock, tools_.wait, [&] { return outcome->done; })) return false;
  if (output != nullptr) *output = outcome->output;
  return outcome->succeeded;
}

// Requires an absolute path with execute permission; PATH is not searched.
bool PowerActions::ToolPresent(const std::wstring& program) const {
  const std::string path = vlc_lib::platform::WideToUtf8(program);
  return !path.empty() && path.front() == '/' && access(path.c_str(), X_OK) == 0;
}

// Calls one method of logind's manager and compares the trimmed reply with wanted. An empty wanted
// accepts any object path instead, a reply that starts with o and a quote, as GetSession gives for
// a session it knows.
bool PowerActions::LogindAnswers(const std::vector<std::wstring>& call, const std::string& wanted) const {
  if (!ToolPresent(tools_.busctl)) return false;
  // busctl's own limit ends the call shortly after ours gives up on it.
  std::vector<std::wstring> arguments = {L"--timeout=" + std::to_wstring(tools_.wait.count()) + L"ms"};
  arguments.insert(arguments.end(), kLogindManager.begin(), kLogindManager.end());
  arguments.insert(arguments.end(), call.begin(), call.end());
  std::string output;
  if (!RunTool(tools_.busctl, arguments, &output)) return false;
  const std::string answer = Trimmed(output);
  return wanted.empty() ? answer.rfind("o \"", 0) == 0 : answer == wanted;
}

bool PowerActions::SessionKnown() const {
  return ValidSessionId(tools_.session_id) && LogindAnswers({L"GetSession", L"s", tools_.session_id}, "");
}

bool PowerActions::CanSleepDisplay() {
  // Held through the xset run, so a second caller waits for the first answer and does not start a
  // run of its own.
  std::lock_guard lock(displayMutex_);
  // The optional tells "not asked yet" from "asked, and no", so a no is kept as well as a yes.
  if (!displayCapable_) {
    std::string output;
    displayCapable_ = ToolPresent(tools_.xset) && RunTool(tools_.xset, {L"q"}, &output) &&
                      ListsDpmsSection(output);
  }
  return *displayCapable_;
}

bool PowerActions::Supports(AfterPlaybackAction action) {
  switch (action) {
    case AfterPlaybackAction::ShutDown:
      // The match is exact: logind's other replies, such as "challenge" or "no", count as
      // unsupported.
      return ToolPresent(tools_.systemctl) && LogindAnswers({L"CanPowerOff"}, "s \"yes\"");
    case AfterPlaybackAction::Sleep:
      return ToolPresent(tools_.systemctl) && LogindAnswers({L"CanSuspend"}, "s \"yes\"");
    case AfterPlaybackAction::LogOut:
      return ToolPresent(tools_.loginctl) && SessionKnown();
    case AfterPlaybackAction::DisplayOff:
      return CanSleepDisplay();
    case AfterPlaybackAction::ClosePlayer:
      return true;
    default:
      return false;
  }
}

bool PowerActions::Request(AfterPlaybackAction action) {
  // The check may run a tool of its own, so with the default wait of 1000 ms a shutdown request
  // can block for about two seconds: one for CanPowerOff, one for poweroff.
  if (!Supports(action)) return false;
  switch (action) {
    case AfterPlaybackAction::ShutDown:
      return RunTool(tools_.systemctl, {L"poweroff"}, nullptr);
    case AfterPlaybackAction::Sleep:
      return RunTool(tools_.systemctl, {L"suspend"}, nullptr);
    case AfterPlaybackAction::LogOut:
      return RunTool(tools_.loginctl, {L"terminate-session", tools_.session_id}, nullptr);
    case AfterPlaybackAction::DisplayOff:
      return RunTool(tools_.xset, {L"dpms", L"force", L"off"}, nullptr);
    default:
      return false;
  }
}

namespace {

PowerActions& SystemPowerActions() {
  // Built at the first call, so the environment variables are read then and later changes to them
  // have no effect.
  static PowerActions actions(SystemPowerTools(), player::platform::RunProcessCapture);
  return actions;
}

}  // namespace

bool SupportsAfterPlaybackAction(AfterPlaybackAction action) { return SystemPowerActions().Supports(action); }

bool RequestSystemAfterPlaybackAction(AfterPlaybackAction action) {
  return SystemPowerActions().Request(action);
}

}  // namespace tl::platform
