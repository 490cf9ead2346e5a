#include "playback/metal_playback.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "libvlc-additions/tolvane_player_hooks.h"
#include "playback/audio/audio_visualization_renderer.h"
#include "playback/audio/vlc_audio_visualization.h"
#include "playback/metal_playback_testing.h"
#include "playback/video/cairo_video_painter.h"
#include "playback/video/jpeg_file_writer.h"
#include "playback/video/metal_video_surface.h"
#include "playback/video/video_frame_converter.h"
#include "playback/video/video_placement.h"
#include "playback/vlc_lib/playback_instance_options.h"
#include "playback/vlc_lib/playback_log_scan.h"
#include "playback/vlc_lib/vlc_lib.h"
#include "render/gpu_backend.h"
#include "render/gpu_context.h"

namespace tl::platform {
namespace {

constexpr char kCodecRejected[] = "Video codec rejected: native hardware VideoToolbox decoding required";
constexpr char kRetainFailed[] = "Cannot retain decoded GPU surface";

// Drawn with a null placement: as without a player state.
const tl::skia::VideoPlacement kWithoutState;

// One subtitle region as received: premultiplied blue-green-red-alpha pixels, of which
// `prepare` makes the image, and where it goes in display coordinates.
struct OverlayRaster {
  std::vector<uint8_t> raster;
  int width = 0;
  int height = 0;
  tl::skia::Rect dst;
  float alpha = 1.0f;
};

struct OverlayFrame {
  std::vector<OverlayRaster> overlays;
  uint32_t displayWidth = 1;
  uint32_t displayHeight = 1;
};

// Straight RGBA to Cairo's premultiplied ARGB32 (B, G, R, A bytes on this machine).
void CopyRegion(const libvlc_cvpx_overlay_region& region, OverlayRaster& out) {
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
  // The one teardown, of a finished playback and of a construction that failed part way:
  // detaches the tap, deletes the player (closing its video output: no frame or overlay
  // arrives after this), drops every frame and overlay, then the log and the instance.
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // Drops every frame and overlay. Frames copied by our video output come from a pool in
  // that plug-in, which the library unloads with its last instance, so this runs first.
  void releaseFrames();

  static void log(void* data, const char* module, const char* format, const vlc_lib::LogFinding& finding);
  static void onEvent(void* user, const vlc_lib::PlayerEvent& event);
  static void frame(void* data, PixelBuffer* buffer, unsigned visibleWidth, unsigned visibleHeight,
                    unsigned sarNum, unsigned sarDen);
  static void subtitles(void* data, unsigned displayWidth, unsigned displayHeight,
                        const libvlc_cvpx_overlay_region* regions, size_t count);

  libvlc_instance_t* instance = nullptr;
  libvlc_media_player_t* player = nullptr;
  std::unique_ptr<MetalVideoSurface> surface;  // null only once the frames are released
  tl::VlcAudioVisualization tap;
  // The conversion's curve tables and its scaler library, made ready while the media opens
  // rather than on the first frame; waited for when the playback goes.
  std::future<void> tables;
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
  tl::skia::VideoOverlaySet overlays;
  tl::skia::Rect videoRect;
  std::string failure;  // set when a failure flag stopped the media

  std::atomic<uint64_t> subtitleUpdates{0};
  std::atomic<uint64_t> received{0};
  std::atomic<bool> hardwareVerified{false};
  std::atomic<bool> softwareVerified{false};
  std::atomic<bool> endOfStream{false};
  std::atomic<bool> playbackError{false};
  std::atomic<bool> codecRejected{false};
  std::atomic<bool> fileCut{false};
  std::atomic<bool> retainError{false};
  std::atomic<bool> soundUndecodable{false};
  std::wstring subtitleAtOpen;  // set before the player starts

  // The codes of the streams no decoder took, each once; a media has a few streams, and a
  // hostile one with thousands of odd ones has no more kept.
  std::mutex undecodableMutex;  // guards the two below: written on the library's threads
  std::array<uint32_t, 16> undecodable{};
  size_t undecodableCount = 0;
};

MetalPlayback::Impl::~Impl() {
  tap.detach();
  vlc_lib::DeletePlayer(std::exchange(player, nullptr));
  releaseFrames();
  vlc_lib::ClearLogCallback(instance);
  vlc_lib::ReleaseInstance(std::exchange(instance, nullptr));
}

void MetalPlayback::Impl::releaseFrames() {
  {
    std::lock_guard lock(mutex);
    pendingFrame.reset();
    pendingOverlays.reset();
  }
  overlays = {};
  surface.reset();
}

void MetalPlayback::Impl::log(void* data, const char* module, const char* format, const vlc_lib::LogFinding& finding) {
  if (format == nullptr) return;
  auto* impl = static_cast<Impl*>(data);
  if (finding.no_audio_decoder) impl->soundUndecodable = true;
  if (const uint32_t undecodableCodec = finding.undecodable_codec; undecodableCodec != 0) {
    std::lock_guard lock(impl->undecodableMutex);
    const auto kept = impl->undecodable.begin() + impl->undecodableCount;
    if (impl->undecodableCount < impl->undecodable.size() &&
        std::find(impl->undecodable.begin(), kept, undecodableCodec) == kept) {
      impl->undecodable[impl->undecodableCount++] = undecodableCodec;
    }
  }
  const PlaybackLogEffect effect = ScanPlaybackLogLine(module != nullptr ? module : "", format);
  if (effect.hardwareVerified) {
    impl->hardwareVerified = true;
    impl->softwareVerified = false;
  }
  if (effect.softwareVerified) {
    impl->hardwareVerified = false;
    impl->softwareVerified = true;
  }
  if (effect.codecRejected) impl->codecRejected = true;
  if (effect.fileCut) impl->fileCut = true;
}

void MetalPlayback::Impl::onEvent(void* user, const vlc_lib::PlayerEvent& event) {
  auto* impl = static_cast<Impl*>(user);
  if (event.kind == vlc_lib::EndReached) impl->endOfStream = true;
  if (event.kind == vlc_lib::StateChanged && event.state == vlc_lib::kStateError) impl->playbackError = true;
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
      OverlayRaster overlay;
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
                             bool requireHardware, std::shared_ptr<player_core::PcmLevelMeter> meter,
                             const PlaybackStartOptions& start)
    : impl_(std::make_unique<Impl>(metalDevice, edrOutput)) {
  // A step that throws leaves the rest to the destruction of impl_ (Impl's teardown).
  Impl& impl = *impl_;
  try {
    impl.tables = std::async(std::launch::async, [] {
      tl::skia::PrepareVideoConverterTables();
      tl::skia::PrepareVideoScaler();
    });
  } catch (const std::system_error&) {
    // No thread to spare: the first frame that needs the tables or the scaler makes them.
  }
  const std::vector<std::string> options = PlaybackInstanceOptions(softwareDecode, requireHardware);
  impl.instance = vlc_lib::platform::NewInstance(options);
  if (impl.instance == nullptr) throw std::runtime_error("libvlc_new failed");
  vlc_lib::SetLogCallback(impl.instance, Impl::log, &impl);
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
  vlc_lib::SetSurfaceDisplayCallback(impl.player, Impl::frame, &impl);
  vlc_lib::SetSurfaceOverlayCallback(impl.player, Impl::subtitles, &impl);
  libvlc_media_t* media = vlc_lib::CreateMediaForPlayback(impl.instance, mediaUtf8, start.header ? &*start.header : nullptr);
  if (start.header && start.header->cutShort) impl.fileCut = true;
  if (media == nullptr) throw std::runtime_error("VLC cannot open media");
  // The program adds the subtitle beside the media itself once it has looked at it: the
  // library's own search reads it before the media plays, and one on a slow disk would hold it.
  vlc_lib::AddMediaOption(media, ":no-sub-autodetect-file");
  if (start.startMs > 0) {
    vlc_lib::AddMediaOption(media, ":start-time=" + std::to_string(start.startMs / 1000) + "." +
                                       std::to_string(1000 + start.startMs % 1000).substr(1));
  }
  if (start.paused) vlc_lib::AddMediaOption(media, ":start-paused");
  vlc_lib::SetPlayerMedia(impl.player, media);
  if (!start.subtitle.empty()) {
    // Named before the media starts, the file is opened and chosen with it, its decoder reading
    // the page named here, before the film plays: added to a playing film, the library would
    // read it on the input thread while the film plays on and no seek is carried out.
    if (!start.subtitleCodePage.empty()) vlc_lib::SetSubtitleCodePage(impl.player, start.subtitleCodePage);
    if (vlc_lib::AddSubtitleFile(impl.player, start.subtitle, true)) impl.subtitleAtOpen = start.subtitle;
  }
  // The player keeps it for the audio output it makes, so the first sound has it already.
  if (start.volume >= 0) vlc_lib::SetAudioVolume(impl.player, start.volume);
  if (!vlc_lib::Play(impl.player)) throw std::runtime_error("VLC play failed");
}

MetalPlayback::~MetalPlayback() {
  if (impl_) setWakeup(nullptr);  // whoever set it may be going away too
}

libvlc_instance_t* MetalPlayback::instance() const { return impl_->instance; }
libvlc_media_player_t* MetalPlayback::player() const { return impl_->player; }

bool MetalPlayback::takeEndOfStream() { return impl_->endOfStream.exchange(false); }
bool MetalPlayback::endOfStream() const { return impl_->endOfStream; }

bool MetalPlayback::paused() const { return vlc_lib::GetState(impl_->player) == vlc_lib::kStatePaused; }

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
  vlc_lib::SetPause(impl_->player, vlc_lib::GetState(impl_->player) != vlc_lib::kStatePaused);
}

bool MetalPlayback::hardwareVerified() const { return impl_->hardwareVerified; }

bool MetalPlayback::undecodable(uint32_t codec) const {
  std::lock_guard lock(impl_->undecodableMutex);
  const auto kept = impl_->undecodable.begin() + impl_->undecodableCount;
  return codec != 0 && std::find(impl_->undecodable.begin(), kept, codec) != kept;
}
bool MetalPlayback::soundUndecodable() const { return impl_->soundUndecodable; }
bool MetalPlayback::fileCut() const { return impl_->fileCut; }
const std::wstring& MetalPlayback::subtitleAtOpen() const { return impl_->subtitleAtOpen; }
bool MetalPlayback::softwareVerified() const { return impl_->softwareVerified; }
uint64_t MetalPlayback::received() const { return impl_->received; }
uint64_t MetalPlayback::imported() const { return impl_->surface->imported(); }
uint64_t MetalPlayback::subtitleUpdates() const { return impl_->subtitleUpdates; }
size_t MetalPlayback::shownSubtitleImages() const { return impl_->overlays.overlays.size(); }

int MetalPlayback::shownSubtitleHeight() const {
  int tallest = 0;
  for (const tl::skia::VideoOverlay& overlay : impl_->overlays.overlays) tallest = std::max(tallest, overlay.height);
  return tallest;
}
uint64_t MetalPlayback::playedAudioBlocks() const { return impl_->tap.playedBlocks(); }
int64_t MetalPlayback::playedAudioMs() const { return static_cast<int64_t>(impl_->tap.playedUs() / 1000); }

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
  if (!impl.failure.empty()) return false;
  if (impl.playbackError || vlc_lib::GetState(impl.player) == vlc_lib::kStateError) return false;
  try {
    importPending(backend);
  } catch (const std::runtime_error& failure) {
    // A frame or overlay the screen cannot take (a pixel format or colour matrix it does not
    // know) comes again with every frame: the media stops with the import's text.
    impl.failure = failure.what();
    vlc_lib::StopAsync(impl.player);
    return false;
  }
  return true;
}

