// The open road on real players of the playback library with every host around it
// recorded; the password presenter opens at once. Shared by the open road's tests and the
// root callbacks' tests.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/open_media.h"
#include "core/player_state.h"
#include "playback/metal_playback.h"
#include "tests/support/generated_media.h"

namespace open_road_test {

namespace fs = std::filesystem;
using player_core::PasswordPrepareStatus;

class PluginPath : public ::testing::Environment {
 public:
  void SetUp() override { setenv("VLC_PLUGIN_PATH", TL_APP_PLUGINS_DIR, 1); }
};
inline const auto* const kPlugins = ::testing::AddGlobalTestEnvironment(new PluginPath);

inline fs::path Clip(const std::string& name, const std::string& colour) {
  return test::GeneratedMedia(name, {"-f", "lavfi", "-i", "color=c=" + colour + ":s=160x120:r=25:d=3", "-c:v",
                                     "libx264", "-pix_fmt", "yuv420p"});
}

inline bool Until(const std::function<bool()>& done, int timeoutMs, const std::function<void()>& step = {}) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    if (step) step();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Everything around the open road, recorded; the password presenter opens at once.
struct Road {
  player_core::PlayerState state;
  tl::app::StoppingRemotePlayers players;
  tl::app::HeadphoneMix mix{[](libvlc_media_player_t*, int32_t) { return true; }};
  tl::app::OpenLoopState loop;
  std::vector<std::string> calls;
  std::vector<std::wstring> messages;
  std::vector<std::wstring> statuses;
  std::vector<std::wstring> titles;
  bool audioOutput = true;
  bool protectionPending = false;
  bool protectionWorks = true;
  std::optional<int64_t> resume;
  tl::app::OpenFileAccess files;
  std::unique_ptr<tl::app::MediaOpener> opener;

  Road() {
    files.scanSubtitles = [](const std::wstring&) { return std::vector<player_core::LocalSubtitleFile>{}; };
  }

  tl::app::MediaOpener& Opener() {
    if (opener) return *opener;
    tl::app::OpenRoadPorts ports;
    ports.feedback.status = [this](const std::wstring& text) { statuses.push_back(text); };
    ports.feedback.message = [this](const std::wstring& text) { messages.push_back(text); };
    ports.feedback.wake = [] {};
    ports.feedback.save = [this] { calls.push_back("save"); };
    ports.clearStatus = [] {};
    ports.hideBufferingNotice = [] {};
    ports.cancelPasswordDialog = [] {};
    ports.pendingPassword = [] { return std::string(); };
    ports.hasPendingProtection = [this] { return protectionPending; };
    ports.protectPending = [this] {
      calls.push_back("protect");
      protectionPending = false;
      return protectionWorks;
    };
    ports.beginPasswordOpen = [this](const std::wstring& path, const std::string&) {
      calls.push_back("password check");
      opener->PasswordOpenResult(path, PasswordPrepareStatus::Ready);
    };
    ports.cancelPendingSubtitle = [] {};
    ports.resetSubtitleServices = [] {};
    ports.beforeMainPlayerChange = [] {};
    ports.setPreviewMedia = [](const std::wstring&) {};
    ports.waitForIdle = [] {};
    ports.hideSeekHint = [] {};
    ports.audioOutputAvailable = [this](const std::string&) { return audioOutput; };
    ports.headphoneMixAvailable = [] { return false; };
    ports.createPlayer = [](const std::string& location, const std::string& deviceId) {
      return std::make_unique<tl::platform::MetalPlayback>(nullptr, location, false, deviceId, true, false, nullptr);
    };
    ports.queueRestoredSubtitle = [](const std::string&) {};
    ports.showTitle = [this](const std::wstring& name) { titles.push_back(name); };
    ports.syncForms = [] {};
    ports.resumePosition = [this](const std::wstring&) { return resume; };
    ports.nowMs = [] { return uint64_t{1000}; };
    opener = std::make_unique<tl::app::MediaOpener>(state, players, mix, loop, std::move(ports), files);
    return *opener;
  }

  // Requests the open and runs the frame loop's probe step until the completion ran.
  std::optional<bool> Open(const std::string& path, bool skipResume = false) {
    auto result = std::make_shared<std::optional<bool>>();
    Opener().RequestOpenMedia(path, skipResume, true, [result](bool opened) { *result = opened; });
    Until([&] { return result->has_value(); }, 10000, [&] { opener->TakeProbeResult(); });
    return *result;
  }
};

}  // namespace open_road_test
