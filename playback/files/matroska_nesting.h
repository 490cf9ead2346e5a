// How deeply the header elements of a local Matroska file nest. The playback library's
// Matroska reader follows nested chapters and tags by recursion and overflows its stack on
// a file that nests them thousands deep; such a file is refused before it is opened.
// Pure reads of the file's bytes; any thread.
#pragma once

#include <cstdint>
#include <string>

#include "playback/files/file_bytes.h"

namespace media_files {

// Deepest nesting of master elements, counted from the Segment, that a file may hold.
inline constexpr int kMaxMatroskaNesting = 48;

// False only for an EBML file whose Segment header elements (those before the first
// Cluster, and the Chapters, Tags and SeekHeads its SeekHeads point to) nest deeper than
// kMaxMatroskaNesting. Any other file, also an unreadable or malformed one, gives true:
// the library's own checks see to those. Reads element headers only, a few hundred at
// most, whatever the file's size. `read` gives the file's bytes, of `size` in all.
bool MatroskaNestingIsReadable(const FileBytesReader& read, uint64_t size);

// MatroskaNestingIsReadable over the local file; true for an unreadable one. Blocks while the disk
// does.
bool MatroskaNestingIsReadable(const std::string& pathUtf8);

}  // namespace media_files
