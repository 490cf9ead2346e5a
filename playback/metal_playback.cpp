#include "playback/metal_playback.h"

#include <cairo.h>
#include <vlc/vlc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <functional>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "playback/vlc_lib/playback_instance_options.h"
#include "core/aspect_ratios.h"
#include "core/picture_settings_presentation.h"
#include "core/player_state.h"
#include "libvlc-additions/tolvane_player_hooks.h"
#include "playback/audio/audio_visualization_renderer.h"
#include "playback/video/jpeg_file_writer.h"
#include "playback/metal_playback_testing.h"
#include "playback/video/metal_video_surface.h"
#include "playback/vlc_lib/playback_log_scan.h"
#include "platform/strict_utf8.h"
#include "playback/video/video_composition.h"
#include "playback/audio/vlc_audio_visualization.h"
#include "playback/vlc_lib/vlc_lib.h"
#include "render/gpu_backend.h"
#include "render/gpu_context.h"

namespace tl::platform {
namespace {

constexpr char kCodecRejected[] = "Video codec rejected: native hardware VideoToolbox decoding required";
constexpr char kRetainFailed[] = "Cannot retain decoded GPU surface";
constexpr int kPausedState = 3;
constexpr int kErrorState = 6;

struct SurfaceRelease {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};

// One subtitle region: premultiplied blue-green-red-alpha pixels as received (raster), the
// image made from them by `prepare`, and where it goes in display coordinates.
struct Overlay {
  std::vector<uint8_t> raster;
  int width = 0;
  int height = 0;
  std::unique_ptr<cairo_surface_t, SurfaceRelease> image;
  tl::skia::Rect dst;
  float alpha = 1.0f;
};

struct OverlayFrame {
  std::vector<Overlay> overlays;
  uint32_t displayWidth = 1;
  uint32_t displayHeight = 1;
};

// Straight RGBA to Cairo's premultiplied ARGB32 (B, G, R, A bytes on this machine).
void CopyRegion(const libvlc_cvpx_overlay_region& region, Overlay& out) {
  const size_t rowBytes = size_t{region.sourceWidth} * 4;
  if (region.sourceHeight != 0 &&
      rowBytes > std::numeric_limits<size_t>::max() / 2 / region.sourceHeight) {
    throw std::bad_alloc();
  }
  out.raster.resize(rowBytes * region.sourceHeight);
  for (uint32_t y = 0; y < region.sourceHeight; ++y) {
    const uint8_t* in = region.pixels + size_t{region.pitch} * y;
    uint8_t* o = out.raster.data() + rowBytes * y;
    for (uint32_t x = 0; x < region.sourceWidth; ++x, in += 4, o += 4) {
      const unsigned a = in[3];
      o[0] = static_cast<uint8_t>((in[2] * a + 127) / 255);
      o[1] = static_cast<uint8_t>((in[1] * a + 127) / 255);
      o[2] = static_cast<uint8_t>((in[0] * a + 127) / 255);
      o[3] = static_cast<uint8_t>(a);
    }
  }
  out.width = static_cast<int>(region.sourceWidth);
  out.height = static_cast<int>(region.sourceHeight);
}

}  // namespace

struct MetalPlayback::Impl {
  Impl(void* metalDevice, bool edr)
      : surface(std::make_unique<MetalVideoSurface>(metalDevice, edr)), edrOutput(edr) {}

  // Drops every frame and overlay. Frames copied by our video output come from a pool in
  // that plug-in, which the library unloads with its last instance, so this runs first.
  void releaseFrames();

  static void log(void* data, int level, const libvlc_log_t* context, const char* format, va_list args);
  static void onEvent(void* user, const vlc_lib::PlayerEvent& event);
  static void frame(void* data, PixelBuffer* buffer, unsigned visibleWidth, unsigned visibleHeight,
                    unsigned sarNum, unsigned sarDen);
  static void subtitles(void* data, unsigned displayWidth, unsigned displayHeight,
                        const libvlc_cvpx_overlay_region* regions, size_t count);

