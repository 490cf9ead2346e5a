// Whether the playback library reads a text subtitle file whole. It reads such a file line by
// line and stops at the first line longer than it takes (a 50 MB cue on one line), keeping
// only what came before: the file is then attached and selected, and shows nothing.
#pragma once

#include <cstddef>
#include <string_view>

namespace player::core::subtitle_services {

// VLC 3 refuses a line of 2048 × 100 bytes or more.
inline constexpr size_t kLibraryLineLimitBytes = 2048 * 100;
// How much of a file is looked at: more than any subtitle holds.
inline constexpr size_t kLineScanBytes = 8u << 20;

// False when one of the lines of `bytes` (a file's first kLineScanBytes or fewer) is as long as
// the library refuses or longer; lines end at LF or CR (a file with CR line ends is read with
// LF ones). Pure; any thread.
bool LinesFitTheLibrary(std::string_view bytes);

}  // namespace player::core::subtitle_services
