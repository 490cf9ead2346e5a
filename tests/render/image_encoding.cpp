/*
 * Builds PNG and JPEG files in memory from plain RGBA pixels, so that tests know which colours a
 * decoder should return. Ordinary PNG kinds go through libpng's simplified `png_image` interface,
 * the interlaced and 16-bit ones through its row-writing interface, and JPEGs through libjpeg.
 * Chunks and bare headers are assembled byte by byte instead, which lets a caller claim sizes that
 * no encoder was asked to write. Every encoder returns the finished file as a string of bytes.
 */
#include "tests/render/image_encoding.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <jpeglib.h>

namespace test {

// Red grows with x and green with y, so a misplaced or swapped pixel shows up as a wrong colour.
// Dividing by at least 1 keeps one-pixel widths and heights valid. At width 37, x = 18 gives red
// 18 * 255 / 36 = 127 and, when translucent, alpha 255 - 18 * 200 / 36 = 155; alpha ends at 55 on
// the right edge.
RgbaImage GradientImage(uint32_t width, uint32_t height, bool translucent) {
  RgbaImage image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t* p = &image.rgba[(static_cast<size_t>(y) * width + x) * 4];
      p[0] = static_cast<uint8_t>(x * 255 / std::max(width - 1, 1u));
      p[1] = static_cast<uint8_t>(y * 255 / std::max(height - 1, 1u));
      p[2] = 128;
      p[3] = translucent ? static_cast<uint8_t>(255 - x * 200 / std::max(width - 1, 1u)) : 255;
    }
  }
  return image;
}

namespace {

// libpng hands over the output piece by piece; the io pointer is the string registered with
// `png_set_write_fn`.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}
// A null flush callback would make libpng fall back to its own, which treats the io pointer as a
// `FILE*`; here it is a string.
void NoFlush(png_structp) {}

// The full writing interface, for interlacing and 16-bit samples.
std::string WriteWithLibpng(const RgbaImage& image, int colorType, int bitDepth, bool interlace) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // With no error callbacks given, libpng reports an error by jumping back here, where setjmp then
  // returns nonzero.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng could not write the test picture");
  }
  png_set_write_fn(png, &out, AppendBytes, NoFlush);
  png_set_IHDR(png, info, image.width, image.height, bitDepth, colorType,
               interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // PNG stores 16-bit samples high byte first, while the rows below hold them in little-endian
  // memory order.
  if (bitDepth == 16) png_set_swap(png);
  const int channels = colorType == PNG_COLOR_TYPE_RGBA ? 4 : 3;
  const int bytes = bitDepth / 8;
  std::vector<uint8_t> rows(static_cast<size_t>(image.width) * image.height * channels * bytes);
  for (size_t i = 0; i < static_cast<size_t>(image.width) * image.height; ++i) {
    for (int c = 0; c < channels; ++c) {
      const uint8_t v = image.rgba[i * 4 + c];
      if (bytes == 1) {
        rows[i * channels + c] = v;
      } else {
        // Multiplying by 257 repeats the byte, so 128 becomes 0x8080 and 255 becomes 0xFFFF, the
        // full 16-bit range.
        const uint16_t wide = static_cast<uint16_t>(v * 257);
        std::memcpy(&rows[(i * channels + c) * 2], &wide, 2);
      }
    }
  }
  std::vector<png_bytep> pointers(image.height);
  for (uint32_t y = 0; y < image.height; ++y) {
    pointers[y] = rows.data() + static_cast<size_t>(y) * image.width * channels * bytes;
  }
  // Takes the whole picture at once because Adam7 goes over the rows in several passes.
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace

std::string EncodePng(const RgbaImage& image, PngKind kind) {
  if (kind == PngKind::Interlaced) return WriteWithLibpng(image, PNG_COLOR_TYPE_RGBA, 8, true);
  if (kind == PngKind::Rgba16) return WriteWithLibpng(image, PNG_COLOR_TYPE_RGBA, 16, false);
  png_image png;
  // libpng requires the unused fields, its internal `opaque` pointer among them, to be zero.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = image.width;
  png.height = image.height;
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> colormap;
  switch (kind) {
    case PngKind::Rgba:
      png.format = PNG_FORMAT_RGBA;
      pixels = image.rgba;
      break;
    case PngKind::Rgb:
      png.format = PNG_FORMAT_RGB;
      for (size_t i = 0; i < image.rgba.size(); i += 4) {
        pixels.insert(pixels.end(), {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]});
      }
      break;
    case PngKind::Gray:
      png.format = PNG_FORMAT_GRAY;
      for (size_t i = 0; i < image.rgba.size(); i += 4) pixels.push_back(image.rgba[i]);
      break;
    case PngKind::GrayAlpha:
      png.format = PNG_FORMAT_GA;
      for (size_t i = 0; i < image.rgba.size(); i += 4) {
        pixels.insert(pixels.end(), {image.rgba[i], image.rgba[i + 3]});
      }
      break;
    case PngKind::Palette: {
      // Every pixel takes one of four colours of the colour map by its quarter of the width.
      png.format = PNG_FORMAT_RGBA_COLORMAP;
      // Four RGBA entries: red, green, half-transparent blue and clear white. The source's colours
      // are ignored; at width 8, columns 0-1 take entry 0 and columns 6-7 entry 3.
      png.colormap_entries = 4;
      colormap = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 128, 255, 255, 255, 0};
      for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
          pixels.push_back(static_cast<uint8_t>(x * 4 / image.width));
        }
      }
      break;
    }
    default:
      break;
  }
  png_alloc_size_t size = 0;
  // This macro takes `png` and `size` by name and adds the address operators itself. It only
  // measures; the second call writes, and a row stride of 0 means tightly packed rows.
  if (!png_image_write_get_memory_size(png, size, 0, pixels.data(), 0,
                                       colormap.empty() ? nullptr : colormap.data())) {
    throw std::runtime_error("libpng could not size the test picture");
  }
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&png, out.data(), &size, 0, pixels.data(), 0,
                                 colormap.empty() ? nullptr : colormap.data())) {
    throw std::runtime_error("libpng could not write the test picture");
  }
  out.resize(size);
  return out;
}

