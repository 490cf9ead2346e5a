/*
 * Converts 4:2:0 frames held in memory to 8-bit or float RGBA and checks the pixels against a slow
 * per-pixel reference. Frames with seeded random, ramped or smooth samples go through Convert,
 * which fills a target with marker values before calling the converter. WorstCodeError then
 * samples the same frame bilinearly in floating point, runs the colour maths for one sample at a
 * time and reports the largest difference. Where an approximate match would hide a change, tests
 * compare whole outputs between plane layouts and vector levels, or against stored hashes. Most
 * tests reuse one converter across sizes, depths and formats, so a conversion must not depend on
 * the one before it.
 */
#include "playback/video/video_frame_converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using tl::skia::AdjustVideoSample;
using tl::skia::ConvertVideoSample;
using tl::skia::MakeVideoColorUniforms;
using tl::skia::Rgb;
using tl::skia::VideoAdjustment;
using tl::skia::VideoColor;
using tl::skia::VideoFrameConverter;
using tl::skia::VideoOutputFormat;
using tl::skia::VideoPlanes;
using tl::skia::VideoTarget;

// A two-plane 4:2:0 frame in memory, samples as fractions of the word.
struct Frame {
  bool tenBit = false;
  int width = 0, height = 0;
  // Strides count bytes, not samples, at both depths.
  size_t lumaStride = 0, chromaStride = 0;
  std::vector<uint8_t> luma, chroma;

  Frame(bool ten, int w, int h) : tenBit(ten), width(w), height(h) {
    const size_t bytes = ten ? 2 : 1;
    // Strides wider than the rows, as decoders give them, and whole samples wide as theirs
    // are: a 16-bit plane never starts a row at an odd address.
    lumaStride = bytes * (w + 5);
    // A width of 37 has 19 chroma pairs, so a row is 38 samples plus 7 spare: 45 bytes at 8 bits,
    // 90 at ten. Rounding up keeps a pair for the last odd column.
    chromaStride = bytes * (2 * ((w + 1) / 2) + 7);
    luma.assign(lumaStride * h, 0);
    chroma.assign(chromaStride * ((h + 1) / 2), 0);
  }
  int chromaWidth() const { return (width + 1) / 2; }
  int chromaHeight() const { return (height + 1) / 2; }
  // Here x counts single samples, so chroma callers pass 2 * x for Cb and 2 * x + 1 for Cr. A
  // ten-bit code sits in the upper bits of its word: 1023 is stored as 65472. The plane is a byte
  // vector, hence memcpy for the 16-bit access.
  void set(std::vector<uint8_t>& plane, size_t stride, int x, int y, int code) {
    if (tenBit) {
      const uint16_t word = static_cast<uint16_t>(code << 6);
      std::memcpy(&plane[stride * y + 2 * x], &word, 2);
    } else {
      plane[stride * y + x] = static_cast<uint8_t>(code);
    }
  }
  // The fraction is of the whole word, not of the top code: ten-bit 1023 reads as 65472 / 65535,
  // about 0.999, while 8-bit 255 reads as exactly 1.
  float get(const std::vector<uint8_t>& plane, size_t stride, int x, int y) const {
    if (tenBit) {
      uint16_t word;
      std::memcpy(&word, &plane[stride * y + 2 * x], 2);
      return word / 65535.0f;
    }
    return plane[stride * y + x] / 255.0f;
  }
  void setLuma(int x, int y, int code) { set(luma, lumaStride, x, y, code); }
  void setChroma(int x, int y, int cb, int cr) {
    set(chroma, chromaStride, 2 * x, y, cb);
    set(chroma, chromaStride, 2 * x + 1, y, cr);
  }
  // The result borrows the vectors' memory, so the frame must outlive it and must not have its
  // planes resized meanwhile.
  VideoPlanes planes() const {
    return {tenBit, luma.data(), lumaStride, chroma.data(), chromaStride,
            static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
  }
  // Bilinear sample at a point in luma pixel coordinates (pixel centres at +0.5), chroma
  // sited at the centre of its 2 x 2 luma block, edges repeated.
  Rgb sampleAt(float u, float v) const {
    // Only the fetched indexes are clamped, never the weights, which is what repeats the edge.
    // Floor matters because fx can be negative: -0.25 gives x0 = -1 and ax = 0.75, and both
    // fetches land on sample 0. Truncating would give x0 = 0 and a weight of -0.25, which
    // extrapolates from samples 0 and 1.
    auto bilinear = [&](auto fetch, float fx, float fy, int w, int h) {
      const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
      const float ax = fx - x0, ay = fy - y0;
      auto at = [&](int x, int y) { return fetch(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1)); };
      return (1 - ay) * ((1 - ax) * at(x0, y0) + ax * at(x0 + 1, y0)) +
             ay * ((1 - ax) * at(x0, y0 + 1) + ax * at(x0 + 1, y0 + 1));
    };
    const float y = bilinear([&](int x, int yy) { return get(luma, lumaStride, x, yy); },
                             u - 0.5f, v - 0.5f, width, height);
    // The first chroma sample sits at u = 1, the middle of luma pixels 0 and 1. The centre of
    // pixel 1, u = 1.5, gives cx = 0.25, so three quarters of chroma sample 0 and one quarter of
    // sample 1.
    const float cx = u / 2 - 0.5f, cy = v / 2 - 0.5f;
    const float cb = bilinear([&](int x, int yy) { return get(chroma, chromaStride, 2 * x, yy); },
                              cx, cy, chromaWidth(), chromaHeight());
    const float cr = bilinear([&](int x, int yy) { return get(chroma, chromaStride, 2 * x + 1, yy); },
                              cx, cy, chromaWidth(), chromaHeight());
    return {y, cb, cr};
  }
};

