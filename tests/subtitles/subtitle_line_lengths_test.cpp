/*
 * Checks that LinesFitTheLibrary accepts a text only when every line is shorter than
 * kLibraryLineLimitBytes. The rows place a line on either side of the limit, after good cues, and
 * between different line endings.
 */
#include "subtitles/subtitle_line_lengths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using player::core::subtitle_services::kLibraryLineLimitBytes;
using player::core::subtitle_services::LinesFitTheLibrary;

constexpr char kCue[] = "1\r\n00:00:01,000 --> 00:00:02,000\r\n";

TEST(SubtitleLineLengths, AFileWithALineTheLibraryGivesUpOnIsToldApart) {
  // Line endings do not count: limit - 1 bytes plus CR LF fit, and one more byte does not. Bare
  // CRs must end lines too, or the joined lines would pass the limit.
  const std::string longest(kLibraryLineLimitBytes - 1, 'a');
  const std::string tooLong(kLibraryLineLimitBytes, 'a');
  const struct {
    const char* what;
    std::string text;
    bool fits;
  } cases[] = {
      {"cues of short lines", std::string(kCue) + "Dzie\xC5\x84 dobry\r\n\r\n2\r\n00:00:03,000 --> 00:00:04,000\r\nB\r\n",
       true},
      {"the longest line it reads", kCue + longest + "\r\n", true},
      {"a line one byte longer", kCue + tooLong + "\r\n", false},
      {"a whole file on one line", std::string(kCue) + std::string(3 * kLibraryLineLimitBytes, 'a'), false},
      {"a long line after good cues", std::string(kCue) + "A\r\n\r\n" + kCue + tooLong, false},
      {"lines ended by CR alone", std::string(kCue) + std::string(3, 'a') + "\r" + longest + "\r" + longest + "\r",
       true},
      {"an empty file", "", true},
  };
  for (const auto& c : cases) EXPECT_EQ(LinesFitTheLibrary(c.text), c.fits) << c.what;
}

}  // namespace
