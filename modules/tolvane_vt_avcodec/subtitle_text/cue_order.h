// Text subtitle files whose cues are not in time order: SubRip, WebVTT, MicroDVD and MPL2. The
// playback core's readers hand cues over in file order as the film's time reaches each: a cue
// placed after a later one is handed over when its time has passed and never shows, and a file
// in reverse order shows nothing at all. Put in order of their start times, every cue shows.
// Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tl::vlc_plugins {

enum class CueFormat {
  kNone,
  kSubRip,    // blocks parted by blank lines, each timed by its line with "-->"
  kWebVtt,    // the same, after the "WEBVTT" header
  kMicroDvd,  // one cue a line: "{start}{end}text", in frames
  kMpl2,      // one cue a line: "[start][end]text", in tenths of a second
};

// True for a path or URL that names a SubRip file (".srt", any letter case).
bool IsSubRipName(std::string_view name);

// The format of a text subtitle file by its name and its first bytes: SubRip for a ".srt"
// name; else WebVTT by its header, MicroDVD or MPL2 by the times its first cue line begins
// with; kNone for anything else.
CueFormat CueFormatOf(std::string_view name, std::string_view head);

// The text with its cues in order of their start times, cues of the same start in file order;
// the file's own line ends and a UTF-8 byte-order mark kept. Lines before the first timed cue
// stay first, and a block or line without a time goes with the cue before it. nullopt when the
// cues are in order already, or the text holds fewer than two timed cues.
std::optional<std::string> CuesInTimeOrder(std::string_view text, CueFormat format);

}  // namespace tl::vlc_plugins
