#include "playback/metal_preview.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "playback/vlc_lib/playback_instance_options.h"
#include "playback/metal_preview_testing.h"
#include "playback/video/metal_video_surface.h"
#include "playback/vlc_lib/plugin_log_line.h"
#include "playback/preview_output.h"
#include "playback/preview_worker.h"
#include "playback/vlc_preview_player_driver.h"
#include "playback/vlc_lib/vlc_lib.h"
#include "render/rect.h"

namespace tl::platform {

struct MetalPreview::Impl {
  Impl(void* device, bool edr, bool software, bool hardware_only)
      : metalDevice(device),
        edrOutput(edr),
        surface(std::make_unique<MetalVideoSurface>(device, edr)),
        softwareDecode(software),
        requireHardware(hardware_only) {}

  void Initialize();
  static void Log(void* data, const char* module, const char* format, uint32_t undecodableCodec);
  void OnLogLine(const char* module, const char* format);
  static void Ready(void* data, player_core::PreviewFrameResult&& result);

  void* const metalDevice;
  const bool edrOutput;
  // The decoder's signs, read from the instance's log for the worker's player driver.
  const std::shared_ptr<player_core::VlcDecoderBarrier> barrier = std::make_shared<player_core::VlcDecoderBarrier>();
  // Replaced by an empty one when the media changes, so nothing old is drawn.
  std::unique_ptr<MetalVideoSurface> surface;
  uint64_t importedBefore = 0;  // frames imported by the surfaces replaced so far
  std::wstring mediaPath;
  libvlc_instance_t* instance = nullptr;  // owned; made by Initialize
  std::shared_ptr<PreviewOutput> output;
  std::unique_ptr<player_core::PreviewWorker> worker;
  // Set from the library's log, on any of its threads.
  std::atomic<bool> hardwareVerified{false};
  std::atomic<bool> softwareVerified{false};
  std::atomic<bool> strictFailure{false};
  std::mutex resultMutex;  // guards the four fields below: written on the worker thread
  player_core::PreviewFrameResult result;
  bool hasResult = false;
  std::unique_ptr<MetalVideoFrame> resultFrame;
  std::function<void()> wakeup;
  const bool softwareDecode;
  const bool requireHardware;
};

void MetalPreview::Impl::Initialize() {
  if (worker || mediaPath.empty()) return;
  const std::vector<std::string> options = PlaybackInstanceOptions(softwareDecode, requireHardware);
  if (instance == nullptr) {
    instance = vlc_lib::platform::NewInstance(options);
    if (instance == nullptr) throw std::runtime_error("Preview: cannot create VLC instance");
    vlc_lib::SetLogCallback(instance, &Impl::Log, this);
  }
  output = std::make_shared<PreviewOutput>(!softwareDecode);
  worker.reset();
  worker = std::make_unique<player_core::PreviewWorker>(
      instance, output, std::make_unique<player_core::VlcPreviewPlayerDriver>(barrier), &Impl::Ready, this);
  worker->SetMediaPath(mediaPath);
}

void MetalPreview::Impl::Log(void* data, const char* module, const char* format, uint32_t) {
  auto* self = static_cast<Impl*>(data);
  self->barrier->Passed(player_core::VlcDecoderBarrier::Classify(module, format));
  self->OnLogLine(module, format);
}

void MetalPreview::Impl::OnLogLine(const char* module, const char* format) {
  switch (ClassifyPluginLogLine(module, format)) {
    case PluginLogLine::HardwareVerified:
      hardwareVerified.store(true);
      softwareVerified.store(false);
      break;
    case PluginLogLine::SoftwareUpload:
      hardwareVerified.store(false);
      softwareVerified.store(true);
      break;
    case PluginLogLine::StrictRefusal:
      strictFailure.store(true);
      break;
    case PluginLogLine::Other:
      break;
  }
}

void MetalPreview::Impl::Ready(void* data, player_core::PreviewFrameResult&& result) {
  auto* self = static_cast<Impl*>(data);
  // The output's lock is let go before the result's is taken.
  std::unique_ptr<MetalVideoFrame> frame = self->output->TakeAcceptedFrame();
  std::unique_ptr<MetalVideoFrame> replaced;
  std::function<void()> wakeup;
  {
    std::lock_guard lock(self->resultMutex);
    self->result = result;
    self->hasResult = true;
    replaced = std::exchange(self->resultFrame, std::move(frame));
    wakeup = self->wakeup;
  }
  if (wakeup) wakeup();
}

MetalPreview::MetalPreview(void* metalDevice, bool edrOutput, bool softwareDecode, bool requireHardware)
    : impl_(std::make_unique<Impl>(metalDevice, edrOutput, softwareDecode, requireHardware)) {}

MetalPreview::~MetalPreview() {
  Impl& s = *impl_;
  s.worker.reset();
  s.output.reset();
  // The frames go before the instance: their buffers come from a pool of our surface
  // output's plug-in, which the library may unload with its last instance.
  {
    std::lock_guard lock(s.resultMutex);
    s.resultFrame.reset();
  }
  s.surface.reset();
  if (s.instance != nullptr) {
    vlc_lib::ClearLogCallback(s.instance);
    vlc_lib::ReleaseInstance(s.instance);
    s.instance = nullptr;
  }
}

void MetalPreview::SetMedia(const std::wstring& path) {
  Impl& s = *impl_;
  s.mediaPath = path;
  s.hardwareVerified.store(false);
  s.softwareVerified.store(false);
  s.strictFailure.store(false);
  // A frame that could not be kept belongs to the media being left.
  if (s.output) s.output->TakeFailure();
  if (s.worker) s.worker->SetMediaPath(path);
  std::unique_ptr<MetalVideoFrame> dropped;
  {
    std::lock_guard lock(s.resultMutex);
    s.hasResult = false;
    dropped = std::move(s.resultFrame);
  }
  s.importedBefore += s.surface->imported();
  s.surface = std::make_unique<MetalVideoSurface>(s.metalDevice, s.edrOutput);
}

void MetalPreview::SetInteractiveActive(bool active) {
  if (impl_->worker) impl_->worker->SetInteractiveActive(active);
}

void MetalPreview::SetWakeup(std::function<void()> wakeup) {
  std::lock_guard lock(impl_->resultMutex);
  impl_->wakeup = std::move(wakeup);
}

void MetalPreview::RequestHoverFrame(int64_t timeMs, int64_t lengthMs, uint32_t requestId, uint32_t width,
                                     uint32_t height) {
  Impl& s = *impl_;
  s.Initialize();
  if (!s.worker) return;
  const double ratio =
      lengthMs > 0 ? std::clamp(static_cast<double>(timeMs) / static_cast<double>(lengthMs), 0.0, 1.0) : 0.0;
  s.worker->SetInteractiveActive(true);
  s.worker->RequestFrame(timeMs, ratio, requestId, width, height);
}

std::optional<player_core::PreviewFrameResult> MetalPreview::Poll(uint32_t requestId, skia::GpuBackend& backend) {
  Impl& s = *impl_;
  // A refused or unkept frame would have ended the program here; the preview of this media
  // answers with the time only instead, and playback goes on.
  const bool strict = s.strictFailure.exchange(false);
  const bool failed = s.output && s.output->TakeFailure();
  if ((strict || failed) && s.worker) s.worker->FallBackToTimeOnly();

  player_core::PreviewFrameResult taken;
  bool had = false;
  std::unique_ptr<MetalVideoFrame> frame;
  {
    std::lock_guard lock(s.resultMutex);
    taken = s.result;
    had = std::exchange(s.hasResult, false);
    frame = std::move(s.resultFrame);
  }
  if (!had || taken.requestId != requestId) return std::nullopt;
  taken.hasFrame = taken.hasFrame && frame;
  if (taken.hasFrame) {
    try {
      s.surface->prepare(backend, std::move(frame));
    } catch (const std::runtime_error&) {
      // A picture the screen cannot take (its pixel format or colour matrix) comes again
      // with every frame of the media: as above, the time only.
      taken.hasFrame = false;
      if (s.worker) s.worker->FallBackToTimeOnly();
    }
  }
  return taken;
}

bool MetalPreview::Draw(skia::GpuBackend& backend, float x, float y, float w, float h) {
  Impl& s = *impl_;
  if (!s.surface->image()) return false;
  s.surface->drawRect(backend, skia::Rect{x, y, x + w, y + h});
  return true;
}

bool MetalPreview::HasFrame() const { return static_cast<bool>(impl_->surface->image()); }

bool MetalPreview::HardwareVerified() const { return impl_->hardwareVerified.load(); }

bool MetalPreview::SoftwareVerified() const { return impl_->softwareVerified.load(); }

uint64_t MetalPreview::Received() const { return impl_->output ? impl_->output->Received() : 0; }

uint64_t MetalPreview::Imported() const { return impl_->importedBefore + impl_->surface->imported(); }

uint64_t MetalPreview::Decoded() const { return impl_->output ? impl_->output->Decoded() : 0; }

libvlc_instance_t* MetalPreviewInspector::Instance(const MetalPreview& preview) { return preview.impl_->instance; }

void MetalPreviewInspector::Log(MetalPreview& preview, const char* module, const char* format) {
  preview.impl_->OnLogLine(module, format);
}

void MetalPreviewInspector::FailOutput(MetalPreview& preview) {
  // The same flag a frame that could not be kept sets.
  if (preview.impl_->output) preview.impl_->output->failed_.store(true);
}

bool MetalPreviewInspector::HasWaitingResult(const MetalPreview& preview) {
  std::lock_guard lock(preview.impl_->resultMutex);
  return preview.impl_->hasResult;
}

void MetalPreviewInspector::ReplaceWaitingPicture(MetalPreview& preview, PixelBuffer* buffer, unsigned width,
                                                  unsigned height) {
  std::unique_ptr<MetalVideoFrame> frame = MetalVideoFrame::Retain(buffer, width, height, 1, 1);
  std::lock_guard lock(preview.impl_->resultMutex);
  std::swap(preview.impl_->resultFrame, frame);
}

}  // namespace tl::platform
