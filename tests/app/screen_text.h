// Text the program draws, told apart by the width of its ink: a line of white text measured on
// the screen against the same text drawn by ImageMagick in the forms' font.
#pragma once

#include <cstdint>
#include <string>

#include "tests/app/tolvane_program.h"

namespace test {

// The width of the pixels brighter than `threshold` in every channel; 0 when none.
int InkWidth(const Screenshot& shot, uint32_t threshold = 200);
// The width of the ink of `text` in the forms' font (DejaVu Sans) at that size.
int RenderedWidth(const std::string& text, double points);
// The runs of ink columns parted by a word's space (at least `gap` columns without ink). The
// threshold is lower than for the width, so that thin strokes of grey text part no word.
int InkWords(const Screenshot& shot, int gap, uint32_t threshold = 120);
// Ink as wide as `text` at that size, within a few pixels (the two renderers kern a little
// differently).
bool InkAsWideAs(const Screenshot& shot, const std::string& text, double points);
// InkAsWideAs, in as many words: two texts of nearly one width still differ.
bool ShowsText(const Screenshot& shot, const std::string& text, double points);

}  // namespace test
