// Text subtitle files with old Mac line ends (CR alone). The playback core's text readers end
// a line at LF only, so its subtitle readers see such a file as one line and refuse it; the
// core then hands the file to FFmpeg's reader, whose clock for a track it cannot decode
// upsets the film's (the core flushes the film's decoders: a broken picture until the next
// key frame). Read with LF in place of CR, the file is an ordinary one. Pure; any thread.
#pragma once

#include <cstddef>
#include <string_view>

namespace tl::vlc_plugins {

// True for a path or URL that names a text subtitle file (.srt, .vtt, .sub, .txt, .ass, .ssa,
// any letter case).
bool IsTextSubtitleName(std::string_view name);

// True when the first line end in `head` is a CR that no LF follows; false for LF or CR LF
// line ends, and for a head without a known line end (a CR last in it).
bool EndsLinesWithCrAlone(std::string_view head);

// Every CR becomes LF, in place: the length stays, so offsets and sizes stay the file's.
void CrToLf(char* data, size_t size);

}  // namespace tl::vlc_plugins
