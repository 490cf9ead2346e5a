// Writes 8-bit RGB pictures as baseline JPEG files (libjpeg-turbo).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tl::platform {

// The quality our snapshots use (libjpeg's scale, 1..100).
inline constexpr int kSnapshotJpegQuality = 90;

// `rgbx`: rows of width x 4 bytes (R, G, B, unused), `stride` bytes apart. Creates or
// replaces the file at the UTF-8 path. False, with no file left behind, when the path
// cannot be opened, the size is not positive or the encoder or the disk fails.
bool WriteJpegFile(const std::string& pathUtf8, const uint8_t* rgbx, int width, int height,
                   size_t stride, int quality);

}  // namespace tl::platform
