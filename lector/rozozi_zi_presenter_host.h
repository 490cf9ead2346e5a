// What the voice-over presenter asks of the shell: files, text conversions, messages, the
// browser, the voice-sample choice, the worker platform of each job, opening media, the
// narrator's sync timer and the players' clock. Main thread only, except
// CreateWorkerPlatform, which runs on the job's worker thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lector/rozozi_zi_controller.h"
#include "lector/rozozi_zi_records.h"
#include "lector/rozozi_zi_worker_platform.h"

struct libvlc_media_player_t;

namespace player_core {

struct PlayerState;

class RozoziZIPresenterHost {
 public:
  virtual ~RozoziZIPresenterHost() = default;

  // An existing regular file.
  virtual bool FileExists(const std::wstring& path) const = 0;
  // Throws the file system's error on failure.
  virtual uint64_t FileSize(const std::wstring& path) const = 0;
  // False on failure or a null `size`.
  virtual bool TryGetFileSize(const std::wstring& path, uint64_t* size) const = 0;
  // True when something was removed.
  virtual bool RemoveFile(const std::wstring& path) const = 0;
  // Strict conversions.
  virtual std::string WideToUtf8(const std::wstring& text) const = 0;
  virtual std::wstring Utf8ToWide(const std::string& text) const = 0;
  // The language code of the user's first preferred locale; "" when none.
  virtual std::string SystemLanguage2() const = 0;
  virtual void ShowMessage(const std::wstring& text, RozoziZIMessageKind kind) = 0;
  virtual void WarningBeep() = 0;
  virtual void OpenUrl(const std::string& url) = 0;
  // Makes the folder that receives new movie copies usable; false cancels an insert request.
  virtual bool PrepareMovieExportDirectory(std::wstring& export_root);
  // The completion receives the chosen path later, on the main thread.
  virtual void RequestVoiceSample(const std::wstring& title, const std::wstring& filter_name,
                                  const std::wstring& filter, std::function<void(const std::wstring&)> done) = 0;
  // On the job's worker thread; may give none.
  virtual std::unique_ptr<RozoziZIWorkerPlatform> CreateWorkerPlatform(RozoziZIController& controller) = 0;
  // A job's update or result is waiting for the main thread. Any thread.
  virtual void NotifyWorkerUpdate() = 0;
  virtual void StartSyncTimer(uint32_t interval_ms) = 0;
  virtual void StopSyncTimer() = 0;
  virtual bool OpenMediaAtTime(PlayerState& state, const std::wstring& path, int64_t time_ms) = 0;
  virtual int64_t PlaybackTimeMs(libvlc_media_player_t* player) const;
  // How long after a seek a player's clock is not trusted.
  virtual uint32_t PlaybackClockSettlingMs() const { return 1000; }
  // The narrator's file caching; none for the library's default.
  virtual std::optional<uint32_t> NarratorFileCachingMs() const { return std::nullopt; }
  virtual int64_t MonotonicTimeMs() const;
};

}  // namespace player_core