void MetalPlayback::importPending(tl::skia::GpuBackend& backend) {
  Impl& impl = *impl_;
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
    tl::skia::VideoOverlaySet shown;
    shown.overlays.reserve(set->overlays.size());
    shown.destinations.reserve(set->overlays.size());
    for (OverlayRaster& o : set->overlays) {
      tl::skia::CairoSurfaceRef image = backend.context()->makeTextureImage(
          o.raster.data(), o.width, o.height, static_cast<size_t>(o.width) * 4);
      if (!image) throw std::runtime_error("Cannot upload subtitle overlay to Metal");
      o.raster = {};
      shown.overlays.push_back({std::move(image), o.width, o.height, o.dst, o.alpha});
      shown.destinations.push_back(o.dst);
    }
    shown.displayWidth = set->displayWidth;
    shown.displayHeight = set->displayHeight;
    impl.overlays = std::move(shown);
  }
  impl.surface->prepare(backend, std::move(frame));
}

void MetalPlayback::draw(tl::skia::GpuBackend& backend, int width, int height,
                         const tl::skia::VideoPlacement* placement) {
  Impl& impl = *impl_;
  const tl::skia::VideoPlacement& p = placement != nullptr ? *placement : kWithoutState;
  if (p.visualization) {
    impl.tap.setEnabled(vlc_lib::GetState(impl.player) != vlc_lib::kStatePaused);
    tl::skia::PaintVisualization(backend, width, height, impl.visualization, p.visualizationEffect,
                                 impl.tap.snapshot());
    return;
  }
  impl.tap.setEnabled(false);
  impl.visualization.scene().reset();
  if (const auto rect = tl::skia::PaintVideo(backend, width, height, p, *impl.surface)) impl.videoRect = *rect;
}

void MetalPlayback::drawSubtitles(tl::skia::GpuBackend& backend, const tl::skia::VideoPlacement* placement) {
  Impl& impl = *impl_;
  if (!impl.surface->image()) return;
  const tl::skia::VideoPlacement& p = placement != nullptr ? *placement : kWithoutState;
  tl::skia::PaintVideoOverlays(backend, impl.videoRect, impl.overlays, p.subtitlePercent);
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
  return playback.impl_->overlays.overlays.size();
}

}  // namespace tl::platform
