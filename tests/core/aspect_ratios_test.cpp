/*
 * Checks the cycle of aspect-ratio texts and the number behind each text. NextAspectRatio steps
 * from one text to the next, with null standing for the source ratio at both ends of the cycle,
 * and AspectRatioValue gives 0 for null, "fill" and unknown texts.
 */
#include "core/aspect_ratios.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace player_core {
namespace {

TEST(AspectRatios, RepeatedCallsCycleBackToTheSource) {
  std::vector<std::string> cycle;
  const char* aspect = nullptr;
  // Null is both the start and the end, so the test comes after the first step; the limit of 20
  // ends the loop if null never returns.
  do {
    aspect = NextAspectRatio(aspect);
    cycle.push_back(aspect == nullptr ? "source" : aspect);
  } while (aspect != nullptr && cycle.size() < 20);
  EXPECT_EQ(cycle, (std::vector<std::string>{"16:10", "16:9", "4:3", "185:100", "221:100", "235:100", "239:100", "5:3",
                                              "5:4", "1:1", "fill", "source"}));
}

TEST(AspectRatios, TextsCompareByContent) {
  const std::string copy = "4:3";  // not the table's own pointer
  EXPECT_STREQ(NextAspectRatio(copy.c_str()), "185:100");
  // An unknown text gives null, the same answer as after "fill", the last entry.
  EXPECT_EQ(NextAspectRatio("2:1"), nullptr);
  EXPECT_EQ(NextAspectRatio("fill"), nullptr);
  EXPECT_EQ(NextAspectRatio("16:9 "), nullptr);
}

TEST(AspectRatios, Values) {
  struct Case {
    const char* aspect;
    double value;
  } cases[] = {
      {"16:10", 1.6}, {"16:9", 16.0 / 9.0}, {"4:3", 4.0 / 3.0}, {"185:100", 1.85}, {"221:100", 2.21},
      {"235:100", 2.35}, {"239:100", 2.39}, {"5:3", 5.0 / 3.0}, {"5:4", 1.25}, {"1:1", 1.0},
      {"fill", 0.0}, {nullptr, 0.0}, {"2:1", 0.0}, {"16:9x", 0.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(AspectRatioValue(c.aspect), c.value) << (c.aspect ? c.aspect : "null");
}

}  // namespace
}  // namespace player_core
