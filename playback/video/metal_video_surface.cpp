/*
 * Turns a decoded frame held in CPU memory into a drawable image. Retain bundles the pixel buffer
 * with its visible size and sample aspect; prepare checks the format, derives the colour
 * description, copies the HDR blocks, views the planes and hands the frame to a shared image.
 * Image, paint, colour, rectangle and aspect change only after the last check that throws, so a
 * refused frame leaves the previous picture drawable. Both draw methods end in the one cached
 * renderer.
 */
#include "playback/video/metal_video_surface.h"

#include <cairo.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>

#include "playback/video/display_aspect.h"
#include "render/gpu_backend.h"

namespace tl::platform {
namespace {

constexpr char kFormatRefused[] = "Expected IOSurface NV12/P010; CPU conversion forbidden";

// Gives the codes of VideoColor::matrix. A matrix without a code yields nullopt, which prepare
// turns into an exception instead of picking wrong coefficients.
std::optional<int32_t> MatrixCode(YCbCrMatrix matrix) {
  switch (matrix) {
    case YCbCrMatrix::ItuR709: return 1;
    case YCbCrMatrix::ItuR601: return 0;
    case YCbCrMatrix::ItuR2020: return 2;
    default: return std::nullopt;
  }
}

// Takes a block only if it is exactly N bytes long. On false `out` keeps its contents, which for
// prepare are the zeros of a fresh metadata record.
template <size_t N>
bool CopyBlock(const PixelBuffer& buffer, DataAttachment key, std::array<uint8_t, N>& out) {
  const std::vector<uint8_t>* block = buffer.data_attachment(key);
  if (block == nullptr || block->size() != N) return false;
  std::copy(block->begin(), block->end(), out.begin());
  return true;
}

// A view of plane `index` when it holds at least `width` x `height` samples of
// `sampleBytes` bytes; nullopt otherwise.
std::optional<MetalVideoFrame::PlaneView> ImportPlane(const PixelBuffer& buffer, size_t index,
                                                      uint32_t width, uint32_t height,
                                                      uint32_t sampleBytes) {
  const PixelBuffer::Plane& plane = buffer.plane(index);
  // The stride is checked against the plane's own width, not the requested one, since the view
  // carries that width. Widening to size_t keeps the product from wrapping at 32 bits.
  if (plane.data == nullptr || plane.width < width || plane.height < height ||
      plane.stride < size_t{plane.width} * sampleBytes) {
    return std::nullopt;
  }
  return MetalVideoFrame::PlaneView{plane.data, plane.width, plane.height, plane.stride};
}

// Release callback of the image made in prepare; deleting the frame drops its hold on the buffer
// that the image's plane pointers lead into.
void ReleaseFrame(void* context) { delete static_cast<MetalVideoFrame*>(context); }

}  // namespace

std::unique_ptr<MetalVideoFrame> MetalVideoFrame::Retain(PixelBuffer* pixelBuffer,
                                                         uint32_t visibleWidth,
                                                         uint32_t visibleHeight, uint32_t sarNum,
                                                         uint32_t sarDen) {
  std::unique_ptr<MetalVideoFrame> frame(new MetalVideoFrame());
  frame->pixelBuffer_ = PixelBufferRef::Share(pixelBuffer);
  frame->visibleWidth_ = visibleWidth;
  frame->visibleHeight_ = visibleHeight;
  frame->sarNum_ = sarNum == 0 ? 1 : sarNum;
  frame->sarDen_ = sarDen == 0 ? 1 : sarDen;
  return frame;
}

MetalVideoFrame::~MetalVideoFrame() {
  luma_ = {};
  chroma_ = {};
  cr_ = {};
}

MetalVideoSurface::MetalVideoSurface(void*, bool edrOutput) : edrOutput_(edrOutput) {}

MetalVideoSurface::~MetalVideoSurface() = default;

void MetalVideoSurface::prepare(skia::GpuBackend&, std::unique_ptr<MetalVideoFrame> frame) {
  if (!frame) return;
  const PixelBuffer* buffer = frame->pixelBuffer();
  const bool planar = buffer != nullptr && IsPlanar420(buffer->format());
  if (buffer == nullptr || !(IsBiPlanar420(buffer->format()) || planar) ||
      buffer->plane_count() != (planar ? 3u : 2u) || !buffer->has_surface()) {
    throw std::runtime_error(kFormatRefused);
  }

  skia::VideoColor color;
  color.tenBit = IsTenBit(buffer->format());
  color.fullRange = IsFullRange(buffer->format());
  color.outputMode = edrOutput_ ? 1 : 0;
  const std::optional<TransferFunction> transfer = buffer->transfer_function();
  // An empty optional equals neither enumerator, so an untagged frame counts as SDR gamma.
  color.transfer = transfer == TransferFunction::SmpteSt2084Pq ? 1
                   : transfer == TransferFunction::ItuR2100Hlg ? 2
                                                               : 0;
  std::optional<int32_t> matrix;
  if (const auto tagged = buffer->matrix()) {
    matrix = MatrixCode(*tagged);
  } else {
    // An untagged matrix is chosen by visible height: 576 rows still mean BT.601, 720 rows BT.709.
    matrix = frame->visibleHeight() > 576 ? 1 : 0;
  }

  skia::VideoDisplayMetadata metadata;
  metadata.kind = color.transfer;
  metadata.hasMastering = CopyBlock(*buffer, DataAttachment::MasteringDisplayColorVolume, metadata.mastering);
  metadata.hasContentLight = CopyBlock(*buffer, DataAttachment::ContentLightLevelInfo, metadata.contentLight);
  metadata.hasAmbient = CopyBlock(*buffer, DataAttachment::AmbientViewingEnvironment, metadata.ambient);
  // Stored before the matrix, plane and size checks, so a frame they refuse has already replaced
  // the metadata.
  displayMetadata_ = metadata;

  if (!matrix) throw std::runtime_error("Unsupported YUV matrix");
  color.matrix = *matrix;

  const uint32_t sampleBytes = color.tenBit ? 2 : 1;
  const uint32_t width = buffer->width();
  const uint32_t height = buffer->height();
  const auto luma = ImportPlane(*buffer, 0, width, height, sampleBytes);
  // Interleaved Cb Cr pairs, or Cb and Cr planes of their own.
  const uint32_t chromaSample = planar ? sampleBytes : 2 * sampleBytes;
  // Chroma sizes round up so that an odd last column or row keeps its sample: a buffer 1919 wide
  // needs 960 per row. An interleaved 10-bit pair takes 2 x 2 = 4 bytes.
  const auto chroma = ImportPlane(*buffer, 1, (width + 1) / 2, (height + 1) / 2, chromaSample);
  // Interleaved chroma gets an engaged but empty view, so the test below does not take the absent
  // plane for a failed import.
  const auto cr = planar ? ImportPlane(*buffer, 2, (width + 1) / 2, (height + 1) / 2, sampleBytes)
                         : std::optional<MetalVideoFrame::PlaneView>(MetalVideoFrame::PlaneView{});
  if (!luma || !chroma || !cr) throw std::runtime_error("Cannot import IOSurface plane into Metal");
  frame->luma_ = *luma;
  frame->chroma_ = *chroma;
  frame->cr_ = *cr;

  const uint32_t visibleWidth = frame->visibleWidth();
  const uint32_t visibleHeight = frame->visibleHeight();
  if (visibleWidth == 0 || visibleHeight == 0 || visibleWidth > width || visibleHeight > height) {
    throw std::runtime_error("Invalid visible video dimensions");
  }

  const skia::VideoPlanes planes{color.tenBit,  luma->data,   luma->stride, chroma->data,
                                 chroma->stride, visibleWidth, visibleHeight, cr->data,
                                 cr->stride};
  const float aspect = DisplayAspect(visibleWidth, visibleHeight, frame->sarNum(), frame->sarDen());
  // From here the image owns the frame and releases it when it goes.
  auto image = std::make_shared<const skia::VideoImage>(planes, ReleaseFrame, frame.get());
  // Given up only once the image exists: if make_shared cannot allocate, the unique_ptr still owns
  // the frame and frees it.
  frame.release();

  // The window shows standard range only (X11 has no extended-range output), so the paint
  // converts for SDR output whatever the EDR choice; the colour keeps the chosen mode.
  skia::VideoColor drawn = color;
  drawn.outputMode = 0;
  // Built before image_ is replaced, so a throw here leaves the old paint and the old image
  // together.
  paint_.shader = skia::MakeVideoShader(drawn, image);
  image_ = std::move(image);
  // The colour is committed with the image it describes, so a failed import never leaves
  // a description of one frame beside the picture of another.
  color_ = color;
  hasColor_ = true;
  sourceRect_ = {0, 0, static_cast<float>(visibleWidth), static_cast<float>(visibleHeight)};
  aspect_ = aspect;
  ++imported_;
}

void MetalVideoSurface::drawRect(skia::GpuBackend& backend, const skia::Rect& rect) const {
  if (!image_) return;
  drawPaint(backend.target(), paint_, sourceRect_, rect);
}

bool MetalVideoSurface::drawPaint(cairo_t* canvas, const skia::VideoPaint& paint,
                                  const skia::Rect& source, const skia::Rect& destination) const {
  if (!paint.shader) return false;
  return renderer_.drawRect(canvas, *paint.shader, source, destination);
}

}  // namespace tl::platform
