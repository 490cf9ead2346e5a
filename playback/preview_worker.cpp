#include "playback/preview_worker.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "playback/preview_capture_rules.h"
#include "playback/preview_player_driver.h"
#include "playback/vlc_preview_player_driver.h"

namespace player_core {
namespace {

using preview_capture::CaptureOutcome;

constexpr int64_t kLengthWaitMs = 3000;
constexpr auto kLengthPollInterval = std::chrono::milliseconds(10);  // also between seek-delay checks

// The options every preview media gets, before the decoding choice.
constexpr const char* kMediaOptions[] = {":no-audio", ":no-sub-autodetect-file", ":sub-autodetect-fuzzy=0",
                                         ":no-input-fast-seek"};

struct Request {
  int64_t timeMs = 0;
  double ratio = 0.0;
  uint32_t id = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint64_t generation = 0;
};

}  // namespace

struct PreviewWorker::Impl {
  Impl(libvlc_instance_t* instance_in, std::shared_ptr<PreviewPlatform> platform_in,
       std::unique_ptr<PreviewPlayerDriver> driver_in, Callback callback_in, void* user_data_in,
       std::chrono::milliseconds idle_player_kept)
      : callback(callback_in),
        userData(user_data_in),
        instance(instance_in),
        platform(std::move(platform_in)),
        driver(std::move(driver_in)),
        idlePlayerKept(idle_player_kept) {}

  void Run();
  void OpenMedia(const std::wstring& path);
  // Stops and releases the player, if any, and drops the output's frames.
  void ReleasePlayer();
  // A new player with the media set, not started.
  void MakePlayer(const std::wstring& path);
  // With the lock held: a player that played rests paused, with nothing asked of it.
  bool PlayerIdle() const { return player != nullptr && played && !playing && !captureActive && !requestPending; }
  void Serve(const Request& request);
  void Capture();
  void Deliver(PreviewFrameResult result);
  // With the lock held: whether the request's work has lost its meaning.
  bool Stale(const Request& request) const {
    return stopRequested || mediaChanged || generation != request.generation || !interactiveActive;
  }
  // With the lock held: parks the result for the worker thread and ends the capture.
  void StoreResult(PreviewFrameResult stored);
  // With the lock held: a time-only answer to a request, with the current mode.
  PreviewFrameResult TimeOnly(uint32_t id, int64_t time_ms) const { return {id, time_ms, false, degraded, 0, 0}; }

  const Callback callback;
  void* const userData;
  libvlc_instance_t* const instance;  // not owned
  const std::shared_ptr<PreviewPlatform> platform;
  const std::unique_ptr<PreviewPlayerDriver> driver;
  const std::chrono::milliseconds idlePlayerKept;

