/*
 * Judges whether a screenshot shows a given line of text without reading any letters. The span of
 * its bright columns is compared with the width ImageMagick reports for the same text, and runs of
 * bright columns are counted as words. Both measures look at the whole shot, so anything else
 * bright in it counts as ink too.
 */
#include "tests/app/screen_text.h"

#include <algorithm>
#include <cstdlib>

#include "tests/support/process.h"

namespace test {
namespace {

bool Inked(uint32_t rgb, uint32_t threshold) {
  return (rgb >> 16 & 0xFF) > threshold && (rgb >> 8 & 0xFF) > threshold && (rgb & 0xFF) > threshold;
}

}  // namespace

int InkWidth(const Screenshot& shot, uint32_t threshold) {
  // Both start outside the picture, so right stays -1 when nothing is inked. Ink in columns 3 to 7
  // gives 7 - 3 + 1 = 5.
  int left = shot.width, right = -1;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (Inked(shot.at(x, y), threshold)) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
  return right < 0 ? 0 : right - left + 1;
}

int RenderedWidth(const std::string& text, double points) {
  const auto out = RunProcess({"convert", "-font", "DejaVu-Sans", "-pointsize", std::to_string(points),
                               "label:" + text, "-trim", "-format", "%w", "info:"});
  // Output that starts with no number gives 0.
  return std::atoi(out.output.c_str());
}

int InkWords(const Screenshot& shot, int gap, uint32_t threshold) {
  int words = 0;
  // Starting with a full gap lets ink in the very first column open a word.
  int blank = gap;  // columns without ink since the last inked one
  for (int x = 0; x < shot.width; ++x) {
    bool inked = false;
    for (int y = 0; y < shot.height && !inked; ++y) inked = Inked(shot.at(x, y), threshold);
    if (!inked) {
      ++blank;
      continue;
    }
    if (blank >= gap) ++words;
    blank = 0;
  }
  return words;
}

bool InkAsWideAs(const Screenshot& shot, const std::string& text, double points) {
  const int expected = RenderedWidth(text, points);
  // The slack grows with the text: an expected 100 allows 2 + 4 = 6 pixels either way.
  return std::abs(InkWidth(shot) - expected) <= 2 + expected / 25;
}

bool ShowsText(const Screenshot& shot, const std::string& text, double points) {
  const int words = static_cast<int>(std::count(text.begin(), text.end(), ' ')) + 1;
  // A space is about a third of the size wide; no gap inside a word is that wide.
  return InkAsWideAs(shot, text, points) && InkWords(shot, static_cast<int>(points / 3)) == words;
}

}  // namespace test
