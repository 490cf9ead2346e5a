/*
 * Checks the text side of the voice mix: gains printed as numbers, the pan chosen for a channel
 * count, and the FFmpeg filter graph joined from both. In a graph a comma separates filters, so
 * the number tests run under a locale that would write one inside a gain. The locale belongs to
 * the whole process, which is why a scoped object switches it and puts it back before the next
 * test.
 */
#include "libvlc-additions/voice_mix_graph.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

#include "libvlc-additions/c_numeric_locale.h"

namespace tolvane::media {
namespace {

// Switches the whole process to the Polish locale, whose decimal separator is a comma.
class PolishLocale {
 public:
  PolishLocale() : ok_(std::setlocale(LC_ALL, "pl_PL.UTF-8") != nullptr) {}
  ~PolishLocale() { std::setlocale(LC_ALL, "C"); }
  // Tests assert this first: setlocale returns null and changes nothing when the locale is not
  // installed, and the number checks would then fail with a misleading message.
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

TEST(VoiceMixGraph, GainsAreWrittenWithADecimalPointInAnyLocale) {
  PolishLocale polish;
  ASSERT_TRUE(polish.ok()) << "pl_PL.UTF-8 missing: run tools/setup.sh";
  char printed[32];
  std::snprintf(printed, sizeof printed, "%.6f", 0.5);
  ASSERT_STREQ(printed, "0,500000") << "the locale should write decimal commas";
  struct Case {
    float gain;
    const char* text;
  };
  // Six decimals are kept and rounded, so 0.0000015 becomes 0.000002 and 1e-7 becomes zero.
  const Case kCases[] = {{0.5f, "0.500000"}, {1.0f, "1.000000"}, {1.4f, "1.400000"}, {0.0000015f, "0.000002"},
                         {1e-7f, "0.000000"}, {123.25f, "123.250000"}};
  for (const auto& c : kCases) EXPECT_EQ(FormatGain(c.gain), c.text) << c.text;
}

TEST(VoiceMixGraph, NumbersReadBackInTheCLocaleScopeOnly) {
  PolishLocale polish;
  ASSERT_TRUE(polish.ok()) << "pl_PL.UTF-8 missing: run tools/setup.sh";
  EXPECT_EQ(std::strtod("0.5", nullptr), 0.0);  // stops at the point
  {
    CNumericLocaleScope c_numbers;
    EXPECT_EQ(std::strtod("0.5", nullptr), 0.5);
  }
  EXPECT_EQ(std::strtod("0,5", nullptr), 0.5);
}

TEST(VoiceMixGraph, LayoutsFollowTheChannelCount) {
  struct Case {
    int channels;
    const char* layout;
    int count;
  };
  const Case kCases[] = {{6, "5.1", 6}, {8, "7.1", 8}, {2, "stereo", 2},
                         {1, "stereo", 2}, {4, "stereo", 2}, {0, "stereo", 2}};
  for (const auto& c : kCases) {
    const VoicePan pan = VoicePanFor(c.channels);
    EXPECT_STREQ(pan.layout, c.layout) << c.channels;
    EXPECT_EQ(pan.channels, c.count) << c.channels;
    // Searching backwards from position 0 can match only at the start of the text, and the bar
    // makes sure the layout name is complete.
    EXPECT_EQ(std::string(pan.pan).rfind(std::string("pan=") + c.layout + "|", 0), 0u)
        << c.channels;
  }
}

TEST(VoiceMixGraph, GraphTextJoinsVoiceAndMovie) {
  std::string graph;
  // The two gains differ so that swapping voice and movie would show in the text.
  ASSERT_TRUE(BuildVoiceMixGraph("0.500000", VoicePanFor(2), "1.000000", false, "fltp", &graph));
  EXPECT_EQ(graph,
            "[voice]volume=0.500000,alimiter=limit=0.89:level=0,aresample=48000,"
            "pan=stereo|c0=1*c0|c1=1*c0[lec];[movie]volume=1.000000,aresample=48000[a0];"
            "[a0][lec]amix=inputs=2:weights=1 1:duration=first:dropout_transition=2:normalize=0,"
            "alimiter=limit=0.80:level=0,aformat=sample_fmts=fltp:sample_rates=48000:"
            "channel_layouts=stereo[aout]");
  ASSERT_TRUE(BuildVoiceMixGraph("1", VoicePanFor(6), "1", true, "fltp", &graph));
  EXPECT_NE(graph.find("level=0,apad=pad_len=1024,aformat="), std::string::npos);
  EXPECT_NE(graph.find("channel_layouts=5.1[aout]"), std::string::npos);
  // A gain text of 2000 characters must make the builder report failure.
  EXPECT_FALSE(BuildVoiceMixGraph(std::string(2000, '1'), VoicePanFor(2), "1", false, "fltp",
                                  &graph));
}

}  // namespace
}  // namespace tolvane::media
