/*
 * Counts the bytes since the last LF or CR and gives up once a line reaches 204800; 204799 still
 * fit.
 */
#include "subtitles/subtitle_line_lengths.h"

namespace player::core::subtitle_services {

bool LinesFitTheLibrary(std::string_view bytes) {
  size_t line = 0;
  for (const char byte : bytes) {
    if (byte == '\n' || byte == '\r') {
      line = 0;
    } else if (++line >= kLibraryLineLimitBytes) {
      return false;
    }
  }
  return true;
}

}  // namespace player::core::subtitle_services