// An 8-bit frame's chroma as separate Cb and Cr planes, each with a stride of its own:
// rows with hardly any slack, or (wideRows) 64-byte rows with room to spare as pixel
// buffers have them.
struct ThreePlaneCopy {
  // The chroma pointers in planes lead into these two vectors, and its luma still belongs to the
  // source frame. Both objects must outlive a conversion, and a copy of this struct would keep
  // pointing at the original's chroma.
  std::vector<uint8_t> cb, cr;
  size_t cbStride = 0, crStride = 0;
  VideoPlanes planes;

  explicit ThreePlaneCopy(const Frame& f, bool wideRows = false) : planes(f.planes()) {
    const int cw = f.chromaWidth(), chh = f.chromaHeight();
    // The two strides always differ, so code that steps Cr by the Cb stride reads wrong samples.
    // For 19 chroma columns they are 22 and 20 bytes, or 128 and 192 with wide rows.
    cbStride = wideRows ? (cw + 63) / 64 * 64 + 64 : cw + 3;
    crStride = wideRows ? (cw + 63) / 64 * 64 + 128 : cw + 1;
    cb.assign(cbStride * chh, 0);
    cr.assign(crStride * chh, 0);
    for (int y = 0; y < chh; ++y) {
      for (int x = 0; x < cw; ++x) {
        // One byte is taken per sample, so the source has to be an 8-bit frame.
        cb[cbStride * y + x] = f.chroma[f.chromaStride * y + 2 * x];
        cr[crStride * y + x] = f.chroma[f.chromaStride * y + 2 * x + 1];
      }
    }
    planes.chroma = cb.data();
    planes.chromaStride = cbStride;
    planes.cr = cr.data();
    planes.crStride = crStride;
  }
};

// Codes span the full range, including those outside video range, so clamping is exercised too.
// The stored hashes in IntegerRowCodeKeepsItsExactResults depend on this content: changing the
// order or number of draws changes them.
Frame RandomFrame(bool tenBit, int w, int h, unsigned seed) {
  Frame f(tenBit, w, h);
  std::mt19937 rng(seed);
  const int top = tenBit ? 1023 : 255;
  std::uniform_int_distribution<int> code(0, top);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) f.setLuma(x, y, code(rng));
  for (int y = 0; y < f.chromaHeight(); ++y)
    for (int x = 0; x < f.chromaWidth(); ++x) f.setChroma(x, y, code(rng), code(rng));
  return f;
}

// Smooth content, where any reasonable scaler agrees with point sampling.
Frame SmoothFrame(bool tenBit, int w, int h) {
  Frame f(tenBit, w, h);
  const int top = tenBit ? 1023 : 255;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      f.setLuma(x, y, static_cast<int>(top * (0.1 + 0.8 * (x + y) / double(w + h))));
  // Cb rises from left to right and Cr falls from top to bottom, so swapped components or axes
  // show up as large errors even though the content is smooth.
  for (int y = 0; y < f.chromaHeight(); ++y)
    for (int x = 0; x < f.chromaWidth(); ++x)
      f.setChroma(x, y, static_cast<int>(top * (0.3 + 0.4 * x / double(f.chromaWidth()))),
                  static_cast<int>(top * (0.7 - 0.4 * y / double(f.chromaHeight()))));
  return f;
}

