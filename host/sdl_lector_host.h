// The voice-over presenter's host on SDL: files through strict UTF-8 paths, the browser and
// the preferred locale through SDL, and everything the shell decides through function
// objects the root fills at start-up. An empty function object that a slot needs throws
// std::bad_function_call. Main thread only, except CreateWorkerPlatform.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/lector_confirmation.h"
#include "lector/rozozi_zi_presenter_host.h"
#include "platform/http_client.h"

namespace tl {

class SdlLectorHost : public player_core::RozoziZIPresenterHost {
 public:
  using WorkerPlatformFactory =
      std::function<std::unique_ptr<player_core::RozoziZIWorkerPlatform>(player_core::RozoziZIController&)>;
  // True when the browser opened; else the reason in the text.
  using UrlOpener = std::function<bool(const std::string& url, std::string* error)>;
  using LanguageSource = std::function<std::string()>;

  SdlLectorHost();

  bool FileExists(const std::wstring& path) const override;
  uint64_t FileSize(const std::wstring& path) const override;
  bool TryGetFileSize(const std::wstring& path, uint64_t* size) const override;
  bool RemoveFile(const std::wstring& path) const override;
  std::string WideToUtf8(const std::wstring& text) const override;
  std::wstring Utf8ToWide(const std::string& text) const override;
  std::string SystemLanguage2() const override;
  void ShowMessage(const std::wstring& text, player_core::RozoziZIMessageKind kind) override;
  // Asks for a redraw of the settings form; no sound.
  void WarningBeep() override;
  void OpenUrl(const std::string& url) override;
  void RequestVoiceSample(const std::wstring& title, const std::wstring& filter_name, const std::wstring& filter,
                          std::function<void(const std::wstring&)> done) override;
  std::unique_ptr<player_core::RozoziZIWorkerPlatform> CreateWorkerPlatform(
      player_core::RozoziZIController& controller) override;
  void NotifyWorkerUpdate() override;
  void InvalidateSettings() override;
  void StartSyncTimer(uint32_t interval_ms) override { sync_interval_ms = interval_ms; }
  void StopSyncTimer() override { sync_interval_ms = 0; }
  bool OpenMediaAtTime(player_core::PlayerState& state, const std::wstring& path, int64_t time_ms) override;

  LectorConfirmation confirmation;
  WorkerPlatformFactory worker_platform_factory;
  std::function<void(const std::wstring&)> show_message;
  std::function<void()> invalidate_settings;
  std::function<void()> notify_worker_update;
  std::function<void(std::function<void(const std::wstring&)>)> request_voice_sample;
  std::function<bool(const std::wstring& path, int64_t time_ms)> open_media_at_time;
  std::function<player::platform::HttpResponse(const player::platform::HttpRequest&)> send_http_request;
  std::function<std::wstring(const char* key, const wchar_t* fallback)> text;
  // 0: the narrator's sync timer is stopped.
  uint32_t sync_interval_ms = 0;
  // SDL's, replaceable so that a failure can be shown.
  UrlOpener url_opener;
  LanguageSource language_source;
};

}  // namespace tl