  std::thread thread;
  std::mutex mutex;  // guards every field below; taken before the platform's own lock
  std::condition_variable wakeup;
  bool stopRequested = false;
  bool mediaChanged = false;
  bool requestPending = false;
  bool resultReady = false;
  bool pauseNeeded = false;
  std::wstring mediaPath;
  int64_t requestTimeMs = 0;
  double requestRatio = 0.0;
  uint32_t requestId = 0;
  uint32_t requestWidth = 0;
  uint32_t requestHeight = 0;
  uint64_t generation = 0;
  uint64_t activeGeneration = 0;
  uint64_t resultGeneration = 0;
  uint32_t activeRequestId = 0;
  int64_t activeTargetMs = 0;
  int64_t captureStartMs = 0;
  bool mediaOpened = false;
  bool played = false;    // the player was started since it was made
  bool letGo = false;     // the player went for idleness: the next request opens the media anew
  bool degraded = false;
  int32_t slowCaptureCount = 0;
  bool slowCounted = false;
  bool captureActive = false;
  bool playing = false;
  bool interactiveActive = true;
  bool interactiveChanged = false;
  bool exactTarget = false;
  int64_t startTimeMs = 0;
  bool startTimeValid = false;
  int64_t lastAcceptedMs = 0;
  bool lastAcceptedValid = false;
  PreviewFrameResult result;
  // Written only on the worker thread (under the lock), so the worker reads it freely.
  libvlc_media_player_t* player = nullptr;
};

void PreviewWorker::Impl::Run() {
  const bool uninitialize = platform->InitializeThread();
  for (;;) {
    std::optional<PreviewFrameResult> delivery;
    std::optional<std::wstring> open_path;
    std::optional<Request> request;
    bool pause = false;
    bool reopen = false;
    {
      std::unique_lock lock(mutex);
      const auto work = [&] {
        return stopRequested || mediaChanged || resultReady || pauseNeeded || interactiveChanged ||
               (requestPending && interactiveActive);
      };
      if (!PlayerIdle()) {
        wakeup.wait(lock, work);
      } else if (!wakeup.wait_for(lock, idlePlayerKept, work)) {
        lock.unlock();
        ReleasePlayer();
        lock.lock();
        letGo = true;
        continue;
      }
      if (stopRequested) break;
      if (resultReady) {
        resultReady = false;
        if (resultGeneration == generation && !mediaChanged) delivery = result;
      }
      if (pauseNeeded) {
        pauseNeeded = false;
        interactiveChanged = false;
        pause = true;
      } else if (interactiveChanged) {
        interactiveChanged = false;
        pause = !interactiveActive;
      }
      if (pause) playing = false;
      if (mediaChanged) {
        open_path = mediaPath;
        mediaChanged = false;
        captureActive = false;
        playing = false;
        activeGeneration = 0;
      }
      // A delivered result postpones the request to the next pass.
      if (!delivery && requestPending && interactiveActive) {
        request = Request{requestTimeMs, requestRatio, requestId, requestWidth, requestHeight, generation};
        requestPending = false;
        reopen = letGo && !open_path && !degraded;
      }
    }
    if (delivery) Deliver(std::move(*delivery));
    if (pause) {
      platform->SuspendCapture();
      driver->SetPause(player, true);
    }
    if (open_path) OpenMedia(*open_path);
    if (reopen) {
      std::wstring path;
      {
        std::lock_guard lock(mutex);
        letGo = false;
        path = mediaPath;
      }
      MakePlayer(path);
    }
    if (request) Serve(*request);
  }
  if (uninitialize) platform->UninitializeThread();
}

void PreviewWorker::Impl::Deliver(PreviewFrameResult delivered) {
  if (callback != nullptr) callback(userData, std::move(delivered));
}

void PreviewWorker::Impl::OpenMedia(const std::wstring& path) {
  // Every media gets a fresh player.
  ReleasePlayer();
  {
    std::lock_guard lock(mutex);
    letGo = false;
    degraded = false;
    slowCaptureCount = 0;
  }
  MakePlayer(path);
}

void PreviewWorker::Impl::ReleasePlayer() {
  platform->InvalidateOutput();
  libvlc_media_player_t* old = nullptr;
  {
    std::lock_guard lock(mutex);
    old = std::exchange(player, nullptr);
    mediaOpened = false;
    played = false;
    captureActive = false;
    playing = false;
    activeGeneration = 0;
    exactTarget = false;
    startTimeValid = false;
    lastAcceptedValid = false;
  }
  if (old != nullptr) driver->StopAndRelease(old);
  platform->ClearVideoOutputCallbacks();
}

void PreviewWorker::Impl::MakePlayer(const std::wstring& path) {
  if (path.empty() || instance == nullptr) return;

  if (!platform->EnsureOutputDevice()) return;
  libvlc_media_player_t* created = driver->CreatePlayer(instance);
  if (created == nullptr) return;
  {
    std::lock_guard lock(mutex);
    player = created;
  }
  platform->RegisterVideoOutput(created, [this] { Capture(); });

  std::string location;
  if (!platform->ConvertMediaPath(path, location) || location.empty()) return;
  libvlc_media_t* media = driver->CreateMedia(instance, location);
  if (media == nullptr) return;
  for (const char* option : kMediaOptions) driver->AddMediaOption(media, option);
  driver->AddMediaOption(media, platform->HardwareDecodingEnabled() ? ":hw-dec=1" : ":hw-dec=0");
  driver->AddMediaOption(media, ":video-title=0");
  platform->ConfigureMediaOptions(media);
  driver->SetMedia(created, media);
  std::lock_guard lock(mutex);
  playing = false;
  mediaOpened = true;
}

void PreviewWorker::Impl::Serve(const Request& request) {
  {
    std::unique_lock lock(mutex);
    if (!mediaOpened || degraded || player == nullptr) {
      const PreviewFrameResult answer = TimeOnly(request.id, request.timeMs);
      lock.unlock();
      Deliver(answer);
      return;
    }
  }
  libvlc_media_player_t* const p = player;
  platform->ReportTargetSize(request.width, request.height);
  {
    std::lock_guard lock(mutex);
    if (Stale(request)) return;
    platform->SuspendCapture();
    playing = false;
    played = true;
  }
  driver->Play(p);

  const int64_t wait_start_ms = platform->MonotonicMilliseconds();
  int64_t length_ms = 0;
  for (;;) {
    {
      std::lock_guard lock(mutex);
      if (Stale(request)) return;
    }
    length_ms = driver->LengthMs(p);
    if (length_ms > 0) break;
    if (platform->MonotonicMilliseconds() - wait_start_ms >= kLengthWaitMs) {
      platform->SuspendCapture();
      driver->SetPause(p, true);
      PreviewFrameResult answer;
      {
        std::lock_guard lock(mutex);
        answer = TimeOnly(request.id, request.timeMs);
      }
      Deliver(answer);
      return;
    }
    std::unique_lock lock(mutex);
    // Woken early by anything that may make the request stale.
    wakeup.wait_for(lock, kLengthPollInterval);
  }

  // The open or the previous seek first shows its picture, playing: a seek that overlapped
  // it could not be told apart from it. Meanwhile a newer request makes this one stale.
  for (;;) {
    {
      std::lock_guard lock(mutex);
      if (Stale(request)) return;
    }
    const int64_t delay_ms = driver->StartDelayMs(p);
    if (delay_ms <= 0) break;
    std::unique_lock lock(mutex);
    wakeup.wait_for(lock, std::min(std::chrono::milliseconds(delay_ms), kLengthPollInterval));
  }

  driver->SetPause(p, true);
  // A hover sends requests faster than the library can seek, and the pause may not have
  // taken effect yet; the driver knows how long a seek must wait so the library neither
  // piles seeks up nor shows the old place after it. Meanwhile a newer request makes this
  // one stale.
  for (;;) {
    {
      std::lock_guard lock(mutex);
      if (Stale(request)) return;
    }
    const int64_t delay_ms = driver->SeekDelayMs(p);
    if (delay_ms <= 0) break;
    std::unique_lock lock(mutex);
    wakeup.wait_for(lock, std::min(std::chrono::milliseconds(delay_ms), kLengthPollInterval));
  }

  int64_t target_ms = 0;
  bool exact = false;
  if (request.timeMs > 0) {
    target_ms = request.timeMs;
    exact = true;
  } else {
    target_ms = length_ms > 0 ? static_cast<int64_t>(static_cast<double>(length_ms) * request.ratio) : 0;
    exact = length_ms > 0 || request.ratio == 0.0;
  }
  const int64_t start_ms = driver->TimeMs(p);
  if (request.timeMs > 0) {
    driver->SeekTime(p, request.timeMs);
  } else {
    driver->SeekPosition(p, request.ratio);
  }
  {
    std::unique_lock lock(mutex);
    if (Stale(request)) return;
    if (degraded) {
      // The output failed while this request was on its way: time only, the player rests.
      const PreviewFrameResult answer = TimeOnly(request.id, request.timeMs);
      lock.unlock();
      Deliver(answer);
      return;
    }
    activeGeneration = request.generation;
    activeRequestId = request.id;
    activeTargetMs = target_ms;
    exactTarget = exact;
    startTimeMs = start_ms;
    startTimeValid = start_ms >= 0;
    captureStartMs = platform->MonotonicMilliseconds();
    slowCounted = false;
    captureActive = true;
    playing = true;
    platform->BeginCapture();
  }
  driver->SetPause(p, false);
}

void PreviewWorker::Impl::StoreResult(PreviewFrameResult stored) {
  result = stored;
  resultGeneration = activeGeneration;
  resultReady = true;
  captureActive = false;
}

// On the player's video output thread, through the platform's wake.
void PreviewWorker::Impl::Capture() {
  {
    std::lock_guard lock(mutex);
    if (!captureActive) return;
    const PreviewCaptureState state = platform->CaptureOutput();
    if (!state.armed) return;
    const int64_t elapsed_ms = captureStartMs == 0 ? 0 : platform->MonotonicMilliseconds() - captureStartMs;
    // Never the library's own time query here: while the library stops this player it holds
    // the lock that query needs and waits for this very thread.
    const int64_t now_ms = player != nullptr ? driver->FrameTimeMs(player) : -1;
    if (activeGeneration != generation || mediaChanged) {
      captureActive = false;
      return;
    }
    const bool usable = state.hasFrame && state.width != 0 && state.height != 0;
    bool accepted = false;
    if (usable) {
      const preview_capture::FrameTimes times{now_ms, activeTargetMs, startTimeValid, startTimeMs,
                                              lastAcceptedValid, lastAcceptedMs};
      if (exactTarget && !preview_capture::FrameFitsTarget(times)) {
        platform->DiscardOutputFrame();
      } else if (platform->AcceptOutputFrame()) {
        accepted = true;
        if (now_ms >= 0) {
          lastAcceptedMs = now_ms;
          lastAcceptedValid = true;
        }
      }
    }
    preview_capture::CaptureTiming timing{slowCaptureCount, slowCounted, degraded};
    const CaptureOutcome outcome = preview_capture::DecideCapture(elapsed_ms, accepted, timing);
    slowCaptureCount = timing.slow_count;
    slowCounted = timing.slow_counted;
    degraded = timing.degraded;
    const uint32_t width = usable ? state.width : 0;
    const uint32_t height = usable ? state.height : 0;
    switch (outcome) {
      case CaptureOutcome::Wait:
        return;
      case CaptureOutcome::Degrade:
        StoreResult({activeRequestId, activeTargetMs, false, true, 0, 0});
        break;
      case CaptureOutcome::FrameResult:
        StoreResult({activeRequestId, now_ms < 0 ? activeTargetMs : now_ms, true, degraded, width, height});
        break;
      case CaptureOutcome::NoFrameResult:
        StoreResult({activeRequestId, activeTargetMs, false, degraded, width, height});
        break;
    }
  }
  {
    std::lock_guard lock(mutex);
    if (playing) {
      playing = false;
      pauseNeeded = true;
    }
  }
  wakeup.notify_all();
}

PreviewWorker::PreviewWorker(libvlc_instance_t* instance, std::shared_ptr<PreviewPlatform> platform,
                             Callback callback, void* userData)
    : PreviewWorker(instance, std::move(platform), std::make_unique<VlcPreviewPlayerDriver>(), callback,
                    userData) {}

PreviewWorker::PreviewWorker(libvlc_instance_t* instance, std::shared_ptr<PreviewPlatform> platform,
                             std::unique_ptr<PreviewPlayerDriver> driver, Callback callback, void* userData,
                             std::chrono::milliseconds idlePlayerKept)
    : impl_(std::make_unique<Impl>(instance, std::move(platform), std::move(driver), callback, userData,
                                   idlePlayerKept)) {
  impl_->thread = std::thread([impl = impl_.get()] { impl->Run(); });
}

PreviewWorker::~PreviewWorker() {
  Impl& s = *impl_;
  {
    std::lock_guard lock(s.mutex);
    s.stopRequested = true;
    s.mediaChanged = false;
    s.requestPending = false;
  }
  s.wakeup.notify_all();
  s.thread.join();
  s.ReleasePlayer();
}

void PreviewWorker::SetMediaPath(const std::wstring& path) {
  Impl& s = *impl_;
  {
    std::lock_guard lock(s.mutex);
    s.mediaPath = path;
    s.mediaChanged = true;
    s.requestPending = false;
    s.resultReady = false;
    s.degraded = false;
    s.slowCaptureCount = 0;
    ++s.generation;
    s.platform->InvalidateOutput();
  }
  s.wakeup.notify_all();
}

void PreviewWorker::CloseMedia() {
  Impl& s = *impl_;
  {
    std::lock_guard lock(s.mutex);
    s.mediaPath.clear();
    s.mediaChanged = true;
    s.requestPending = false;
    s.degraded = false;
    s.slowCaptureCount = 0;
    s.captureActive = false;
    ++s.generation;  // also makes a stored result stale
    s.platform->InvalidateOutput();
  }
  s.wakeup.notify_all();
}

void PreviewWorker::SetInteractiveActive(bool active) {
  Impl& s = *impl_;
  {
    std::lock_guard lock(s.mutex);
    if (s.interactiveActive == active) return;
    s.interactiveActive = active;
    s.interactiveChanged = true;
    if (!active) s.platform->SuspendCapture();
  }
  s.wakeup.notify_all();
}

void PreviewWorker::RequestFrame(int64_t timeMs, double ratio, uint32_t requestId, uint32_t width, uint32_t height) {
  Impl& s = *impl_;
  {
    std::lock_guard lock(s.mutex);
    s.requestTimeMs = std::max<int64_t>(timeMs, 0);
    s.requestRatio = std::isnan(ratio) ? 0.0 : std::clamp(ratio, 0.0, 1.0);
    s.requestId = requestId;
    s.requestWidth = width;
    s.requestHeight = height;
    s.platform->SuspendCapture();  // a new request disarms any running capture
    s.requestPending = true;
    ++s.generation;
  }
  s.wakeup.notify_all();
}

void PreviewWorker::FallBackToTimeOnly() {
  Impl& s = *impl_;
  {
    std::lock_guard lock(s.mutex);
    // A failure seen after a media change belongs to the media being left.
    if (s.mediaChanged || s.stopRequested) return;
    s.degraded = true;
    s.platform->SuspendCapture();
    if (s.captureActive && s.activeGeneration == s.generation) {
      s.StoreResult(s.TimeOnly(s.activeRequestId, s.activeTargetMs));
    }
    s.captureActive = false;
    if (s.playing) {
      s.playing = false;
      s.pauseNeeded = true;
    }
  }
  s.wakeup.notify_all();
}

}  // namespace player_core