// The adjustment works on converted RGB, so it has to come second. The result is left unclamped:
// WorstCodeError clamps it for 8-bit output, while the EDR test compares it as it is.
Rgb Reference(const Frame& f, const VideoColor& color, const VideoAdjustment* adjustment,
              float u, float v) {
  Rgb out = ConvertVideoSample(MakeVideoColorUniforms(color), f.sampleAt(u, v));
  if (adjustment != nullptr) out = AdjustVideoSample(*adjustment, out);
  return out;
}

// Only the vector that suits the output format is filled; the other stays empty.
struct Converted {
  std::vector<uint8_t> bytes;
  std::vector<float> floats;
  int width = 0, height = 0;
};

// Rows in the target are packed, with no padding, and callers index the result on that basis.
Converted Convert(VideoFrameConverter& converter, const VideoPlanes& planes, const VideoColor& color,
                  const VideoAdjustment* adjustment, int w, int h, VideoOutputFormat format) {
  Converted c;
  c.width = w;
  c.height = h;
  VideoTarget target{format, nullptr, 0, w, h};
  if (format == VideoOutputFormat::RgbaFloat) {
    // No valid alpha is -7, so a pixel the converter skipped fails the alpha check in the EDR
    // test.
    c.floats.assign(static_cast<size_t>(w) * h * 4, -7.0f);
    target.pixels = c.floats.data();
    target.stride = static_cast<size_t>(w) * 16;
  } else {
    // The eight extra bytes lie past the last row and must still hold 0xAB afterwards. Inside the
    // image the same filler leaves a skipped pixel with alpha 171, which WorstCodeError rejects.
    c.bytes.assign(static_cast<size_t>(w) * h * 4 + 8, 0xAB);
    target.pixels = c.bytes.data();
    target.stride = static_cast<size_t>(w) * 4;
  }
  std::vector<VideoAdjustment> adjustments;
  if (adjustment != nullptr) adjustments.push_back(*adjustment);
  // A refusal is recorded here but does not stop the test, so the caller goes on to compare the
  // filler and usually reports a second failure.
  EXPECT_TRUE(converter.convert(planes, color, adjustments, target));
  return c;
}

Converted Convert(VideoFrameConverter& converter, const Frame& f, const VideoColor& color,
                  const VideoAdjustment* adjustment, int w, int h, VideoOutputFormat format) {
  return Convert(converter, f.planes(), color, adjustment, w, h, format);
}

struct ColorCase {
  std::string what;
  VideoColor color;
  bool adjust;
};

// The braces give matrix (0 BT.601, 1 BT.709, 2 BT.2020), transfer (0 SDR, 1 PQ, 2 HLG), ten-bit,
// full range and output mode. The hash test picks entries by index, so new cases belong at the
// end.
const ColorCase kColorCases[] = {
    {"8-bit BT.601 video range", {0, 0, false, false, 0}, false},
    {"8-bit BT.709 video range", {1, 0, false, false, 0}, false},
    {"8-bit BT.709 full range", {1, 0, false, true, 0}, false},
    {"8-bit BT.709 adjusted", {1, 0, false, false, 0}, true},
    {"8-bit BT.2020 SDR", {2, 0, false, false, 0}, false},
    {"10-bit BT.709 video range", {1, 0, true, false, 0}, false},
    {"10-bit PQ to SDR", {2, 1, true, false, 0}, false},
    {"10-bit PQ full range to SDR, adjusted", {2, 1, true, true, 0}, true},
    {"10-bit HLG to SDR", {2, 2, true, false, 0}, false},
    {"8-bit BT.709 PQ-tagged to SDR", {1, 1, false, false, 0}, false},
};

const VideoAdjustment kAdjustment{1.3f, 0.8f, 1.6f, false};

