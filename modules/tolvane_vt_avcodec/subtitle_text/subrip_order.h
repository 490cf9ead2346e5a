// SubRip files whose cues are not in time order. The playback core's reader hands cues over in
// file order as the film's time reaches each: a cue placed after a later one is handed over
// when its time has passed and never shows. Put in order of their start times, every cue
// shows. Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tl::vlc_plugins {

// True for a path or URL that names a SubRip file (".srt", any letter case).
bool IsSubRipName(std::string_view name);

// The text with its cues (blocks parted by blank lines, each timed by the first line that holds
// "-->") in order of their start times, cues of the same start in file order; the file's own
// line ends and a UTF-8 byte-order mark kept. Lines before the first timed cue stay first, and
// a block without a time line goes with the cue before it. nullopt when the cues are in order
// already, or the text holds fewer than two timed cues.
std::optional<std::string> SubRipInTimeOrder(std::string_view text);

}  // namespace tl::vlc_plugins
