// One decoded frame kept alive (MetalVideoFrame) and its import into an image with its colour
// description and HDR metadata, ready to draw through the video shader (MetalVideoSurface).
//
// The frames are our pixel buffers in CPU memory: "importing" a plane makes a view of it,
// and the colour conversion runs on the CPU when the frame is drawn (once per frame and
// placement, see cairo_video_renderer.h). Every check of the import is kept.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/pixel_buffer.h"
#include "playback/video/cairo_video_renderer.h"
#include "playback/video/video_color.h"
#include "playback/video/video_shader.h"
#include "render/rect.h"

typedef struct _cairo cairo_t;

namespace tl::skia {
class GpuBackend;
}

namespace tl::platform {

class MetalVideoFrame {
 public:
  // A view of one plane, made by the import; `data` is null before it.
  struct PlaneView {
    const uint8_t* data = nullptr;
    uint32_t width = 0;  // samples
    uint32_t height = 0;
    uint32_t stride = 0;  // bytes
  };

  // Retains the buffer (not null); a sample-aspect part of 0 becomes 1. Video output
  // thread. Throws std::bad_alloc.
  static std::unique_ptr<MetalVideoFrame> Retain(PixelBuffer* pixelBuffer, uint32_t visibleWidth,
                                                 uint32_t visibleHeight, uint32_t sarNum,
                                                 uint32_t sarDen);
  // Drops the plane views, then the buffer.
  ~MetalVideoFrame();
  MetalVideoFrame(const MetalVideoFrame&) = delete;
  MetalVideoFrame& operator=(const MetalVideoFrame&) = delete;

  PixelBuffer* pixelBuffer() const { return pixelBuffer_.get(); }
  uint32_t visibleWidth() const { return visibleWidth_; }
  uint32_t visibleHeight() const { return visibleHeight_; }
  uint32_t sarNum() const { return sarNum_; }
  uint32_t sarDen() const { return sarDen_; }
  const PlaneView& lumaTexture() const { return luma_; }
  const PlaneView& chromaTexture() const { return chroma_; }
  // The Cr plane of a three-plane frame; empty for interleaved chroma.
  const PlaneView& crTexture() const { return cr_; }

 private:
  friend class MetalVideoSurface;
  MetalVideoFrame() = default;

  PixelBufferRef pixelBuffer_;
  PlaneView luma_;
  PlaneView chroma_;
  PlaneView cr_;
  uint32_t visibleWidth_ = 0;
  uint32_t visibleHeight_ = 0;
  uint32_t sarNum_ = 1;
  uint32_t sarDen_ = 1;
};

// The current frame as an image. Main thread only.
class MetalVideoSurface {
 public:
  // metalDevice: the window host's device token (not read: plane views need no device).
  MetalVideoSurface(void* metalDevice, bool edrOutput);
  ~MetalVideoSurface();
  MetalVideoSurface(const MetalVideoSurface&) = delete;
  MetalVideoSurface& operator=(const MetalVideoSurface&) = delete;

  // Imports the frame (null: nothing changes). Failures throw std::runtime_error with the
  // import's texts and leave the image, paint, colour, source rectangle and aspect as they
  // were (the frame is then released); the display metadata describes the last frame
  // examined.
  void prepare(skia::GpuBackend& backend, std::unique_ptr<MetalVideoFrame> frame);
  // Draws the current frame stretched into `rect` on the backend's target canvas, clipped
  // to it. Nothing without an image.
  void drawRect(skia::GpuBackend& backend, const skia::Rect& rect) const;
  // Draws `source` (frame pixels) with `paint` onto `destination` under the canvas's
  // transform; the playback object draws its paints (with adjustments) through this.
  // True when it drew.
  bool drawPaint(cairo_t* canvas, const skia::VideoPaint& paint, const skia::Rect& source,
                 const skia::Rect& destination) const;

  // Null before the first frame.
  const std::shared_ptr<const skia::VideoImage>& image() const { return image_; }
  const skia::VideoPaint& paint() const { return paint_; }
  // (0, 0, visible width, visible height) of the current frame.
  const skia::Rect& sourceRect() const { return sourceRect_; }
  // Display aspect of the current frame (DisplayAspect); 1.0 before any.
  float aspect() const { return aspect_; }
  uint64_t imported() const { return imported_; }
  bool edrOutput() const { return edrOutput_; }
  const skia::VideoDisplayMetadata& displayMetadata() const { return displayMetadata_; }
  // The colour description of the frame the image shows; valid when hasColor().
  const skia::VideoColor& color() const { return color_; }
  bool hasColor() const { return hasColor_; }

 private:
  std::shared_ptr<const skia::VideoImage> image_;
  skia::VideoPaint paint_;
  skia::Rect sourceRect_;
  float aspect_ = 1.0f;
  uint64_t imported_ = 0;
  bool edrOutput_ = false;
  skia::VideoDisplayMetadata displayMetadata_;
  skia::VideoColor color_;
  bool hasColor_ = false;
  // The converted pictures of the current frame; drawing caches into it.
  mutable skia::CairoVideoRenderer renderer_;
};

}  // namespace tl::platform