// Worst difference in 8-bit codes between the converter and the reference over every
// pixel, sampled where the target pixel's centre falls in the frame.
int WorstCodeError(const Converted& c, const Frame& f, const VideoColor& color,
                   const VideoAdjustment* adjustment, bool bgra) {
  int worst = 0;
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      // At equal sizes u is x + 0.5, right on a luma sample. At half size it is 2x + 1, midway
      // between two luma samples and exactly on a chroma sample. Going from 64 to 96 wide, target
      // pixel 0 samples at u = 0.333.
      const float u = (x + 0.5f) * f.width / c.width, v = (y + 0.5f) * f.height / c.height;
      const Rgb want = Reference(f, color, adjustment, u, v);
      const uint8_t* p = &c.bytes[(static_cast<size_t>(y) * c.width + x) * 4];
      // Bytes are put into red, green, blue order here, so a converter that swaps the channels is
      // caught.
      const int got[3] = {bgra ? p[2] : p[0], p[1], bgra ? p[0] : p[2]};
      const float ref[3] = {want.r, want.g, want.b};
      for (int k = 0; k < 3; ++k) {
        // The reference can leave the 0 to 1 range, for instance with strongly coloured random
        // chroma, so it is clamped before rounding as an 8-bit target requires.
        const int code = static_cast<int>(std::lround(std::clamp(ref[k], 0.0f, 1.0f) * 255.0f));
        worst = std::max(worst, std::abs(code - got[k]));
      }
      // Output is opaque in every case; 1000 is beyond any limit the tests use, so a wrong alpha
      // fails whatever the colours are.
      if (p[3] != 255) return 1000;
    }
  }
  return worst;
}

TEST(VideoFrameConverter, FrameAtItsOwnSizeMatchesTheReferenceWithinOneCode) {
  VideoFrameConverter converter;
  for (const auto& c : kColorCases) {
    // Odd in both directions: 37 x 23 has 19 x 12 chroma samples, and the last column and row each
    // use a chroma sample that covers only half a block.
    const Frame f = RandomFrame(c.color.tenBit, 37, 23, 11);
    const VideoAdjustment* adjustment = c.adjust ? &kAdjustment : nullptr;
    for (auto format : {VideoOutputFormat::Bgra8, VideoOutputFormat::Rgba8}) {
      const Converted out = Convert(converter, f, c.color, adjustment, f.width, f.height, format);
      EXPECT_LE(WorstCodeError(out, f, c.color, adjustment, format == VideoOutputFormat::Bgra8), 1)
          << c.what;
      EXPECT_EQ(out.bytes.back(), 0xAB) << c.what << ": nothing written past the target";
    }
  }
}

// Every 10-bit luma code once per row, under chroma that swings through the gamut, so
// the PQ and sRGB curves are followed over their whole range (the few random pixels above
// meet only part of it): full and video range, BT.2020 and BT.709 primaries.
TEST(VideoFrameConverter, PqFrameOverEveryLumaCodeMatchesTheReferenceWithinOneCode) {
  VideoFrameConverter converter;
  for (const VideoColor color : {VideoColor{2, 1, true, false, 0}, VideoColor{2, 1, true, true, 0},
                                 VideoColor{1, 1, true, false, 0}}) {
    Frame f(true, 1024, 8);
    std::mt19937 rng(41);
    std::uniform_int_distribution<int> chroma(0, 1023);
    for (int y = 0; y < f.height; ++y) {
      // Odd rows run backwards, so each code meets different chroma in neighbouring rows.
      for (int x = 0; x < f.width; ++x) f.setLuma(x, y, y % 2 == 0 ? x : 1023 - x);
    }
    for (int y = 0; y < f.chromaHeight(); ++y) {
      for (int x = 0; x < f.chromaWidth(); ++x) {
        // Neutral grey on the first row, random colour below.
        if (y == 0) {
          // Only luma row 0 comes out purely grey. Row 1 already lies a quarter of the way towards
          // the next chroma row and takes in some of its random colour.
          f.setChroma(x, y, 512, 512);
        } else {
          f.setChroma(x, y, chroma(rng), chroma(rng));
        }
      }
    }
    const std::string what = "matrix " + std::to_string(color.matrix) + (color.fullRange ? " full" : " video");
    for (auto format : {VideoOutputFormat::Bgra8, VideoOutputFormat::Rgba8}) {
      const Converted out = Convert(converter, f, color, nullptr, f.width, f.height, format);
      EXPECT_LE(WorstCodeError(out, f, color, nullptr, format == VideoOutputFormat::Bgra8), 1) << what;
    }
    // Each 2 x 2 block holds the luma codes x, x + 1, 1023 - x and 1022 - x, whose average is
    // 511.5, so at this size the chroma alone varies.
    const Converted half = Convert(converter, f, color, nullptr, f.width / 2, f.height / 2, VideoOutputFormat::Bgra8);
    EXPECT_LE(WorstCodeError(half, f, color, nullptr, true), 1) << what << " at half size";
  }
}

