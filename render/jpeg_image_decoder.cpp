#include "render/jpeg_image_decoder.h"

// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>

#include "render/image_decoder.h"

namespace tl::skia::detail {
namespace {

// A progressive picture may hold thousands of tiny scans that each cost a pass over the whole
// image; real pictures use a dozen.
constexpr int kMaxScans = 500;
// Memory libjpeg may use for its own buffers (the coefficients of a progressive picture).
constexpr long kMaxLibraryMemory = 512L << 20;

// Everything the error handlers reach lives here, in memory the jump does not touch, so no
// object with a destructor is skipped and no local changes value across the jump.
struct Decoder {
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  jpeg_progress_mgr progress;
  std::jmp_buf failed;
  bool truncated;
};

[[noreturn]] void onError(j_common_ptr info) {
  auto* decoder = static_cast<Decoder*>(info->client_data);
  std::longjmp(decoder->failed, 1);
}

void onMessage(j_common_ptr info, int level) {
  // Warnings are not printed. A missing end of data (libjpeg then pads with grey) is an
  // incomplete picture, which counts as a failure.
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) {
    static_cast<Decoder*>(info->client_data)->truncated = true;
  }
}

void onProgress(j_common_ptr info) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number > kMaxScans) onError(info);
}

bool decodeWith(Decoder* decoder, const uint8_t* data, size_t size,
                ui::fmx::detail::Bitmap& out) {
  jpeg_decompress_struct* info = &decoder->info;
  if (setjmp(decoder->failed) != 0) return false;
  jpeg_create_decompress(info);
  info->client_data = decoder;
  info->progress = &decoder->progress;
  info->mem->max_memory_to_use = kMaxLibraryMemory;
  jpeg_mem_src(info, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK) return false;
  info->out_color_space = JCS_EXT_BGRA;
  if (!allocateDecodedPixels(info->image_width, info->image_height, out.pixels)) return false;
  jpeg_start_decompress(info);
  if (info->output_width != info->image_width || info->output_height != info->image_height ||
      info->output_components != 4) {
    return false;
  }
  const size_t stride = static_cast<size_t>(info->output_width) * 4;
  while (info->output_scanline < info->output_height) {
    JSAMPROW row = out.pixels.data() + stride * info->output_scanline;
    if (jpeg_read_scanlines(info, &row, 1) != 1) return false;
  }
  if (decoder->truncated) return false;
  jpeg_finish_decompress(info);
  if (decoder->truncated) return false;
  out.width = info->output_width;
  out.height = info->output_height;
  out.stride = static_cast<uint32_t>(stride);
  return true;
}

}  // namespace

bool looksLikeJpeg(const uint8_t* data, size_t size) {
  return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool decodeJpeg(const uint8_t* data, size_t size, ui::fmx::detail::Bitmap& out) {
  Decoder decoder;
  std::memset(&decoder, 0, sizeof decoder);
  decoder.info.err = jpeg_std_error(&decoder.errors);
  decoder.errors.error_exit = onError;
  decoder.errors.emit_message = onMessage;
  decoder.progress.progress_monitor = onProgress;
  const bool ok = decodeWith(&decoder, data, size, out);
  jpeg_destroy_decompress(&decoder.info);
  if (!ok) out.pixels.clear();
  return ok;
}

}  // namespace tl::skia::detail
