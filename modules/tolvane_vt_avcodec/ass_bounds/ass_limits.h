// The bounds an ASS/SSA script is held to before libass renders it. libass sets no limit on
// sizes, and what it draws for one moment is held in memory all at once: a glyph many
// pictures tall, a scale of 10000 %, a drawing a hundred pictures wide or thousands of
// events at one time took gigabytes and went on climbing. Every bound is far beyond what a
// script made for watching uses, so such scripts reach libass unchanged.
//
// Sizes are in the script's own units, relative to its play resolution, so that a script
// for 288 lines and one for 1080 are bounded alike. An area is counted in squares of the
// play height (a 16:9 picture is 1.78 of them).
#pragma once

#include <cstddef>
#include <cstdint>

namespace tl::vlc_plugins::ass {

// Play resolution read beyond this (either way) is written back as it.
inline constexpr int64_t kMaxPlayRes = 16384;
// Layout resolution, which scales blur and unscaled borders by picture height / it, is held
// within these.
inline constexpr int64_t kMinLayoutRes = 240;
inline constexpr int64_t kMaxLayoutRes = 16384;

// A glyph at its scale is at most one play height tall and one play width (or height, the
// larger) wide.
inline constexpr double kMaxGlyphHeights = 1.0;
// Outline and shadow: an eighth of the play height, at most 64 units, where borders scale
// with the script; 32 picture pixels where they do not.
inline constexpr double kMaxBorderHeights = 1.0 / 8;
inline constexpr double kMaxScaledBorder = 64;
inline constexpr double kMaxUnscaledBorder = 32;
// Letter spacing: an eighth of the play width (or height, the larger).
inline constexpr double kMaxSpacingWidths = 1.0 / 8;
// Blur radius (\blur) in picture pixels, and edge blur passes (\be).
inline constexpr double kMaxBlur = 20;
inline constexpr double kMaxEdgeBlur = 20;
// Shearing (\fax, \fay).
inline constexpr double kMaxShear = 4;
// Drawing and clip coordinates: within two play widths (or heights, the larger) of the
// origin, at the drawing's own scale; drawing scales (\p, a clip's first argument) 1..16.
inline constexpr double kMaxDrawingExtents = 2;
inline constexpr int64_t kMaxDrawingScale = 16;

// One event: its text, its explicit line breaks, its glyphs and the area its lines cover.
// An event beyond any of them is not handed over.
inline constexpr size_t kMaxEventBytes = size_t{256} << 10;
inline constexpr size_t kMaxLineBreaks = 1024;
inline constexpr size_t kMaxEventGlyphs = 8192;
inline constexpr double kMaxEventArea = 16;
// All the events shown at one moment.
inline constexpr size_t kMaxActiveEvents = 4096;
inline constexpr size_t kMaxActiveGlyphs = 65536;
inline constexpr double kMaxActiveArea = 64;
// All the events handed over, and the bytes of their texts.
inline constexpr size_t kMaxEvents = 500000;
inline constexpr size_t kMaxEventTextBytes = size_t{64} << 20;

// The script header: its styles, and the embedded fonts libass decodes.
inline constexpr size_t kMaxStyles = 4096;
inline constexpr size_t kMaxFontBytes = size_t{32} << 20;

}  // namespace tl::vlc_plugins::ass