std::string EncodeJpeg(const RgbaImage& image, JpegKind kind, int quality) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the buffer, and `buffer` and `size` are final only after
  // `jpeg_finish_compress`.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = image.width;
  info.image_height = image.height;
  const bool gray = kind == JpegKind::Gray;
  info.input_components = gray ? 1 : 3;
  info.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on `in_color_space`, so it is set first; quality and progression then
  // adjust them.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  if (kind == JpegKind::Progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  // Three bytes per pixel also leaves room for the single grey sample.
  std::vector<uint8_t> row(static_cast<size_t>(image.width) * 3);
  while (info.next_scanline < info.image_height) {
    const uint8_t* source = &image.rgba[static_cast<size_t>(info.next_scanline) * image.width * 4];
    for (uint32_t x = 0; x < image.width; ++x) {
      if (gray) {
        row[x] = source[x * 4];
      } else {
        std::memcpy(&row[x * 3], &source[x * 4], 3);
      }
    }
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&info, &pointer, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string out(reinterpret_cast<char*>(buffer), size);
  // Destroying the compressor does not release the memory destination's buffer; the caller owns
  // it.
  std::free(buffer);
  return out;
}

// The length counts the data alone, whereas the CRC covers type and data. An empty IEND is
// therefore 12 bytes: a zero length, four letters and the CRC.
std::string PngChunk(const std::string& type, const std::string& data) {
  std::string chunk;
  const auto be32 = [&chunk](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>((v >> shift) & 0xFF);
  };
  be32(static_cast<uint32_t>(data.size()));
  const std::string body = type + data;
  chunk += body;
  be32(static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
  return chunk;
}

std::string PngHeaderOnly(uint32_t width, uint32_t height) {
  std::string ihdr;
  for (const uint32_t v : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) ihdr += static_cast<char>((v >> shift) & 0xFF);
  }
  // The explicit length keeps the zero bytes, which would otherwise end the literal early. With
  // two 4-byte sizes this makes the 13 bytes of an IHDR.
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr);
}

}  // namespace test
