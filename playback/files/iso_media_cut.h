// An MP4 or MOV file cut short: its movie header (moov) whole, its media data (mdat) running
// past the file's end, as a download or a copy that stopped leaves it. The playback library's
// own MP4 reader reads ahead of what it plays and, at the first sample past the end, drops
// every track with what it had read of them: such a film stops a second or more before the
// end of what it holds, and is ended as if it had played to its end. FFmpeg's reader plays
// every sample that is there; the file is opened with it, and its end is told as a damaged
// file's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "playback/files/file_bytes.h"

namespace media_files {

// The most top-level boxes walked (a film has a handful).
inline constexpr size_t kMostIsoBoxes = 64;

// True when the file `read` gives, of `size` bytes, begins as an ISO media file (ftyp, moov,
// free, skip or wide first) and holds a whole moov box before a mdat box that runs past its
// end. Reads the 16-byte head of each top-level box walked. Any thread.
bool IsoMediaIsCutShort(const FileBytesReader& read, uint64_t size);

// IsoMediaIsCutShort over the local file. False for any other file, also an unreadable one.
// Blocks while the disk does.
bool IsoMediaFileIsCutShort(const std::string& pathUtf8);

}  // namespace media_files