  libvlc_instance_t* instance = nullptr;
  libvlc_media_player_t* player = nullptr;
  std::unique_ptr<MetalVideoSurface> surface;  // null only once the frames are released
  tl::VlcAudioVisualization tap;
  tl::skia::AudioVisualizationRenderer visualization;
  const bool edrOutput;

  std::mutex mutex;  // guards the two pending slots: written on the video output thread,
                     // taken by prepare on the main thread; and the wake-up function
  std::unique_ptr<MetalVideoFrame> pendingFrame;
  std::optional<OverlayFrame> pendingOverlays;
  std::function<void()> wakeup;

  // Calls the wake-up function, if any, outside the lock.
  void wake() {
    std::function<void()> copy;
    {
      std::lock_guard lock(mutex);
      copy = wakeup;
    }
    if (copy) copy();
  }

  // Main thread only.
  std::vector<Overlay> overlays;
  uint32_t overlayDisplayWidth = 1;
  uint32_t overlayDisplayHeight = 1;
  tl::skia::Rect videoRect;
  std::string failure;  // set when a failure flag stopped the media

  std::atomic<uint64_t> subtitleUpdates{0};
  std::atomic<uint64_t> received{0};
  std::atomic<bool> hardwareVerified{false};
  std::atomic<bool> softwareVerified{false};
  std::atomic<bool> endOfStream{false};
  std::atomic<bool> playbackError{false};
  std::atomic<bool> codecRejected{false};
  std::atomic<bool> retainError{false};
};

void MetalPlayback::Impl::releaseFrames() {
  {
    std::lock_guard lock(mutex);
    pendingFrame.reset();
    pendingOverlays.reset();
  }
  overlays.clear();
  surface.reset();
}

void MetalPlayback::Impl::log(void* data, int, const libvlc_log_t* context, const char* format, va_list) {
  if (format == nullptr) return;
  const char* module = nullptr;
  if (context != nullptr) libvlc_log_get_context(context, &module, nullptr, nullptr);
  const PlaybackLogEffect effect = ScanPlaybackLogLine(module != nullptr ? module : "", format);
  auto* impl = static_cast<Impl*>(data);
  if (effect.hardwareVerified) {
    impl->hardwareVerified = true;
    impl->softwareVerified = false;
  }
  if (effect.softwareVerified) {
    impl->hardwareVerified = false;
    impl->softwareVerified = true;
  }
  if (effect.codecRejected) impl->codecRejected = true;
}

void MetalPlayback::Impl::onEvent(void* user, const vlc_lib::PlayerEvent& event) {
  auto* impl = static_cast<Impl*>(user);
  if (event.kind == vlc_lib::EndReached) impl->endOfStream = true;
  if (event.kind == vlc_lib::StateChanged && event.state == kErrorState) impl->playbackError = true;
  if (event.kind == vlc_lib::EndReached || impl->playbackError) impl->wake();
}

void MetalPlayback::Impl::frame(void* data, PixelBuffer* buffer, unsigned visibleWidth,
                                unsigned visibleHeight, unsigned sarNum, unsigned sarDen) {
  auto* impl = static_cast<Impl*>(data);
  try {
    std::unique_ptr<MetalVideoFrame> next =
        MetalVideoFrame::Retain(buffer, visibleWidth, visibleHeight, sarNum, sarDen);
    {
      std::lock_guard lock(impl->mutex);
      impl->pendingFrame = std::move(next);  // a frame still pending is dropped
      ++impl->received;
    }
  } catch (const std::bad_alloc&) {
    impl->retainError = true;
  }
  impl->wake();
}

void MetalPlayback::Impl::subtitles(void* data, unsigned displayWidth, unsigned displayHeight,
                                    const libvlc_cvpx_overlay_region* regions, size_t count) {
  auto* impl = static_cast<Impl*>(data);
  try {
    OverlayFrame set;
    set.displayWidth = displayWidth == 0 ? 1 : displayWidth;
    set.displayHeight = displayHeight == 0 ? 1 : displayHeight;
    for (size_t i = 0; i < count && regions != nullptr; ++i) {
      const libvlc_cvpx_overlay_region& r = regions[i];
      if (r.sourceWidth == 0 || r.sourceHeight == 0 || r.pixels == nullptr ||
          size_t{r.pitch} < size_t{r.sourceWidth} * 4) {
        continue;
      }
      Overlay overlay;
      CopyRegion(r, overlay);
      overlay.dst = {static_cast<float>(r.x), static_cast<float>(r.y),
                     static_cast<float>(r.x) + static_cast<float>(r.placeWidth),
                     static_cast<float>(r.y) + static_cast<float>(r.placeHeight)};
      overlay.alpha = r.alpha / 255.0f;
      set.overlays.push_back(std::move(overlay));
    }
    std::lock_guard lock(impl->mutex);
    if (!set.overlays.empty()) ++impl->subtitleUpdates;
    impl->pendingOverlays = std::move(set);  // a set still pending is dropped
  } catch (const std::bad_alloc&) {
    // "Subtitle bitmap allocation failed": the pending set stays as it was.
    impl->retainError = true;
  }
  impl->wake();
}

void MetalPlayback::setWakeup(std::function<void()> wakeup) {
  std::lock_guard lock(impl_->mutex);
  impl_->wakeup = std::move(wakeup);
}

MetalPlayback::MetalPlayback(void* metalDevice, const std::string& mediaUtf8, bool edrOutput,
                             const std::string& audioDeviceId, bool softwareDecode,
                             bool requireHardware, std::shared_ptr<player_core::PcmLevelMeter> meter)
    : impl_(std::make_unique<Impl>(metalDevice, edrOutput)) {
  Impl& impl = *impl_;
  const std::vector<std::string> options = PlaybackInstanceOptions(softwareDecode, requireHardware);
  try {
    impl.instance = vlc_lib::platform::NewInstance(options);
    if (impl.instance == nullptr) throw std::runtime_error("libvlc_new failed");
    libvlc_log_set(impl.instance, Impl::log, &impl);
    impl.player = vlc_lib::NewPlayer(impl.instance);
    if (impl.player == nullptr) throw std::runtime_error("libvlc_media_player_new failed");
    vlc_lib::SetPlayerEventCallback(impl.player, Impl::onEvent, &impl);
    if (!impl.tap.attach(impl.player, std::move(meter))) {
      throw std::runtime_error("Cannot attach audio visualization tap");
    }
    if (!vlc_lib::platform::SelectAudioOutput(impl.player, false, false) ||
        !vlc_lib::SetAudioOutputDevice(impl.player, audioDeviceId)) {
      throw std::runtime_error("Cannot select the configured audio output");
    }
    libvlc_video_set_cvpx_callbacks(impl.player, Impl::frame, &impl);
    libvlc_video_set_cvpx_overlay_callbacks(impl.player, Impl::subtitles, &impl);
    libvlc_media_t* media = vlc_lib::CreateMediaForPlayback(impl.instance, mediaUtf8);
    if (media == nullptr) throw std::runtime_error("VLC cannot open media");
    vlc_lib::ExpectPlayerMedia(impl.player, media);
    libvlc_media_player_set_media(impl.player, media);
    libvlc_media_release(media);
    if (!vlc_lib::Play(impl.player)) throw std::runtime_error("VLC play failed");
  } catch (...) {
    impl.tap.detach();
    if (impl.player != nullptr) vlc_lib::DeletePlayer(impl.player);
    impl.player = nullptr;
    impl.releaseFrames();
    if (impl.instance != nullptr) {
      libvlc_log_unset(impl.instance);
      libvlc_release(impl.instance);
    }
    impl.instance = nullptr;
    throw;
  }
}

MetalPlayback::~MetalPlayback() {
  if (!impl_) return;
  Impl& impl = *impl_;
  setWakeup(nullptr);  // whoever set it may be going away too
  impl.tap.detach();
  // Deleting the player closes its video output: no frame or overlay arrives after this.
  if (impl.player != nullptr) vlc_lib::DeletePlayer(impl.player);
  impl.player = nullptr;
  impl.releaseFrames();
  if (impl.instance != nullptr) {
    libvlc_log_unset(impl.instance);
    libvlc_release(impl.instance);
  }
  impl.instance = nullptr;
}

libvlc_instance_t* MetalPlayback::instance() const { return impl_->instance; }
libvlc_media_player_t* MetalPlayback::player() const { return impl_->player; }

bool MetalPlayback::takeEndOfStream() { return impl_->endOfStream.exchange(false); }

bool MetalPlayback::paused() const { return vlc_lib::GetState(impl_->player) == kPausedState; }

int64_t MetalPlayback::timeMs() const { return vlc_lib::GetDisplayTime(impl_->player).time_ms; }

int64_t MetalPlayback::durationMs() const { return vlc_lib::GetLength(impl_->player); }

void MetalPlayback::seekRatio(double ratio) {
  const double clamped = std::isnan(ratio) ? 0.0 : std::clamp(ratio, 0.0, 1.0);
  vlc_lib::SetPosition(impl_->player, static_cast<float>(clamped), false);
}

void MetalPlayback::seek(int deltaMs) {
  const int64_t now = vlc_lib::GetDisplayTime(impl_->player).time_ms;
  vlc_lib::SetTime(impl_->player, std::max<int64_t>(0, now + deltaMs), false);
}

void MetalPlayback::togglePause() {
  vlc_lib::SetPause(impl_->player, vlc_lib::GetState(impl_->player) != kPausedState);
}

bool MetalPlayback::hardwareVerified() const { return impl_->hardwareVerified; }
bool MetalPlayback::softwareVerified() const { return impl_->softwareVerified; }
uint64_t MetalPlayback::received() const { return impl_->received; }
uint64_t MetalPlayback::imported() const { return impl_->surface->imported(); }
uint64_t MetalPlayback::subtitleUpdates() const { return impl_->subtitleUpdates; }

tl::skia::VideoDisplayMetadata MetalPlayback::displayMetadata() const {
  return impl_->surface->displayMetadata();
}

float MetalPlayback::sourceAspect() const { return impl_->surface->aspect(); }

std::string MetalPlayback::failureText() const { return impl_->failure; }

bool MetalPlayback::prepare(tl::skia::GpuBackend& backend) {
  Impl& impl = *impl_;
  // A refused codec or a frame that could not be kept stops this media with its text
  // instead of ending the program (which would lose the settings and the playlist).
  if (impl.codecRejected || impl.retainError) {
    if (impl.failure.empty()) {
      impl.failure = impl.codecRejected ? kCodecRejected : kRetainFailed;
      vlc_lib::StopAsync(impl.player);
    }
    return false;
  }
  if (impl.playbackError || vlc_lib::GetState(impl.player) == kErrorState) return false;

  std::unique_ptr<MetalVideoFrame> frame;
  {
    std::lock_guard lock(impl.mutex);
    frame = std::move(impl.pendingFrame);
  }
  std::optional<OverlayFrame> set;
  {
    std::lock_guard lock(impl.mutex);
    set = std::move(impl.pendingOverlays);
    impl.pendingOverlays.reset();
  }
  if (set) {
    for (Overlay& o : set->overlays) {
      tl::skia::CairoSurfaceRef image = backend.context()->makeTextureImage(
          o.raster.data(), o.width, o.height, static_cast<size_t>(o.width) * 4);
      if (!image) throw std::runtime_error("Cannot upload subtitle overlay to Metal");
      o.image.reset(image.release());
      o.raster = {};
    }
    impl.overlays = std::move(set->overlays);
    impl.overlayDisplayWidth = set->displayWidth;
    impl.overlayDisplayHeight = set->displayHeight;
  }
  impl.surface->prepare(backend, std::move(frame));
  return true;
}

void MetalPlayback::draw(tl::skia::GpuBackend& backend, int width, int height,
                         const player_core::PlayerState* state) {
  Impl& impl = *impl_;
  const bool visualization =
      state != nullptr && state->audio_only && !state->audio_tracks.empty() && !state->playback_ended &&
      !state->settings.visual_plugin_off && !state->settings.audio_spdif &&
      !state->settings.audio_hdmi_passthrough;
  if (visualization) {
    cairo_t* canvas = backend.target();
    impl.tap.setEnabled(vlc_lib::GetState(impl.player) != kPausedState);
    const cairo_rectangle_t rect{0, 0, static_cast<double>(width), static_cast<double>(height)};
    impl.visualization.draw(canvas, rect, vlc_lib::platform::WideToUtf8(state->settings.visualization_effect),
                            impl.tap.snapshot());
    return;
  }
  impl.tap.setEnabled(false);
  impl.visualization.scene().reset();
  if (!impl.surface->image()) {
    backend.target();  // the frame stays as cleared
    return;
  }

  bool rotate = false, flipX = false, flipY = false, fill = false;
  double aspect = impl.surface->aspect();
  if (state != nullptr) {
    rotate = state->rotate_90;
    flipX = state->flip_horizontal;
    flipY = state->flip_vertical;
    fill = state->aspect_ratio != nullptr && std::string_view(state->aspect_ratio) == "fill";
    const double chosen = player_core::AspectRatioValue(state->aspect_ratio);
    if (chosen > 0) aspect = chosen;
    if (rotate) aspect = 1.0 / aspect;
  }
  tl::skia::Rect rect = video_composition::FitVideo(width, height, aspect, fill);
  if (state != nullptr && state->video_composition.fullscreen) {
    libvlc_video_composition_t composition;
    composition.kind = 0;
    composition.x = rect.left;
    composition.y = rect.top;
    composition.width = rect.width();
    composition.height = rect.height();
    composition.display_width = static_cast<uint32_t>(std::max(width, 0));
    composition.display_height = static_cast<uint32_t>(std::max(height, 0));
    video_composition::Adjust(state->video_composition, composition);
    rect = {composition.x, composition.y, composition.x + composition.width,
            composition.y + composition.height};
  }

  tl::skia::VideoPaint paint = impl.surface->paint();
  if (state != nullptr) {
    const auto adjust = player::core::playback_presentation::BuildVideoColorAdjustments(state->settings);
    if (adjust.enabled) {
      // The picture is drawn in standard range (see MetalVideoSurface), so the luminance
      // weights are BT.709's whatever the EDR choice.
      paint.shader = tl::skia::AdjustVideoShader(paint.shader, adjust.brightness, adjust.contrast,
                                                 adjust.saturation, false);
    }
  }

  const tl::skia::Rect& source = impl.surface->sourceRect();
  const double rw = rect.width(), rh = rect.height();
  const double sx = (rotate ? rh : rw) / source.width() * (flipX ? -1 : 1);
  const double sy = (rotate ? rw : rh) / source.height() * (flipY ? -1 : 1);
  // Cairo refuses a singular transform; an empty rectangle draws nothing anyway.
  const bool drawn = sx != 0 && sy != 0 && std::isfinite(sx) && std::isfinite(sy);
  // A picture on whole pixels covers them all opaquely (the frame is opaque and its edges
  // are padded), so the window's clear can leave that rectangle alone.
  auto whole = [](double v) { return std::isfinite(v) && std::fabs(v - std::round(v)) < 1e-3; };
  // (Asking for the plain canvas first would clear the whole frame at once.)
  const bool onWholePixels =
      drawn && whole(rect.left) && whole(rect.top) && whole(rect.right) && whole(rect.bottom);
  cairo_t* canvas = nullptr;
  if (onWholePixels) {
    const long left = std::lround(rect.left), top = std::lround(rect.top);
    canvas = backend.targetPainting(static_cast<int>(left), static_cast<int>(top),
                                    static_cast<int>(std::lround(rect.right) - left),
                                    static_cast<int>(std::lround(rect.bottom) - top));
  } else {
    canvas = backend.target();
  }
  cairo_save(canvas);
  cairo_translate(canvas, rect.left + rw / 2, rect.top + rh / 2);
  if (rotate) cairo_rotate(canvas, M_PI / 2);
  if (drawn) {
    cairo_scale(canvas, sx, sy);
    cairo_translate(canvas, -source.width() / 2, -source.height() / 2);
    // A picture that could not be drawn leaves no stale pixels where the clear skipped.
    if (!impl.surface->drawPaint(canvas, paint, source, source)) backend.clearSkipped();
  }
  cairo_restore(canvas);
  impl.videoRect = rect;
}

void MetalPlayback::drawSubtitles(tl::skia::GpuBackend& backend, const player_core::PlayerState* state) {
  Impl& impl = *impl_;
  const tl::skia::Rect& v = impl.videoRect;
  if (!impl.surface->image() || !(v.right > v.left) || !(v.bottom > v.top)) return;
  cairo_t* canvas = backend.target();
  cairo_save(canvas);
  cairo_translate(canvas, v.left, v.top);
  cairo_scale(canvas, v.width() / impl.overlayDisplayWidth, v.height() / impl.overlayDisplayHeight);
  float shift = 0.0f;
  if (state != nullptr) {
    std::vector<tl::skia::Rect> destinations;
    for (const Overlay& o : impl.overlays) destinations.push_back(o.dst);
    shift = video_composition::SubtitleShift(destinations, impl.overlayDisplayHeight,
                                             state->settings.vertical_percent);
  }
  cairo_translate(canvas, 0, shift);
  for (const Overlay& o : impl.overlays) {
    if (!o.image || o.width <= 0 || o.height <= 0 || !(o.dst.width() > 0) || !(o.dst.height() > 0)) continue;
    cairo_save(canvas);
    cairo_rectangle(canvas, o.dst.left, o.dst.top, o.dst.width(), o.dst.height());
    cairo_clip(canvas);
    cairo_translate(canvas, o.dst.left, o.dst.top);
    cairo_scale(canvas, o.dst.width() / o.width, o.dst.height() / o.height);
    cairo_set_source_surface(canvas, o.image.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(canvas), CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(cairo_get_source(canvas), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(canvas, o.alpha);
    cairo_restore(canvas);
  }
  cairo_restore(canvas);
}

bool MetalPlayback::saveSnapshotJpeg(tl::skia::GpuBackend&, const std::string& pathUtf8) {
  const Impl& impl = *impl_;
  if (pathUtf8.empty() || !impl.surface->image() || !impl.surface->hasColor()) return false;
  const int width = static_cast<int>(impl.surface->sourceRect().width());
  const int height = static_cast<int>(impl.surface->sourceRect().height());
  if (width <= 0 || height <= 0) return false;
  tl::skia::VideoColor color = impl.surface->color();
  color.outputMode = 0;
  std::vector<uint8_t> pixels;
  try {
    pixels.resize(static_cast<size_t>(width) * height * 4);
  } catch (const std::bad_alloc&) {
    return false;
  }
  tl::skia::VideoFrameConverter converter;
  const tl::skia::VideoTarget target{tl::skia::VideoOutputFormat::Rgba8, pixels.data(),
                                     static_cast<size_t>(width) * 4, width, height};
  if (!converter.convert(impl.surface->image()->planes(), color, {}, target)) return false;
  return WriteJpegFile(pathUtf8, pixels.data(), width, height, static_cast<size_t>(width) * 4,
                       kSnapshotJpegQuality);
}

void MetalPlaybackInspector::DeliverFrame(MetalPlayback& playback, PixelBuffer* buffer, unsigned w,
                                          unsigned h, unsigned sarNum, unsigned sarDen) {
  MetalPlayback::Impl::frame(playback.impl_.get(), buffer, w, h, sarNum, sarDen);
}

void MetalPlaybackInspector::DeliverOverlays(MetalPlayback& playback, unsigned displayWidth,
                                             unsigned displayHeight,
                                             const libvlc_cvpx_overlay_region* regions, size_t count) {
  MetalPlayback::Impl::subtitles(playback.impl_.get(), displayWidth, displayHeight, regions, count);
}

tl::skia::Rect MetalPlaybackInspector::VideoRect(const MetalPlayback& playback) {
  return playback.impl_->videoRect;
}

size_t MetalPlaybackInspector::OverlayCount(const MetalPlayback& playback) {
  return playback.impl_->overlays.size();
}

}  // namespace tl::platform
