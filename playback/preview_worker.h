// Thumbnails for the timeline hover: a second, silent player on a thread of its own seeks
// to the hovered time and captures one fitting frame per request through the platform.
// A paused player still wakes a dozen times a second (its video output shows the picture
// again), so one left without a request for a while is let go, and the next request opens the
// media anew. Only the newest request counts; requests made stale by a newer one, a media change,
// previews switched off or shutdown get no result. A media whose captures keep being slow
// is answered with time-only results until the media changes.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "playback/preview_platform.h"

struct libvlc_instance_t;

namespace player_core {

class PreviewPlayerDriver;

class PreviewWorker {
 public:
  // Worker thread, never under the worker's lock; at most one call per served request.
  using Callback = void (*)(void* userData, PreviewFrameResult&& result);
  // How long the player may rest paused without a request before it is let go.
  static constexpr std::chrono::milliseconds kIdlePlayerKept{3000};

  // Starts the worker thread. `instance` is not owned and may be null (time-only results);
  // players are made on it through vlc_lib. `callback` may be null.
  PreviewWorker(libvlc_instance_t* instance, std::shared_ptr<PreviewPlatform> platform,
                Callback callback, void* userData);
  // The same with another player driver and idle time (tests).
  PreviewWorker(libvlc_instance_t* instance, std::shared_ptr<PreviewPlatform> platform,
                std::unique_ptr<PreviewPlayerDriver> driver, Callback callback, void* userData,
                std::chrono::milliseconds idlePlayerKept = kIdlePlayerKept);
  // Stops and joins the thread, then stops and releases the player.
  ~PreviewWorker();
  PreviewWorker(const PreviewWorker&) = delete;
  PreviewWorker& operator=(const PreviewWorker&) = delete;

  // Main thread, each. Empty path: no media. Clears time-only mode.
  void SetMediaPath(const std::wstring& path);
  void CloseMedia();
  // Off disarms a running capture at once and pauses the player; true initially.
  void SetInteractiveActive(bool active);
  // A frame near `timeMs` (negative counts as 0), or at `ratio` of the length (0..1) when
  // no time is given; `width` x `height` pixels is the wanted thumbnail size.
  void RequestFrame(int64_t timeMs, double ratio, uint32_t requestId, uint32_t width, uint32_t height);
  // Any thread: the output failed for the current media. Its requests are answered
  // time-only from now on (a running capture at once) until the media changes.
  void FallBackToTimeOnly();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace player_core
