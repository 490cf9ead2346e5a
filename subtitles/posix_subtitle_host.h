// The subtitle host on Linux: reads the player state, turns the glue's requests into the
// root's callbacks and starts, polls and stops the three services' jobs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/subtitle_platform_services.h"
#include "subtitles/napiprojekt_client.h"
#include "subtitles/napisy24_client.h"
#include "subtitles/opensubtitles_client.h"
#include "subtitles/subtitle_host.h"

namespace player_core {
struct PlayerState;
}

namespace player::platform {

// Each may be empty: the operation then does nothing, answers false or the default text.
struct PosixSubtitleHostCallbacks {
  std::function<uint64_t()> now_ms;  // empty: SDL's tick counter
  std::function<const wchar_t*(const char* key, const wchar_t* polish)> text;
  std::function<void(const wchar_t* text)> show_text;
  std::function<void(bool visible)> set_notice_visible;
  std::function<bool(const std::wstring& path)> attach_subtitle;
  std::function<void()> refresh_media_state;
  // Called on a job thread after a record was queued: 0 OpenSubtitles, 1 Napisy24,
  // 2 NapiProjekt. Must not reach the host.
  std::function<void(int service_kind)> service_updated;
};

class PosixSubtitleHost final : public player_core::SubtitleHost {
 public:
  // `state` (may be null) outlives the host; a null `platform` starts and stores nothing.
  PosixSubtitleHost(player_core::PlayerState* state, PosixSubtitleHostCallbacks callbacks,
                    std::shared_ptr<const core::subtitle_services::SubtitlePlatformServices> platform);

  uint64_t NowMs() const override;
  int64_t CurrentLengthMs() const override;
  bool IsNetworkLocation(const std::wstring& location) const override;
  bool SameMediaPath(const std::wstring& a, const std::wstring& b) const override;
  bool IsPolishMode() const override;
  const wchar_t* Text(const char* key, const wchar_t* polish) const override;
  void ShowText(const wchar_t* text) override;
  void SetNoticeVisible(bool visible) override;
  bool AttachSubtitle(const std::wstring& path) override;
  void RefreshMediaState() override;
  bool SaveSubtitleBesideMedia(const std::wstring& media_path, const std::wstring& extension,
                               const std::vector<uint8_t>& bytes, std::wstring* stored_path) override;
  bool StartOpenSubtitlesSearch(bool automatic, bool auto_download) override;
  bool StartOpenSubtitlesDownload(const opensubtitles::Result& result) override;
  bool IsOpenSubtitlesBusy() const override;
  // No external NapiProjekt program exists here: downloads use the built-in client and
  // uploads are not offered.
  bool IsNapiProjektInstalled() const override { return false; }
  bool StartNapiProjektCheck() override;
  bool LaunchNapiProjektDownload() override { return false; }
  bool LaunchNapiProjektUpload() override { return false; }
  bool StartNapisy24Download(bool automatic) override;
  bool StartNapisy24Upload() override;
  bool PopNapisy24Update(napisy24::Update* update) override;
  bool PopNapiProjektUpdate(napiprojekt::Update* update) override;
  bool PopOpenSubtitlesUpdate(opensubtitles::Update* update) override;

  // Cancels and joins OpenSubtitles, Napisy24 and NapiProjekt in this order and empties
  // their queues. The destructor does not: the root calls this first.
  void Shutdown();

  // The job inputs built from the player state (empty without state or platform).
  core::subtitle_services::OpenSubtitlesInput BuildOpenSubtitlesInput() const;
  core::subtitle_services::Napisy24Input BuildNapisy24Input() const;

 private:
  // A local media path the services can be asked about, or empty.
  std::wstring ServiceMediaPath() const;
  // A copy of the notification callback bound to the service's kind; no reference to us.
  template <typename UpdateType>
  std::function<void(UpdateType)> Notification(int service_kind) const;

  player_core::PlayerState* state_;
  PosixSubtitleHostCallbacks callbacks_;
  std::shared_ptr<const core::subtitle_services::SubtitlePlatformServices> platform_;
};

}  // namespace player::platform
