// The voice-over presenter's host on SDL: files through strict UTF-8 paths, the browser and
// the preferred locale through SDL, and everything the application decides through its
// LectorShell. Main thread only, except CreateWorkerPlatform.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/lector_confirmation.h"
#include "host/lector_shell.h"
#include "lector/rozozi_zi_presenter_host.h"
#include "platform/sdl_compat_locale.h"

namespace tl {

class SdlLectorHost : public player_core::RozoziZIPresenterHost {
 public:
  // True when the browser opened; else the reason in the text.
  using UrlOpener = bool (*)(const std::string& url, std::string* error);
  using LanguageSource = std::string (*)();
  // Ends the frame loop's rest; called on the jobs' threads. Empty: nothing to wake.
  using Wakeup = std::function<void()>;

  // shell: borrowed, outlives the host. The browser and the preferred language are SDL's
  // unless others are given; a null one throws std::invalid_argument.
  explicit SdlLectorHost(LectorShell& shell, UrlOpener urlOpener = &sdlcompat::OpenUrl,
                         LanguageSource languageSource = &sdlcompat::FirstPreferredLanguage, Wakeup wakeup = {});

  bool FileExists(const std::wstring& path) const override;
  uint64_t FileSize(const std::wstring& path) const override;
  bool TryGetFileSize(const std::wstring& path, uint64_t* size) const override;
  bool RemoveFile(const std::wstring& path) const override;
  std::string WideToUtf8(const std::wstring& text) const override;
  std::wstring Utf8ToWide(const std::string& text) const override;
  std::string SystemLanguage2() const override;
  void ShowMessage(const std::wstring& text, player_core::RozoziZIMessageKind kind) override;
  // No sound: the field emptied for it is the feedback.
  void WarningBeep() override {}
  void OpenUrl(const std::string& url) override;
  void RequestVoiceSample(const std::wstring& title, const std::wstring& filter_name, const std::wstring& filter,
                          std::function<void(const std::wstring&)> done) override;
  // Only a platform's host (PosixLectorHost) builds job platforms; here std::logic_error.
  std::unique_ptr<player_core::RozoziZIWorkerPlatform> CreateWorkerPlatform(
      player_core::RozoziZIController& controller) override;
  // A job's news is waiting: the frame loop takes it in the pass this wake-up starts, not at
  // the end of its rest. Any thread.
  void NotifyWorkerUpdate() override;
  void StartSyncTimer(uint32_t interval_ms) override { sync_interval_ms = interval_ms; }
  void StopSyncTimer() override { sync_interval_ms = 0; }
  bool OpenMediaAtTime(player_core::PlayerState& state, const std::wstring& path, int64_t time_ms) override;

  LectorConfirmation confirmation;
  // 0: the narrator's sync timer is stopped.
  uint32_t sync_interval_ms = 0;

 private:
  LectorShell& shell_;
  const UrlOpener urlOpener_;
  const LanguageSource languageSource_;
  const Wakeup wakeup_;  // set once here, before any job runs
};

}  // namespace tl
