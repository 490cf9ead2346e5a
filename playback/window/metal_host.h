// tl::platform::MetalHost: one SDL window drawn in whole frames through the drawing backend
// that every window of a family shares. Frames are drawn by the CPU into memory: the video
// layer (the draw function) and the interface layer (the overlay function) are presented
// together through an SDL renderer texture.
//
// X11 has no extended-range output: an EDR host's frame is 8-bit standard range like any
// other, so its interface is drawn straight over the video in the same frame memory, as a
// standard-range host's is; a layer of its own would look the same and cost a whole-window
// clear and blend at every frame.
//
// Every operation runs on the thread that built the first host of the family, which must be
// the process's main thread; failures throw with fixed texts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "playback/video/video_color.h"
#include "playback/window/content_points.h"

struct SDL_Window;

namespace tl::skia {
class GpuBackend;
}

namespace tl::platform {

class MetalHost {
 public:
  struct Options {
    std::string title;  // UTF-8
    int32_t width = 0;  // window points, > 0
    int32_t height = 0;
    bool borderless = false;
    bool resizable = false;
    bool tool = false;  // a utility window above the others, not in the task bar
    bool hidden = false;
    bool edr = false;
  };

  // Draws one layer: the backend (its target() canvas) and the frame size in pixels.
  using DrawFunction = std::function<void(tl::skia::GpuBackend& backend, int width, int height)>;

  // A window and a new family (backend, completion state).
  explicit MetalHost(const Options& options);
  // A window in `share`'s family.
  MetalHost(const Options& options, MetalHost& share);
  // Draws into a window made elsewhere (a popup), not owned, in `share`'s family; always SDR.
  MetalHost(SDL_Window* window, MetalHost& share);
  // Releases the window side; the family goes with its last host. Creating thread.
  ~MetalHost();
  MetalHost(MetalHost&& other) noexcept;
  MetalHost& operator=(MetalHost&& other) noexcept;
  MetalHost(const MetalHost&) = delete;
  MetalHost& operator=(const MetalHost&) = delete;

  // Null for a host moved from.
  SDL_Window* window() const;
  tl::skia::GpuBackend& backend();
  // The family's device token (video surfaces take it; nothing reads it on this platform).
  void* metalDevice() const;

  // Clears to clearColor (ARGB), runs `draw` (not empty) and, when given, `overlay`, draws
  // the window buttons last and presents. False, with nothing drawn, for a hidden,
  // minimised or empty window, for one wider or taller than 32767 pixels (reported once per
  // size in SDL's log), or when no frame memory can be had.
  bool drawFrame(const DrawFunction& draw, uint32_t clearColor, const DrawFunction& overlay);
  // Returns once every presentation of the family completed; throws the first presentation
  // failure ever seen, at this and every later call.
  void waitForIdle();
  // The current video's HDR metadata for the extended-range layer (EDR hosts only). Kept
  // for the layer; the standard-range window has no tone mapper to give it to.
  void setVideoDisplayMetadata(const tl::skia::VideoDisplayMetadata& metadata);
  // Largest colour component the screen shows now and at best: 1 on standard-range screens.
  double edrHeadroom();
  double potentialEdrHeadroom();
  // Close and minimise buttons over the window (centres in window points from the top
  // left of the content), sized with the interface at the window's display scale; made at
  // the first request to show them.
  void setWindowControls(bool visible, ContentPoint closeCenter, ContentPoint minimizeCenter);

  struct Impl;

 private:
  friend struct MetalHostInspector;  // tests (metal_host_testing.h)
  std::unique_ptr<Impl> impl_;
};

}  // namespace tl::platform
