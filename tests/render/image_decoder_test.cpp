// Decoding of PNG and JPEG pictures into premultiplied blue-green-red-alpha bitmaps, and the
// refusal of damaged, forged and oversized ones without throwing or allocating their claims.
#include "render/image_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/render/image_encoding.h"
#include "tests/support/temp_dir.h"

namespace {

using ui::fmx::detail::Bitmap;

bool Decode(const std::string& bytes, Bitmap& out) {
  return tl::skia::decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &out);
}

// Blue, green, red, alpha of the bitmap's pixel.
std::array<int, 4> At(const Bitmap& bitmap, uint32_t x, uint32_t y) {
  const uint8_t* p = &bitmap.pixels[static_cast<size_t>(y) * bitmap.stride + x * 4];
  return {p[0], p[1], p[2], p[3]};
}

// The source pixel as premultiplied blue, green, red, alpha.
std::array<int, 4> Expected(const test::RgbaImage& image, uint32_t x, uint32_t y) {
  const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
  const auto pm = [a = p[3]](int c) { return (c * a + 127) / 255; };
  return {pm(p[2]), pm(p[1]), pm(p[0]), p[3]};
}

void ExpectNear(std::array<int, 4> got, std::array<int, 4> want, int tolerance) {
  for (int c = 0; c < 4; ++c) EXPECT_NEAR(got[c], want[c], tolerance) << "channel " << c;
}

TEST(ImageDecoder, PngOfEveryColourTypeBecomesPremultipliedBgra) {
  const auto image = test::GradientImage(37, 23, true);
  const auto opaque = test::GradientImage(37, 23, false);
  struct Case {
    const char* what;
    test::PngKind kind;
    const test::RgbaImage& source;
    bool gray;
  };
  const Case cases[] = {
      {"rgba", test::PngKind::Rgba, image, false},
      {"rgba 16 bits", test::PngKind::Rgba16, image, false},
      {"interlaced", test::PngKind::Interlaced, image, false},
      {"rgb", test::PngKind::Rgb, opaque, false},
      {"gray", test::PngKind::Gray, opaque, true},
      {"gray and alpha", test::PngKind::GrayAlpha, image, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bitmap bitmap;
    ASSERT_TRUE(Decode(test::EncodePng(c.source, c.kind), bitmap));
    EXPECT_NE(bitmap.identity, 0u);
    EXPECT_EQ(bitmap.width, 37u);
    EXPECT_EQ(bitmap.height, 23u);
    EXPECT_EQ(bitmap.stride, 37u * 4);
    EXPECT_TRUE(ui::fmx::detail::bitmap_is_usable(bitmap));
    for (const auto& [x, y] : {std::pair{0u, 0u}, {36u, 0u}, {18u, 11u}, {5u, 22u}, {36u, 22u}}) {
      auto want = Expected(c.source, x, y);
      if (c.gray) want[0] = want[1] = want[2];  // the grey level is the source's red
      ExpectNear(At(bitmap, x, y), want, 1);
    }
  }
}

TEST(ImageDecoder, PalettePngKeepsItsTransparentEntries) {
  Bitmap bitmap;
  ASSERT_TRUE(Decode(test::EncodePng(test::GradientImage(8, 2, false), test::PngKind::Palette),
                     bitmap));
  ExpectNear(At(bitmap, 0, 0), {0, 0, 255, 255}, 0);    // red
  ExpectNear(At(bitmap, 2, 1), {0, 255, 0, 255}, 0);    // green
  ExpectNear(At(bitmap, 4, 0), {128, 0, 0, 128}, 1);    // half-transparent blue
  ExpectNear(At(bitmap, 7, 1), {0, 0, 0, 0}, 0);        // clear white premultiplies to nothing
}

TEST(ImageDecoder, JpegDecodesOpaqueAndCloseToItsSource) {
  const auto image = test::GradientImage(64, 48, false);
  struct Case {
    const char* what;
    test::JpegKind kind;
  };
  for (const Case c : {Case{"baseline", test::JpegKind::Baseline},
                       Case{"progressive", test::JpegKind::Progressive},
                       Case{"gray", test::JpegKind::Gray}}) {
    SCOPED_TRACE(c.what);
    Bitmap bitmap;
    ASSERT_TRUE(Decode(test::EncodeJpeg(image, c.kind), bitmap));
    EXPECT_EQ(bitmap.width, 64u);
    EXPECT_EQ(bitmap.height, 48u);
    for (const auto& [x, y] : {std::pair{8u, 8u}, {40u, 24u}, {56u, 40u}}) {
      auto want = Expected(image, x, y);
      if (c.kind == test::JpegKind::Gray) want[0] = want[1] = want[2];
      ExpectNear(At(bitmap, x, y), want, 10);
    }
  }
}

TEST(ImageDecoder, EveryDecodeHasItsOwnIdentity) {
  const std::string png = test::EncodePng(test::GradientImage(4, 4, false), test::PngKind::Rgb);
  Bitmap first, second;
  ASSERT_TRUE(Decode(png, first));
  ASSERT_TRUE(Decode(png, second));
  EXPECT_NE(first.identity, 0u);
  EXPECT_NE(first.identity, second.identity);
}

TEST(ImageDecoder, RefusesDamagedForgedAndOversizedPicturesAndLeavesTheBitmapReset) {
  const auto image = test::GradientImage(40, 30, true);
  const std::string png = test::EncodePng(image, test::PngKind::Rgba);
  const std::string jpeg = test::EncodeJpeg(image, test::JpegKind::Baseline);
  std::string flipped = png;
  flipped[flipped.size() / 2] ^= 0x55;  // inside the image data: its CRC no longer matches
  const std::string idat = test::PngChunk("IDAT", std::string("\x78\x9c\x03\x00", 4));
  const std::string iend = test::PngChunk("IEND", "");
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"empty", ""},
      {"text", "not a picture at all"},
      {"png signature only", png.substr(0, 8)},
      {"truncated png", png.substr(0, png.size() / 2)},
      {"png with damaged data", flipped},
      {"png header without data", test::PngHeaderOnly(64, 64) + iend},
      {"png too wide for an image", test::PngHeaderOnly(40000, 1) + idat + iend},
      {"png too tall for an image", test::PngHeaderOnly(1, 40000) + idat + iend},
      {"png asking for 36 million pixels", test::PngHeaderOnly(6000, 6000) + idat + iend},
      {"png asking for 2^62 bytes", test::PngHeaderOnly(0x7FFFFFFF, 0x7FFFFFFF) + idat + iend},
      {"png of zero width", test::PngHeaderOnly(0, 10) + idat + iend},
      {"png with empty data", test::PngHeaderOnly(2000, 2000) + idat + iend},
      {"jpeg start only", jpeg.substr(0, 3)},
      {"truncated jpeg", jpeg.substr(0, jpeg.size() * 6 / 10)},
      {"jpeg with garbage after its start", std::string("\xFF\xD8\xFF", 3) + std::string(500, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bitmap bitmap = {77, 3, 3, 12, std::vector<uint8_t>(36, 1)};
    EXPECT_FALSE(Decode(c.bytes, bitmap));
    EXPECT_EQ(bitmap.identity, 0u);
    EXPECT_EQ(bitmap.width, 0u);
    EXPECT_EQ(bitmap.height, 0u);
    EXPECT_EQ(bitmap.stride, 0u);
    EXPECT_TRUE(bitmap.pixels.empty());
  }
  Bitmap bitmap = {77, 3, 3, 12, std::vector<uint8_t>(36, 1)};
  EXPECT_FALSE(tl::skia::decodeImage(nullptr, 10, &bitmap));
  EXPECT_EQ(bitmap.identity, 0u);
  EXPECT_FALSE(tl::skia::decodeImage(reinterpret_cast<const uint8_t*>(png.data()), png.size(),
                                     nullptr));
}

TEST(ImageDecoder, PixelRoomIsBoundedBeforeAnythingIsAllocated) {
  struct Case {
    uint32_t width, height;
    bool allowed;
  };
  const Case cases[] = {
      {0, 1, false},          {1, 0, false},      {32768, 1, false},
      {1, 32768, false},      {0x40000000, 1, false}, {5793, 5793, false},  // just over 2^25
      {32767, 1, true},       {1, 32767, true},   {100, 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    std::vector<uint8_t> pixels = {1, 2, 3};
    EXPECT_EQ(tl::skia::detail::allocateDecodedPixels(c.width, c.height, pixels), c.allowed);
    EXPECT_EQ(pixels.size(), c.allowed ? size_t{c.width} * c.height * 4 : 0u);
  }
}

// The largest resident set this test's process had, in MB.
long PeakResidentMb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    long kb = 0;
    if (std::sscanf(line.c_str(), "VmHWM: %ld kB", &kb) == 1) return kb / 1024;
  }
  return 0;
}

