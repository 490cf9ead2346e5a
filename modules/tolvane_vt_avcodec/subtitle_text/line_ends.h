// Text subtitle files with old Mac line ends (CR alone). The playback core's text readers end
// a line at LF only, so its subtitle readers see such a file as one line and refuse it; the
// core then hands the file to FFmpeg's reader, whose clock for a track it cannot decode
// upsets the film's (the core flushes the film's decoders: a broken picture until the next
// key frame). Read with LF in place of CR, the file is an ordinary one.
//
// Line ends are characters of the file's encoding, not bytes: in UTF-16 a CR is the unit
// 0x000D, and a byte 0x0D may be half of another character (U+010D, "č", is 0D 01 in
// little-endian order). The core reads UTF-16 only with its byte-order mark, so the mark
// tells the encoding. Pure; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tl::vlc_plugins {

// How a file's characters are laid out: one byte each for line ends (UTF-8 and the one-byte
// code pages), UTF-16 in either byte order, or something else left alone (a UTF-32 mark).
enum class LineEncoding { kBytes, kUtf16Le, kUtf16Be, kOther };

// True for a path or URL that names a text subtitle file (.srt, .vtt, .sub, .txt, .ass, .ssa,
// any letter case).
bool IsTextSubtitleName(std::string_view name);

// The encoding that the byte-order mark at the start of `head` names; kBytes without one.
LineEncoding LineEncodingOf(std::string_view head);

// True when the first line end in `head`, the file's first bytes, is a CR character that no
// LF character follows; false for LF or CR LF line ends, for a head without a known line end
// (a CR last in it) and for kOther.
bool EndsLinesWithCrAlone(std::string_view head, LineEncoding encoding);

// The bytes just outside a piece of the file: -1 where there is none (its start or end).
struct Around {
  int before = -1;
  int after = -1;
};

// Every CR character in the piece of the file that starts at byte `offset` becomes LF, in
// place: the length stays, so offsets and sizes stay the file's. A UTF-16 character the piece
// cuts in two is told by the byte `around` it.
void CrToLf(LineEncoding encoding, uint64_t offset, char* data, size_t size, Around around);

}  // namespace tl::vlc_plugins
