// SubRip text as the subtitle extraction writes it: cleaned cue text and CR LF cues.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace tolvane::media {

// Text of an ASS event: the event fields before the text are skipped (9 after a
// "Dialogue:" prefix, else 8), override tags "{...}" dropped, drawing commands (the text
// while a "\p<n>" tag with n > 0 is in force) dropped, "\N" and "\n" become a line
// feed, "\h" a blank, carriage returns dropped, then blanks, tabs and line feeds trimmed.
std::string CleanAssEventText(std::string_view event);

// Plain subtitle text: carriage returns dropped, blanks, tabs and line feeds trimmed.
std::string CleanPlainSubtitleText(std::string_view text);

// "HH:MM:SS,mmm"; hours take more digits when needed. ms must not be negative.
std::string FormatSubRipTime(int64_t ms);

// One cue: number, times, the text with every line feed written as CR LF, a blank line.
std::string FormatSubRipCue(int number, int64_t start_ms, int64_t end_ms,
                            std::string_view text);

// Appends the cues of one decoded subtitle to *cues, one per rectangle with text, all with
// the subtitle's times; *cue_number counts the cues written so far. The time is the
// subtitle's own pts, else the packet's pts or dts in time_base: AVERROR_INVALIDDATA when
// none is set. The end comes from the end display time, or from the packet's duration
// when that display time is not after the start.
int AppendSubRipCues(const AVSubtitle& subtitle, const AVPacket& packet, AVRational time_base,
                     int* cue_number, std::string* cues);

}  // namespace tolvane::media
