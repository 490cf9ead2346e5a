/*
 * Steps through a fixed cycle of ratio texts and turns a text into its number; both lookups share
 * one table through Find.
 */
#include "core/aspect_ratios.h"

#include <iterator>
#include <string_view>

namespace player_core {
namespace {

struct AspectEntry {
  const char* text;
  double value;
};

// The row order is the cycle order.
constexpr AspectEntry kAspects[] = {
    {"16:10", 1.6},      {"16:9", 16.0 / 9.0}, {"4:3", 4.0 / 3.0}, {"185:100", 1.85},
    {"221:100", 2.21},   {"235:100", 2.35},    {"239:100", 2.39},  {"5:3", 5.0 / 3.0},
    {"5:4", 1.25},       {"1:1", 1.0},         {"fill", 0.0},
};

// Index of the entry with the same text, or -1.
int Find(const char* text) {
  // Building a string_view from null is undefined, so null leaves before the comparison.
  if (text == nullptr) return -1;
  for (int i = 0; i < static_cast<int>(std::size(kAspects)); ++i) {
    if (std::string_view(kAspects[i].text) == text) return i;
  }
  return -1;
}

}  // namespace

const char* NextAspectRatio(const char* current) {
  if (current == nullptr) return kAspects[0].text;
  const int index = Find(current);
  // "fill" has index 10 of 11 rows, and 10 + 1 >= 11 ends the cycle.
  if (index < 0 || index + 1 >= static_cast<int>(std::size(kAspects))) return nullptr;
  return kAspects[index + 1].text;
}

double AspectRatioValue(const char* aspect) {
  const int index = Find(aspect);
  return index < 0 ? 0.0 : kAspects[index].value;
}

}  // namespace player_core
