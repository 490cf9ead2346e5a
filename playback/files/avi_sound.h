// The sound tracks of a local AVI file that the playback library's AVI reader cannot seek in.
// That reader counts a FLAC or Vorbis track in blocks of no size, and a seek to any place past
// the track's first chunk divides by that size: the program dies. FFmpeg's reader, which the
// library also holds, seeks in such a file; the file is opened with it instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace media_files {

// The header list (hdrl) is looked for in at most this many bytes from the file's start.
inline constexpr size_t kMaxAviHeaderBytes = size_t{1} << 20;

// True when `data`, the first bytes of a file, is an AVI header (RIFF "AVI ") whose stream
// list names a sound track ("auds") in FLAC or Vorbis as the library reads its format tag:
// 0xF1AC or 0x566F, or the extensible tag 0xFFFE whose sub-format carries one of them. A
// header cut short is judged on the streams it holds whole. Pure; any thread.
bool AviHeaderHasUnseekableSound(const uint8_t* data, size_t size);

// AviHeaderHasUnseekableSound over the file's first bytes, up to kMaxAviHeaderBytes (one read,
// a second one only for a header list longer than 64 KiB). False for any other file, also an
// unreadable one.
bool AviSoundIsUnseekable(const std::string& pathUtf8);

}  // namespace media_files