// The scaler spreads an odd frame's chroma plane (one sample more than half) over the whole
// target, so odd frames are off by up to half a chroma sample at the far edge: even frames
// only here.
TEST(VideoFrameConverter, ScaledFrameMatchesBilinearSamplingOfSmoothContent) {
  VideoFrameConverter converter;
  struct Size { int sw, sh, tw, th; };
  // One enlargement, one reduction, and one size whose axes scale by different factors: 50 / 34 is
  // about 1.47 and 40 / 18 about 2.22.
  for (const Size s : {Size{64, 36, 96, 54}, Size{96, 54, 64, 36}, Size{34, 18, 50, 40}}) {
    for (const auto& c : kColorCases) {
      const Frame f = SmoothFrame(c.color.tenBit, s.sw, s.sh);
      const VideoAdjustment* adjustment = c.adjust ? &kAdjustment : nullptr;
      for (auto format : {VideoOutputFormat::Bgra8, VideoOutputFormat::Rgba8}) {
        const Converted out = Convert(converter, f, c.color, adjustment, s.tw, s.th, format);
        EXPECT_LE(WorstCodeError(out, f, c.color, adjustment, format == VideoOutputFormat::Bgra8), 3)
            << c.what << " " << s.sw << "x" << s.sh << " -> " << s.tw << "x" << s.th;
      }
    }
  }
}

// Exactly half the size both ways skips the scaler; a GPU samples that as the average of
// each 2 x 2 luma block and the chroma sample itself, which noisy content shows plainly.
TEST(VideoFrameConverter, FrameAtHalfItsSizeMatchesTheReferenceWithinOneCode) {
  VideoFrameConverter converter;
  struct Size { int w, h; };
  // 38 x 22 leaves an odd target of 19 x 11, and 2 x 2 leaves a single pixel made from one chroma
  // pair.
  for (const Size s : {Size{64, 36}, Size{38, 22}, Size{2, 2}}) {
    for (const auto& c : kColorCases) {
      const Frame f = RandomFrame(c.color.tenBit, s.w, s.h, 17);
      const VideoAdjustment* adjustment = c.adjust ? &kAdjustment : nullptr;
      for (auto format : {VideoOutputFormat::Bgra8, VideoOutputFormat::Rgba8}) {
        const bool bgra = format == VideoOutputFormat::Bgra8;
        const std::string what = c.what + " " + std::to_string(s.w) + "x" + std::to_string(s.h);
        const Converted out = Convert(converter, f, c.color, adjustment, s.w / 2, s.h / 2, format);
        EXPECT_LE(WorstCodeError(out, f, c.color, adjustment, bgra), 1) << what;
        EXPECT_EQ(out.bytes.back(), 0xAB) << what << ": nothing written past the target";
        if (!c.color.tenBit) {
          const ThreePlaneCopy three(f);
          const Converted outThree = Convert(converter, three.planes, c.color, adjustment, s.w / 2, s.h / 2, format);
          EXPECT_LE(WorstCodeError(outThree, f, c.color, adjustment, bgra), 1) << what << ", three planes";
        }
      }
    }
  }
}

