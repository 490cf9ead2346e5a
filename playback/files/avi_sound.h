// The sound tracks of a local AVI file that the playback library's AVI reader cannot seek in.
// That reader counts a FLAC or Vorbis track in blocks of no size, and a seek to any place past
// the track's first chunk divides by that size: the program dies. FFmpeg's reader, which the
// library also holds, seeks in such a file; the file is opened with it instead.
//
// The library's reader takes the header list (hdrl) wherever it lies among the chunks of the
// file's RIFF form, behind chunks of any size (padding, a JUNK chunk of megabytes), also after
// the media data (movi). So the chunks are walked as that reader walks them, by their sizes,
// each read at its offset: the header of a chunk costs one small read, whatever its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "playback/files/file_bytes.h"

namespace media_files {

// Of the header list, at most this many bytes are read: a header cut there is judged on the
// streams it holds whole.
inline constexpr size_t kMaxAviHeaderBytes = size_t{1} << 20;
// The most chunks of the RIFF form walked on the way to the header list (a film has a handful).
// A file that holds more before its header list is taken as one that may hold such sound.
inline constexpr size_t kMostAviChunks = 1024;

// Where the walk of an AVI file's top-level chunks, by their sizes, came to.
struct AviChunkWalk {
  bool avi = false;           // the file begins as an AVI file (RIFF "AVI ")
  bool tooManyChunks = false;  // more than kMostAviChunks chunks lie before a header list
  bool found = false;          // a header list ("LIST", its size, "hdrl") begins at `headerList`
  uint64_t headerList = 0;
  uint64_t headerListEnd = 0;  // its end as its size tells, whether the file holds it or not
};

// The walk AviHasUnseekableSound takes: reads the 12-byte head of each chunk walked, nothing else.
AviChunkWalk WalkAviChunks(const FileBytesReader& read);

// True when the file `read` gives is an AVI file (RIFF "AVI ") whose header list names a sound
// track ("auds") in FLAC or Vorbis as the library reads its format tag: 0xF1AC or 0x566F, or
// the extensible tag 0xFFFE whose sub-format carries one of them; true too when its header list
// lies behind more than kMostAviChunks chunks. Reads the 12-byte head of each chunk walked and
// at most kMaxAviHeaderBytes of the header list. Any thread.
bool AviHasUnseekableSound(const FileBytesReader& read);

// AviHasUnseekableSound over `data`, a file's bytes from its start (a file cut short). Pure.
bool AviHeaderHasUnseekableSound(const uint8_t* data, size_t size);

// AviHasUnseekableSound over the local file. False for any other file, also an unreadable one.
// Blocks while the disk does.
bool AviSoundIsUnseekable(const std::string& pathUtf8);

}  // namespace media_files
