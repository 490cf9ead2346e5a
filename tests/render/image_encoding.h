// Pictures encoded at test time for the image decoder's tests: PNG in every colour type (and
// interlaced), JPEG (baseline, progressive, greyscale), and hand-built PNG chunks for damaged or
// forged files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

// Straight (not premultiplied) RGBA pixels, row after row.
struct RgbaImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;
};
RgbaImage GradientImage(uint32_t width, uint32_t height, bool translucent);

enum class PngKind { Rgba, Rgb, Gray, GrayAlpha, Palette, Rgba16, Interlaced };
std::string EncodePng(const RgbaImage& image, PngKind kind);

enum class JpegKind { Baseline, Progressive, Gray };
std::string EncodeJpeg(const RgbaImage& image, JpegKind kind, int quality = 95);

// A PNG chunk with its length and CRC.
std::string PngChunk(const std::string& type, const std::string& data);
// The signature and an IHDR of the given size (8-bit RGBA), nothing else.
std::string PngHeaderOnly(uint32_t width, uint32_t height);

}  // namespace test
