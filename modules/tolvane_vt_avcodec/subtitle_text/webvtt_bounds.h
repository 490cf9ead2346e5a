// WebVTT files with a line or a cue longer than the playback core takes. Its WebVTT file reader
// reads the file line by line and stops at the first line longer than its line reader gives
// (200 KiB): every cue from there on is lost, and when no cue before it had text, it is left
// holding one cue without text and no times, past whose end a seek then reads: the program
// dies. A cue many screens long shows nothing anyone could read either. Such a file is read
// with every line, and every cue's text, cut to a bound far beyond any real subtitle, so that
// it opens, seeks and shows as much of the cue as fits. Pure; any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "modules/tolvane_vt_avcodec/subtitle_text/cue_text_bounds.h"

namespace tl::vlc_plugins {

// The bytes a line may hold, its line end not counted, and the bytes a cue's text may hold,
// each of its lines counted with one line end.
inline constexpr size_t kMaxWebVttLineBytes = size_t{16} << 10;
inline constexpr size_t kMaxWebVttCueBytes = kMaxCueTextBytes;

// True when `head`, a file's first bytes, begins as the core's WebVTT reader takes a file:
// "WEBVTT" (after a UTF-8 byte-order mark, if any) alone or followed by a space, a tab or a
// line end.
bool IsWebVttText(std::string_view head);

// The text with every line longer than kMaxWebVttLineBytes cut to it, and the text of every
// cue (the lines after its time line, up to the next blank line) cut to kMaxWebVttCueBytes: the
// line that crosses the bound cut there, those after it left out. A cut falls between two
// UTF-8 characters, never inside one; line ends, the byte-order mark and all else stay.
// nullopt when no line and no cue goes beyond its bound.
std::optional<std::string> WebVttWithinBounds(std::string_view text);

// Follows a text read piece by piece, too large to be cut in memory, for a line longer than
// kMaxWebVttLineBytes (CR bytes not counted).
class WebVttLongLineWatch {
 public:
  // Takes the text's next piece; true once a line beyond the bound has been seen.
  bool Feed(std::string_view piece);

 private:
  size_t lineBytes_ = 0;
  bool seen_ = false;
};

}  // namespace tl::vlc_plugins