// Three planes are the same samples in another layout: every path (own size, half size,
// the scaler; integer and float maths) gives exactly what the two-plane frame gives.
TEST(VideoFrameConverter, ThreePlaneFrameConvertsExactlyAsTwoPlane) {
  // Each layout has its own converter, so neither can pass by using something left over from the
  // other's run.
  VideoFrameConverter twoPlaneConverter, threePlaneConverter;
  std::vector<ColorCase> cases;
  for (const auto& c : kColorCases) {
    if (!c.color.tenBit) cases.push_back(c);
  }
  // Output mode 1 goes to a float target, which brings in the float maths that the 8-bit SDR cases
  // do not reach.
  cases.push_back({"8-bit BT.709 to EDR", {1, 0, false, false, 1}, false});
  cases.push_back({"8-bit BT.709 to EDR, adjusted", {1, 0, false, true, 1}, true});
  struct Size { int w, h; };
  for (const Size s : {Size{40, 24}, Size{37, 23}, Size{1, 1}, Size{2, 3}}) {
    const Frame f = RandomFrame(false, s.w, s.h, 23);
    for (bool wideRows : {false, true}) {
      const ThreePlaneCopy three(f, wideRows);
      for (const auto& c : cases) {
        const VideoAdjustment* adjustment = c.adjust ? &kAdjustment : nullptr;
        const auto format = c.color.outputMode == 1 ? VideoOutputFormat::RgbaFloat : VideoOutputFormat::Bgra8;
        // 40 x 24 halves exactly to 20 x 12, but 37 x 23 becomes 18 x 11, which is not an exact
        // half. The lower bound of 1 keeps a 1 x 1 frame from asking for an empty target.
        for (const Size t : {s, Size{std::max(1, s.w / 2), std::max(1, s.h / 2)}, Size{29, 31}}) {
          const Converted two = Convert(twoPlaneConverter, f, c.color, adjustment, t.w, t.h, format);
          const Converted got = Convert(threePlaneConverter, three.planes, c.color, adjustment, t.w, t.h, format);
          const std::string what = c.what + " " + std::to_string(s.w) + "x" + std::to_string(s.h) + " -> " +
                                   std::to_string(t.w) + "x" + std::to_string(t.h) +
                                   (wideRows ? ", 64-byte rows" : "");
          EXPECT_TRUE(two.bytes == got.bytes) << what;
          // Floats are compared bit by bit, so even 0.0 against -0.0 counts as a difference. Sizes
          // are compared first because memcmp reads the length of the first vector from both.
          EXPECT_TRUE(two.floats.size() == got.floats.size() &&
                      (two.floats.empty() ||
                       std::memcmp(two.floats.data(), got.floats.data(), two.floats.size() * sizeof(float)) == 0))
              << what;
        }
      }
    }
  }
}

// The reference tests let each channel be one code off, so a slight change in rounding would pass
// them; a hash changes with a single byte. The cases are all 8-bit SDR without adjustment, and a
// deliberate change to that arithmetic needs new hashes.
TEST(VideoFrameConverter, IntegerRowCodeKeepsItsExactResults) {
  struct Case {
    int colorCase;  // index into kColorCases
    int w, h, tw, th;
    VideoOutputFormat format;
    uint64_t hash;  // FNV-1a of the output bytes
  };
  // Target widths of 67 and 130 leave 3 and 2 pixels after groups of 64, so both the grouped and
  // the leftover pixels count towards each hash. The last three cases are exact halves.
  const Case cases[] = {
      {0, 67, 45, 67, 45, VideoOutputFormat::Bgra8, 11625717855856885510ull},
      {1, 67, 45, 67, 45, VideoOutputFormat::Rgba8, 2790906281987238750ull},
      {2, 130, 9, 130, 9, VideoOutputFormat::Bgra8, 11644889117700515225ull},
      {4, 130, 9, 130, 9, VideoOutputFormat::Rgba8, 10830540245465358893ull},
      {1, 134, 46, 67, 23, VideoOutputFormat::Bgra8, 2969412587529680338ull},
      {2, 260, 18, 130, 9, VideoOutputFormat::Rgba8, 4986423656728636221ull},
      {0, 134, 46, 67, 23, VideoOutputFormat::Rgba8, 16594919536870147442ull},
  };
  VideoFrameConverter converter;
  for (const Case& c : cases) {
    const ColorCase& color = kColorCases[c.colorCase];
    const Frame f = RandomFrame(false, c.w, c.h, 29);
    const ThreePlaneCopy three(f);
    // Both layouts must produce the same stored hash.
    for (const VideoPlanes& planes : {f.planes(), three.planes}) {
      const Converted out = Convert(converter, planes, color.color, nullptr, c.tw, c.th, c.format);
      uint64_t hash = 14695981039346656037ull;
      // The loop stops at the last pixel and leaves out the spare bytes that Convert adds. The
      // multiplication is meant to wrap at 64 bits, which unsigned arithmetic defines.
      for (size_t i = 0; i < static_cast<size_t>(c.tw) * c.th * 4; ++i) {
        hash = (hash ^ out.bytes[i]) * 1099511628211ull;
      }
      EXPECT_EQ(hash, c.hash) << color.what << " " << c.w << "x" << c.h << " -> " << c.tw << "x" << c.th;
    }
  }
}

