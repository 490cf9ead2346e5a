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
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/open_media.h"
#include "core/player_state.h"
#include "playback/metal_playback.h"
#include "tests/app/recorded_feedback.h"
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
inline tl::app::MediaAsk ListRow() {
  tl::app::MediaAsk ask;
  ask.arrival = tl::app::MediaArrival::kListRow;
  ask.listRow = 0;
  return ask;
}

struct Road : test::RecordedFeedback, tl::app::OpenRoadPorts {
  player_core::PlayerState state;
  tl::app::StoppingRemotePlayers players;
  tl::app::HeadphoneMix mix{[](libvlc_media_player_t*, int32_t) { return true; }};
  int hoverDrops = 0;  // the timeline hovers dropped with a released media
  std::vector<std::wstring> titles;
  std::vector<std::wstring> passwordChecked;  // the paths handed to the password check
  bool audioOutput = true;
  bool protectionPending = false;
  bool protectionWorks = true;
  PasswordPrepareStatus passwordStatus = PasswordPrepareStatus::Ready;  // the password check's answer
  std::optional<int64_t> resume;
  std::wstring subtitleAtOpen;  // what the look beside the media gave its player to open with
  tl::app::OpenFileAccess files;
  std::unique_ptr<tl::app::MediaOpener> opener;

  Road() {
    files.lookBeside = [](const std::wstring&, const std::string&) { return tl::app::SubtitlesBesideMedia{}; };
    files.lookIntoFile = [](const std::string& path) {
      tl::app::ProbedFile probed;
      probed.header = vlc_lib::ReadLocalMediaHeader(path);
      return probed;
    };
  }

  tl::app::MediaOpener& Opener() {
    if (!opener) opener = std::make_unique<tl::app::MediaOpener>(state, players, mix, *this, *this, files);
    return *opener;
  }

  void clearStatus() override {}
  void hideBufferingNotice() override {}
  void cancelPasswordDialog() override {}
  std::string pendingPassword() override { return std::string(); }
  bool hasPendingProtection() override { return protectionPending; }
  bool protectPending() override {
    calls.push_back("protect");
    protectionPending = false;
    return protectionWorks;
  }
  void beginPasswordOpen(const std::wstring& path, const std::string&, const player_core::PasswordOpenLook&) override {
    calls.push_back("password check");
    passwordChecked.push_back(path);
    opener->PasswordOpenResult(path, passwordStatus);
  }
  void cancelPendingSubtitle() override {}
  void resetSubtitleServices() override {}
  void beforeMainPlayerChange() override {}
  void setPreviewMedia(const std::wstring&) override {}
  void waitForIdle() override {}
  void hideSeekHint() override {}
  void dropTimelineHover() override { ++hoverDrops; }
  bool audioOutputAvailable(const std::string&) override { return audioOutput; }
  bool HeadphoneMixSupported() const override { return false; }
  std::unique_ptr<tl::platform::MetalPlayback> createPlayer(const std::string& location, const std::string& deviceId,
                                                            const tl::app::ProbedFile& probed) override {
    tl::platform::PlaybackStartOptions start;
    start.header = probed.header;
    tl::platform::PlaybackStartOptions beside;
    probed.beside.OpenWith(beside);
    subtitleAtOpen = beside.subtitle;
    return std::make_unique<tl::platform::MetalPlayback>(nullptr, location, false, deviceId, true, false, nullptr,
                                                         start);
  }
  std::string subtitleCodePageFallback() override { return "CP1250"; }
  void queueRestoredSubtitle(const std::string&) override {}
  void subtitlesBesideMediaFound(const std::wstring&, const tl::app::SubtitlesBesideMedia&) override {}
  void showTitle(const std::wstring& name) override { titles.push_back(name); }
  // Each move of the phase the opener made itself, from the phase before it.
  std::vector<tl::app::MediaPhase> phaseMoves;
  void FollowPhase(tl::app::MediaPhase before) override { phaseMoves.push_back(before); }
  void syncForms() override {}
  std::shared_future<std::optional<int64_t>> askResumePosition(const std::wstring&) override {
    std::promise<std::optional<int64_t>> known;
    known.set_value(resume);
    return known.get_future().share();
  }
  uint64_t nowMs() override { return 1000; }

  // Whether the last completion of Open found the file itself refused: it became the open
  // media, failed, as a list row whose failure the list goes on past does.
  bool refused = false;

  // Requests the open, asked as a list row unless asked otherwise, and runs the frame loop's
  // probe step until the completion ran.
  std::optional<bool> Open(const std::string& path,
                           player_core::ResumeChoice resume = player_core::ResumeChoice::kResume,
                           tl::app::MediaAsk ask = ListRow()) {
    auto result = std::make_shared<std::optional<bool>>();
    Opener().AskingAs(ask, [&] {
      return opener->RequestOpenMedia(path, resume, player_core::History::kRemember, [this, result](bool opened) {
        *result = opened;
        refused = opener->media().refused();
      });
    });
    Until([&] { return result->has_value(); }, 10000, [&] { opener->TakeProbeResult(); });
    return *result;
  }
};

}  // namespace open_road_test
