/*
 * Compresses four-byte pixels to a JPEG file through libjpeg, row by row. The writer checks its
 * arguments and owns the file from opening to closing; the encoder borrows it and turns a libjpeg
 * error into false. A file that fails at any step after opening is removed.
 */
#include "playback/video/jpeg_file_writer.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace tl::platform {
namespace {

// libjpeg reports errors by calling error_exit, which must not return: jump back instead
// of letting the default one end the process.
struct ErrorManager {
  // Must stay first: OnError casts the address of this member back to the whole struct.
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void OnError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }

void Silence(j_common_ptr, int) {}

// Plain C data only between setjmp and longjmp: nothing here needs a destructor.
bool Encode(std::FILE* file, const uint8_t* rgbx, int width, int height, size_t stride, int quality) {
  jpeg_compress_struct info;
  ErrorManager errors;
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnError;
  errors.base.emit_message = Silence;
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 4;
  info.in_color_space = JCS_EXT_RGBX;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // jpeg_write_scanlines advances next_scanline, which ends the loop; with a stride of 4096, row
    // 2 starts at byte 8192.
    JSAMPROW row = const_cast<JSAMPROW>(rgbx + stride * info.next_scanline);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

bool WriteJpegFile(const std::string& pathUtf8, const uint8_t* rgbx, int width, int height,
                   size_t stride, int quality) {
  if (pathUtf8.empty() || rgbx == nullptr || width <= 0 || height <= 0 ||
      stride < static_cast<size_t>(width) * 4) {
    return false;
  }
  std::FILE* file = std::fopen(pathUtf8.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = Encode(file, rgbx, width, height, stride, quality);
  // Buffered bytes may meet a full disk only here. The calls stand left of && so that the file is
  // closed even after a failed encode.
  ok = std::fflush(file) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  if (!ok) std::remove(pathUtf8.c_str());
  return ok;
}

}  // namespace tl::platform