// libpng inflates zTXt, iTXt and iCCP chunks whole while it reads the header, unbounded, and
// takes any chunk's length at its word: an 86-byte file whose zTXt said it was two gigabytes
// long took 2.3 GB and eight seconds. Those chunks are left out, and a picture that carries
// ordinary ones (here not even valid) decodes as it does without; a chunk longer than the file
// refuses the file at no cost.
TEST(ImageDecoder, CompressedTextAndProfileChunksAreLeftOutAndForgedLengthsCostNothing) {
  const std::string plain = test::EncodePng(test::GradientImage(4, 4, false), test::PngKind::Rgb);
  constexpr size_t kAfterHeader = 8 + 25;  // the signature and IHDR
  const std::string carrying = plain.substr(0, kAfterHeader) + test::PngChunk("iCCP", std::string("p\0\0xyz", 6)) +
                               test::PngChunk("zTXt", std::string("k\0\0abc", 6)) +
                               test::PngChunk("iTXt", std::string("k\0\1\0\0\0\0abc", 10)) +
                               plain.substr(kAfterHeader);
  Bitmap expected, decoded;
  ASSERT_TRUE(Decode(plain, expected));
  ASSERT_TRUE(Decode(carrying, decoded));
  EXPECT_EQ(decoded.pixels, expected.pixels);

  const std::filesystem::path bomb = std::filesystem::path(TL_SOURCE_DIR) / "tests" / "render" / "fixtures" /
                                     "image-fuzz" / "ztxt-bomb-gigabytes.png";
  Bitmap refused;
  EXPECT_FALSE(Decode(test::ReadAll(bomb), refused));
  EXPECT_LT(PeakResidentMb(), 200);
}

// Former crashes and hand-made hostile files the decoder's fuzz target keeps: each must end
// cleanly with a usable bitmap or a refusal.
TEST(ImageDecoder, KeptFuzzInputsEndCleanly) {
  const std::filesystem::path folder =
      std::filesystem::path(TL_SOURCE_DIR) / "tests" / "render" / "fixtures" / "image-fuzz";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
    SCOPED_TRACE(entry.path().filename().string());
    Bitmap bitmap;
    if (Decode(test::ReadAll(entry.path()), bitmap)) {
      EXPECT_TRUE(ui::fmx::detail::bitmap_is_usable(bitmap));
    }
  }
}

}  // namespace
