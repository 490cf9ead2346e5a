/*
 * Has ImageMagick's convert decode the file in a child process and packs the centre pixel it
 * prints into one number.
 */
#include "tests/support/picture_file.h"

#include <string>

#include "tests/support/process.h"

namespace test {

std::optional<uint32_t> CentrePixelOfPicture(const std::filesystem::path& picture) {
  if (!std::filesystem::exists(picture)) return std::nullopt;
  const ProcessResult read =
      RunProcess({"convert", picture.string(), "-gravity", "center", "-crop", "1x1+0+0", "-depth", "8", "rgb:-"});
  // One RGB pixel at depth 8 is exactly three bytes.
  if (read.exit_code != 0 || read.output.size() != 3) return std::nullopt;
  const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(read.output[i])); };
  // Bytes 0x30, 0x80, 0xC0 become 0x3080C0.
  return byte(0) << 16 | byte(1) << 8 | byte(2);
}

}  // namespace test
