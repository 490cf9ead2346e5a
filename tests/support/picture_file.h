// What a picture file written by the program shows, read back by ImageMagick.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace test {

// The colour at the picture's centre as 0xRRGGBB; none while the file cannot be decoded (not
// there yet, or still being written).
std::optional<uint32_t> CentrePixelOfPicture(const std::filesystem::path& picture);

}  // namespace test
