/*
 * Reads an image file, decodes it, turns its pixels into straight alpha and hands them to the
 * window. Each step that fails throws the same prepared error, so the caller learns the path but
 * not the step.
 */
#include "platform/desktop/application_icon.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "core/utf8_path.h"
#include "form/bitmap.h"
#include "platform/sdl_compat_desktop.h"
#include "render/image_decoder.h"

namespace tl::platform {

namespace {

// The decoder gives premultiplied pixels; window icons take straight alpha.
void Unpremultiply(ui::fmx::detail::Bitmap& bitmap) {
  for (uint32_t y = 0; y < bitmap.height; ++y) {
    // Rows start stride bytes apart, which may be more than width * 4.
    uint8_t* pixel = bitmap.pixels.data() + size_t{y} * bitmap.stride;
    for (uint32_t x = 0; x < bitmap.width; ++x, pixel += 4) {
      const unsigned alpha = pixel[3];
      // Zero would divide by zero, and at 255 both forms are equal.
      if (alpha == 0 || alpha == 255) continue;
      // Adding half of alpha rounds to nearest: a value of 64 at alpha 128 gives (16320 + 64) /
      // 128 = 128.
      for (int c = 0; c < 3; ++c) pixel[c] = static_cast<uint8_t>((pixel[c] * 255u + alpha / 2) / alpha);
    }
  }
}

}  // namespace

void SetMacApplicationIcon(SDL_Window* window, const std::filesystem::path& path) {
  const std::runtime_error failure("Cannot load application icon: " + player_core::PathToUtf8(path));
  std::ifstream file(path, std::ios::binary);
  if (!file) throw failure;
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ui::fmx::detail::Bitmap bitmap;
  if (!tl::skia::decodeImage(bytes.data(), bytes.size(), &bitmap)) throw failure;
  Unpremultiply(bitmap);
  if (!tl::sdlcompat::SetWindowIconBgra(window, bitmap.width, bitmap.height, bitmap.stride,
                                        bitmap.pixels.data())) {
    throw failure;
  }
}

}  // namespace tl::platform
