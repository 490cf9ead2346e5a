// The after-playback actions this machine can carry out: shut down and sleep through systemd,
// log out of the current logind session, and switching the display off through DPMS. Every
// tool runs through the external process runner with a fixed argument list (never a shell),
// and every run is waited for at most a bound, so a hung tool or bus never holds the main
// thread longer. No confirmation dialog comes first: the countdown before the action is
// the warning.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/after_playback_action.h"
#include "platform/process_runner.h"

namespace tl::platform {

// The runner's shape (player::platform::RunProcessCapture): exit code, or an exception.
using ProcessRunner = std::function<int(const std::wstring& program, const std::vector<std::wstring>& arguments,
                                        const player::platform::ProcessOutputSink& on_output,
                                        const player::platform::ProcessOutputSink& on_error)>;

struct PowerTools {
  std::wstring systemctl = L"/usr/bin/systemctl";
  std::wstring loginctl = L"/usr/bin/loginctl";
  std::wstring busctl = L"/usr/bin/busctl";
  std::wstring xset = L"/usr/bin/xset";
  std::wstring session_id;  // logind's id of the session this program runs in; empty: unknown
  std::chrono::milliseconds wait{1000};  // the longest wait for any one tool
};

// The standard tool paths, or those of the folder TOLVANE_POWER_TOOLS names (an absolute
// path), and the session of XDG_SESSION_ID.
PowerTools SystemPowerTools();

class PowerActions {
 public:
  PowerActions(PowerTools tools, ProcessRunner runner);

  // Shut down (1): systemctl present and logind answers CanPowerOff with "yes". Sleep (4):
  // the same with CanSuspend. Log out (5): loginctl present, a session id of letters, digits
  // and "_", and logind knows that session. Display off (6): xset present and `xset q` lists
  // the DPMS section (asked once, kept). Close the player (7): always. Others: never.
  // Asked anew each time except the display's answer.
  bool Supports(player_core::AfterPlaybackAction action);
  // False at once when unsupported; otherwise runs the action's tool and is true only when it
  // exited with 0 within the bound and wrote nothing on its error stream. Close the player
  // (7) is the root's own: false.
  bool Request(player_core::AfterPlaybackAction action);

 private:
  bool RunTool(const std::wstring& program, const std::vector<std::wstring>& arguments,
               std::string* output) const;
  bool ToolPresent(const std::wstring& program) const;
  bool LogindAnswers(const std::vector<std::wstring>& call, const std::string& wanted) const;
  bool SessionKnown() const;
  bool CanSleepDisplay();

  PowerTools tools_;
  ProcessRunner runner_;
  std::mutex displayMutex_;
  std::optional<bool> displayCapable_;
};

// The process's actions over the real tools (the display's answer kept for the run). Main
// thread.
bool SupportsAfterPlaybackAction(player_core::AfterPlaybackAction action);
bool RequestSystemAfterPlaybackAction(player_core::AfterPlaybackAction action);

}  // namespace tl::platform
