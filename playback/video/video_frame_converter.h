// Whole-frame colour conversion of 4:2:0 video (two planes, or three for 8-bit) on the CPU,
// with the maths of video_color.h: the planes are sampled as a GPU samples a 4:2:0 image
// (bilinear, chroma centred between its luma samples), scaled to the target size,
// converted, adjusted and written as 8-bit pixels or as linear floats.
//
// At the frame's own size, and at exactly half of it in both directions (where that
// sampling is the average of each 2 x 2 luma block and the chroma sample itself), the
// sampling and conversion are our own row code; at any other size libswscale first scales
// the planes to 4:4:4 at the target size (its bilinear filter samples exactly as above),
// then the same row code converts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "playback/video/video_color.h"

namespace tl::skia {

// The visible part of one frame's planes (the top-left width x height). Every row, the last
// one included, has `stride` bytes of readable memory.
struct VideoPlanes {
  bool tenBit = false;  // 16-bit little-endian words with the code in the top 10 bits
  const uint8_t* luma = nullptr;
  size_t lumaStride = 0;    // bytes per row
  const uint8_t* chroma = nullptr;  // Cb, Cr pairs, (width + 1) / 2 per row; or Cb (see cr)
  size_t chromaStride = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  // With `cr` set, `chroma` is the Cb plane alone ((width + 1) / 2 samples per row, stride
  // chromaStride) and `cr` the Cr plane; 8-bit only. Null: interleaved Cb Cr pairs.
  const uint8_t* cr = nullptr;
  size_t crStride = 0;
};

enum class VideoOutputFormat {
  Bgra8,      // bytes B, G, R, 255: Cairo's ARGB32 and SDL's ARGB8888 on this machine
  Rgba8,      // bytes R, G, B, 255
  RgbaFloat,  // four floats per pixel, alpha 1; the value as converted, not clamped
};

struct VideoTarget {
  VideoOutputFormat format = VideoOutputFormat::Bgra8;
  void* pixels = nullptr;  // 4-byte aligned
  size_t stride = 0;       // bytes per row, a multiple of 4
  int width = 0;
  int height = 0;
};

// The instruction sets a converter may use beyond the baseline: the machine's best unless
// a test holds the forms of each level to the same results.
enum class VideoVectorLevel { Baseline, Avx2, Avx512 };

// Builds the curve tables that HDR and gamma conversions share, once per process. A first
// HDR frame otherwise waits for them: 1 to 9 ms while the decoder threads fill every core.
// Any thread, any number of times.
void PrepareVideoConverterTables();

// Loads the scaler library that conversions at any other size use, once per process: loaded
// by the first such frame instead, it sits between that frame's decoding and its showing (a
// window smaller than the picture shows the first one scaled). Any thread; blocks for the load.
void PrepareVideoScaler();

// Keeps the scaler and row buffers between frames. Not thread-safe; one per drawing user.
class VideoFrameConverter {
 public:
  explicit VideoFrameConverter(VideoVectorLevel highest = VideoVectorLevel::Avx512);
  ~VideoFrameConverter();
  VideoFrameConverter(const VideoFrameConverter&) = delete;
  VideoFrameConverter& operator=(const VideoFrameConverter&) = delete;

  // Converts with `color` (its outputMode picks SDR or EDR maths), then applies the
  // adjustments in order. False, with the target untouched, for empty planes or target, a
  // stride too small, a side above 16384, ten-bit samples in three planes or a scaler that
  // cannot be made.
  bool convert(const VideoPlanes& planes, const VideoColor& color,
               std::span<const VideoAdjustment> adjustments, const VideoTarget& target);

 private:
  struct Scaler;
  VideoVectorLevel highest_;
  std::unique_ptr<Scaler> scaler_;
  std::vector<float> rows_;         // scratch rows of the row code
  std::vector<int16_t> fixedRows_;  // and of its fixed-point form
  std::vector<uint32_t> chromaWords_;  // one chroma row, Cb and Cr in each word
  std::vector<uint16_t> halfRows_;  // one 4:4:4 row of a frame shown at half its size
};

}  // namespace tl::skia
