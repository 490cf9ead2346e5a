// A voice-over presenter host that records what the presenter asks and answers from fields
// the test sets: files from a set, a fixed system language, a clock and player times.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lector/rozozi_zi_presenter_host.h"

namespace test {

// The test sets some fields as answers before a call and reads others afterwards as a record of
// it. Const overrides record too, so what they write is mutable. No field is locked.
class PresenterFakeHost : public player_core::RozoziZIPresenterHost {
 public:
  bool FileExists(const std::wstring& path) const override { return files.count(path) != 0; }
  uint64_t FileSize(const std::wstring&) const override { return 0; }
  bool TryGetFileSize(const std::wstring&, uint64_t*) const override { return false; }
  bool RemoveFile(const std::wstring& path) const override {
    // Recorded before the lookup, so an attempt on an unknown path is seen here although the call
    // returns false.
    removed.push_back(path);
    return files.erase(path) != 0;
  }
  // Each character is converted by itself, without UTF-8 coding, so texts that pass through these
  // two must be ASCII.
  std::string WideToUtf8(const std::wstring& text) const override { return {text.begin(), text.end()}; }
  std::wstring Utf8ToWide(const std::string& text) const override { return {text.begin(), text.end()}; }
  std::string SystemLanguage2() const override { return system_language; }
  void ShowMessage(const std::wstring& text, player_core::RozoziZIMessageKind) override { messages.push_back(text); }
  void WarningBeep() override { ++beeps; }
  void OpenUrl(const std::string&) override {}
  void RequestVoiceSample(const std::wstring&, const std::wstring&, const std::wstring&,
                          std::function<void(const std::wstring&)>) override {}
  // Gives the presenter no platform to run a job on. PresenterJobHost overrides this with a real
  // one.
  std::unique_ptr<player_core::RozoziZIWorkerPlatform> CreateWorkerPlatform(player_core::RozoziZIController&) override {
    return nullptr;
  }
  void NotifyWorkerUpdate() override {}
  void StartSyncTimer(uint32_t interval_ms) override { sync_interval_ms = interval_ms; }
  void StopSyncTimer() override { sync_interval_ms = 0; }
  bool OpenMediaAtTime(player_core::PlayerState&, const std::wstring& path, int64_t time_ms) override {
    // The attempt is recorded whatever open_result then answers.
    opened.emplace_back(path, time_ms);
    return open_result;
  }
  int64_t PlaybackTimeMs(libvlc_media_player_t* player) const override {
    const auto it = player_times.find(player);
    // A player the test gave no time to gets the base class's answer.
    return it != player_times.end() ? it->second : RozoziZIPresenterHost::PlaybackTimeMs(player);
  }
  uint32_t PlaybackClockSettlingMs() const override {
    ++settling_asked;  // asked once for every seek of the narrator
    return 1000;
  }
  int64_t MonotonicTimeMs() const override { return now_ms; }

  mutable std::set<std::wstring> files;
  mutable std::vector<std::wstring> removed;
  std::string system_language;
  std::vector<std::wstring> messages;
  int beeps = 0;
  // Zero means that the timer is stopped.
  uint32_t sync_interval_ms = 0;
  bool open_result = true;
  std::vector<std::pair<std::wstring, int64_t>> opened;
  std::map<libvlc_media_player_t*, int64_t> player_times;
  mutable int settling_asked = 0;
  // Time stands still until the test changes this value, so waits can be tested without sleeping.
  int64_t now_ms = 1'000'000;
};

}  // namespace test