// The hand-written forms for wider vector units give the baseline's bytes for 8-bit SDR
// (integer maths), on sizes with and without a remainder past their groups of pixels, at
// the frame's size and at half of it; float maths (10-bit, tone-mapped PQ) stays within a
// code of the exact maths at every level. Levels above what
// this machine has fall back to its best and check that again.
TEST(VideoFrameConverter, EveryVectorLevelGivesTheBaselineBytes) {
  using tl::skia::VideoVectorLevel;
  VideoFrameConverter baseline(VideoVectorLevel::Baseline);
  struct Size { int w, h, tw, th; };
  // A target 67 wide leaves 3 pixels after groups of 8, 16, 32 or 64, while 64 leaves none. 48
  // divides into groups of 16 but leaves half a group of 32.
  const Size sizes[] = {{67, 45, 67, 45}, {64, 8, 64, 8}, {134, 46, 67, 23}, {96, 4, 48, 2}};
  for (VideoVectorLevel level : {VideoVectorLevel::Avx2, VideoVectorLevel::Avx512}) {
    VideoFrameConverter converter(level);
    for (const Size s : sizes) {
      const std::string what = "level " + std::to_string(static_cast<int>(level)) + ", " + std::to_string(s.w) +
                               "x" + std::to_string(s.h) + " -> " + std::to_string(s.tw) + "x" + std::to_string(s.th);
      for (const ColorCase& c : kColorCases) {
        if (c.adjust) continue;
        const Frame f = RandomFrame(c.color.tenBit, s.w, s.h, 31);
        for (auto format : {VideoOutputFormat::Bgra8, VideoOutputFormat::Rgba8}) {
          const Converted got = Convert(converter, f, c.color, nullptr, s.tw, s.th, format);
          // This condition picks out the cases done in integer maths, where byte equality can be
          // demanded. The others are held to the reference instead, since float rounding may
          // differ between levels.
          if (!c.color.tenBit && c.color.transfer == 0) {
            const ThreePlaneCopy three(f);
            EXPECT_TRUE(got.bytes == Convert(baseline, f, c.color, nullptr, s.tw, s.th, format).bytes)
                << c.what << ", " << what;
            EXPECT_TRUE(Convert(converter, three.planes, c.color, nullptr, s.tw, s.th, format).bytes ==
                        Convert(baseline, three.planes, c.color, nullptr, s.tw, s.th, format).bytes)
                << c.what << ", three planes, " << what;
          } else {
            EXPECT_LE(WorstCodeError(got, f, c.color, nullptr, format == VideoOutputFormat::Bgra8), 1)
                << c.what << ", " << what;
          }
        }
      }
    }
  }
}

TEST(VideoFrameConverter, EdrOutputIsLinearBt2020AndUnclamped) {
  VideoFrameConverter converter;
  for (const VideoColor color : {VideoColor{2, 1, true, false, 1}, VideoColor{2, 2, true, true, 1},
                                 VideoColor{1, 0, false, false, 1}}) {
    const Frame f = RandomFrame(color.tenBit, 19, 13, 5);
    const Converted out = Convert(converter, f, color, nullptr, f.width, f.height, VideoOutputFormat::RgbaFloat);
    float largest = 0.0f;
    for (int y = 0; y < f.height; ++y) {
      for (int x = 0; x < f.width; ++x) {
        const Rgb want = Reference(f, color, nullptr, x + 0.5f, y + 0.5f);
        const float* p = &out.floats[(static_cast<size_t>(y) * f.width + x) * 4];
        const float ref[3] = {want.r, want.g, want.b};
        for (int k = 0; k < 3; ++k) {
          // The allowance grows with the value: 0.002 at black, 0.032 at a reference of 10. A
          // fixed one would be too strict for highlights or too loose for shadows.
          EXPECT_NEAR(p[k], ref[k], 2e-3f + 3e-3f * std::fabs(ref[k])) << x << "," << y;
          // This tracks the converter's own output rather than the reference, so clamping at 1
          // would show.
          largest = std::max(largest, p[k]);
        }
        EXPECT_EQ(p[3], 1.0f);
      }
    }
    if (color.transfer == 1) {
      EXPECT_GT(largest, 10.0f) << "PQ highlights stay above 1";
    }
  }
}

