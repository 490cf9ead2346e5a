// A PlaybackHost that records what the commands ask of the user interface and keeps the
// reopen completion for the test to run.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/playback_host.h"

namespace test {

// Method names go into one list in call order, so a test can check the sequence across different
// methods.
class RecordingPlaybackHost : public player_core::PlaybackHost {
 public:
  void StopLector() override { calls.push_back("StopLector"); }
  bool VolumeControlBlocked() const override { return volume_blocked; }
  void ShowVolumeControlBlocked() override { calls.push_back("ShowVolumeControlBlocked"); }
  void ApplyLectorVolume() override { calls.push_back("ApplyLectorVolume"); }
  // With mark_keys set the pointer leads into marked_ and holds until the next such call, so two
  // results cannot be kept side by side. The key is widened byte by byte, which suits ASCII keys.
  const wchar_t* Text(const player::platform::KeyedText& text) const override {
    if (!mark_keys) return text.polish;
    const std::string key = text.key;
    marked_ = L"<" + std::wstring(key.begin(), key.end()) + L">";
    return marked_.c_str();
  }
  void ShowText(const wchar_t* text) override { texts.emplace_back(text); }
  // Opens nothing and reports success at once.
  bool ReopenStoppedMedia(player_core::PlayerState&, const std::wstring& path) override {
    calls.push_back("ReopenStoppedMedia");
    reopened.push_back(path);
    return true;
  }
  // Returns with the reopen still pending. The test later calls completion with true or false; a
  // second request replaces a completion that has not been run.
  void ReopenStoppedMediaAsync(player_core::PlayerState&, const std::wstring& path,
                               std::function<void(bool)> done) override {
    calls.push_back("ReopenStoppedMediaAsync");
    reopened.push_back(path);
    completion = std::move(done);
  }
  void SetLectorPaused(bool paused) override { calls.push_back(paused ? "SetLectorPaused 1" : "SetLectorPaused 0"); }
  void RefreshPlaybackState() override { calls.push_back("RefreshPlaybackState"); }

  std::wstring LastText() const { return texts.empty() ? std::wstring() : texts.back(); }

  bool volume_blocked = false;
  bool mark_keys = false;  // Text answers "<key>" instead of the Polish default
  std::vector<std::string> calls;
  std::vector<std::wstring> texts;
  std::vector<std::wstring> reopened;
  std::function<void(bool)> completion;

 private:
  // Mutable because Text is const yet needs storage that outlives the call.
  mutable std::wstring marked_;
};

}  // namespace test