TEST(VideoFrameConverter, OddAndTinyFramesConvertWithoutReadingPastThePlanes) {
  VideoFrameConverter converter;
  struct Size { int w, h; };
  for (const Size s : {Size{1, 1}, Size{2, 1}, Size{1, 3}, Size{3, 3}, Size{1917, 1079}}) {
    for (bool tenBit : {false, true}) {
      const Frame f = RandomFrame(tenBit, s.w, s.h, 3);
      const VideoColor color{1, 0, tenBit, false, 0};
      const Converted out = Convert(converter, f, color, nullptr, s.w, s.h, VideoOutputFormat::Bgra8);
      // Only the tiny frames are checked pixel by pixel; 1917 x 1079 just has to convert.
      if (s.w * s.h < 100) {
        EXPECT_LE(WorstCodeError(out, f, color, nullptr, true), 1) << s.w << "x" << s.h;
      }
      const Converted scaled = Convert(converter, f, color, nullptr, 5, 4, VideoOutputFormat::Bgra8);
      // This is the alpha of the first pixel, which held 0xAB before, so 255 shows that the scaled
      // path wrote it.
      EXPECT_EQ(scaled.bytes[3], 255);
    }
  }
}

// Each case starts from a request for an 8 x 8 frame and spoils it. A refusal has to come back as
// false and leave the target memory as it was.
TEST(VideoFrameConverter, RefusesWhatItCannotConvert) {
  VideoFrameConverter converter;
  const Frame f = RandomFrame(false, 8, 8, 1);
  std::vector<uint8_t> pixels(8 * 8 * 4, 0x5A);
  const VideoColor color{1, 0, false, false, 0};
  VideoPlanes planes = f.planes();
  struct Case {
    std::string what;
    VideoPlanes planes;
    VideoTarget target;
  };
  VideoPlanes noLuma = planes;
  noLuma.luma = nullptr;
  VideoPlanes narrowStride = planes;
  narrowStride.lumaStride = 7;
  VideoPlanes zeroSize = planes;
  zeroSize.width = 0;
  VideoPlanes huge = planes;
  huge.width = 20000;
  const ThreePlaneCopy three(f);
  VideoPlanes narrowCr = three.planes;
  // Eight luma columns need four chroma bytes per row, so 3 is one too few.
  narrowCr.crStride = 3;
  VideoPlanes narrowCb = three.planes;
  narrowCb.chromaStride = 3;
  const Frame tenBit = RandomFrame(true, 8, 8, 1);
  VideoPlanes tenBitThree = tenBit.planes();
  // Cr starts 8 bytes in, just past a row's four ten-bit Cb samples, and stays inside the 30-byte
  // rows, so the pointers and strides are usable in themselves.
  tenBitThree.cr = tenBitThree.chroma + 8;
  tenBitThree.crStride = tenBitThree.chromaStride;
  // Eight pixels take 32 bytes per row at 8 bits per channel, so 31 falls one short; as floats
  // they take 128, so 32 is far too small.
  const Case cases[] = {
      {"no luma", noLuma, {VideoOutputFormat::Bgra8, pixels.data(), 32, 8, 8}},
      {"luma stride below the width", narrowStride, {VideoOutputFormat::Bgra8, pixels.data(), 32, 8, 8}},
      {"empty frame", zeroSize, {VideoOutputFormat::Bgra8, pixels.data(), 32, 8, 8}},
      {"frame wider than any texture", huge, {VideoOutputFormat::Bgra8, pixels.data(), 32, 8, 8}},
      {"no target memory", planes, {VideoOutputFormat::Bgra8, nullptr, 32, 8, 8}},
      {"target stride below the width", planes, {VideoOutputFormat::Bgra8, pixels.data(), 31, 8, 8}},
      {"float target with a byte stride", planes, {VideoOutputFormat::RgbaFloat, pixels.data(), 32, 8, 8}},
      {"empty target", planes, {VideoOutputFormat::Bgra8, pixels.data(), 32, 0, 8}},
      {"Cr stride below the chroma width", narrowCr, {VideoOutputFormat::Bgra8, pixels.data(), 32, 8, 8}},
      {"Cb stride below the chroma width", narrowCb, {VideoOutputFormat::Bgra8, pixels.data(), 32, 8, 8}},
      {"ten-bit samples in three planes", tenBitThree, {VideoOutputFormat::Bgra8, pixels.data(), 32, 8, 8}},
      {"ten-bit three planes at half size", tenBitThree, {VideoOutputFormat::Bgra8, pixels.data(), 16, 4, 4}},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(converter.convert(c.planes, color, {}, c.target)) << c.what;
    // The cases share this buffer and it is not refilled, so a write in one case also fails the
    // ones after it.
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint8_t b) { return b == 0x5A; })) << c.what;
  }
}

}  // namespace
