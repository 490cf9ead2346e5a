/*
 * Runs the three audio tools of the C interface on generated files whose amplitude is known, so
 * the expected decibels can be worked out by hand. A test makes its file, calls one tool, and
 * checks the return code, the outputs and in some cases the progress gathered by ToolCallbacks.
 * Outputs are filled beforehand with values the tool should not produce, which shows what a call
 * wrote. After a failure the tools differ: the level tool leaves its output alone, the info tool
 * writes zeros, and the profile tool sets the count to zero but may leave blocks behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/error.h>
}

#include "libvlc-additions/tolvane_media_tools.h"
#include "tests/libvlc-additions/media_tool_fixtures.h"
#include "tests/support/generated_media.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test::ToolCallbacks;

// Amplitude 0.1 (-20 dBFS) 1 kHz on both channels: by the channel-summed definition
// 10*log10(2 * 0.1^2 / 2) = -20 dB.
fs::path SineMinus20Dbfs(double seconds) {
  return test::EvalWav("sine_m20.wav", "0.1*sin(2*PI*1000*t)|0.1*sin(2*PI*1000*t)", "stereo",
                       seconds);
}

// The empty check must come first, because front and back of an empty vector are undefined.
// Repeated values are allowed.
bool IsNonDecreasingFrom0To100(const std::vector<int>& p) {
  return !p.empty() && p.front() == 0 && p.back() == 100 && std::is_sorted(p.begin(), p.end());
}

TEST(AudioLevelTool, SineAtMinus20DbfsMeasuresMinus20InEveryMode) {
  const auto sine = SineMinus20Dbfs(5);
  struct Case {
    int window_ms, period_ms, max_loud_blocks;
  };
  // The tone is steady, so whichever parts of the file are measured, both outputs must come to -20
  // dB. That lets one pair of expectations serve whole-file, windowed and early-stop calls.
  const Case kCases[] = {{0, 0, 0}, {1000, 0, 0}, {1000, 2000, 0}, {400, 1000, 0}, {0, 0, 3}};
  for (const auto& c : kCases) {
    ToolCallbacks cb;
    float out[2] = {0, 0};
    ASSERT_EQ(libvlc_tolvane_analyze_audio_level(sine.c_str(), c.window_ms, c.period_ms,
                                                 c.max_loud_blocks, out, ToolCallbacks::Progress,
                                                 &cb),
              0)
        << c.window_ms << "/" << c.period_ms;
    EXPECT_NEAR(out[0], -20.0, 0.1) << c.window_ms << "/" << c.period_ms;
    EXPECT_NEAR(out[1], -20.0, 0.1) << c.window_ms << "/" << c.period_ms;
    EXPECT_TRUE(IsNonDecreasingFrom0To100(cb.progress)) << c.window_ms << "/" << c.period_ms;
  }
}

TEST(AudioLevelTool, AnMp3WithJunkBeforeItsAudioIsMeasuredLikeThePlayerPlaysIt) {
  // 100 KB of noise in front of the frames: the demuxer hands some of it over as packets
  // the decoder refuses; those are skipped, as a player skips them.
  const auto mp3 = test::GeneratedMedia(
      "sine_m20.mp3", {"-f", "lavfi", "-i", "sine=f=1000:d=3", "-af", "volume=0.2", "-c:a", "libmp3lame"});
  std::string bytes(100000, '\0');
  // The fixed seed gives the same noise on every run, so a failure can be repeated.
  std::mt19937 noise(20240611);
  for (char& b : bytes) b = static_cast<char>(noise() & 0xFF);
  std::ifstream in(mp3, std::ios::binary);
  bytes += std::string(std::istreambuf_iterator<char>(in), {});
  test::TempDir dir;
  const auto junk = dir.Write("junk.mp3", bytes);
  float clean[2] = {0, 0};
  float junky[2] = {0, 0};
  ASSERT_EQ(libvlc_tolvane_analyze_audio_level(mp3.c_str(), 0, 0, 0, clean, nullptr, nullptr), 0);
  ASSERT_EQ(libvlc_tolvane_analyze_audio_level(junk.c_str(), 0, 0, 0, junky, nullptr, nullptr), 0);
  // The clean file is the reference, not a computed level, since encoding may shift the level a
  // little. Half a decibel also leaves room for frames lost next to the noise.
  EXPECT_NEAR(junky[0], clean[0], 0.5);
  EXPECT_NEAR(junky[1], clean[1], 0.5);
}

TEST(AudioLevelTool, ChannelsCountByTheirRole) {
  struct Case {
    const char* name;
    const char* expressions;
    int result;
    double level_db;
  };
  // One channel at amplitude 0.1 has a mean square of 0.1^2 / 2 = 0.005, or -23.01 dB. A back
  // channel is weighted by 1.41, which gives 0.00705, or -21.52 dB. The low-frequency channel has
  // no weight at all.
  const Case kCases[] = {
      {"front left", "S|0|0|0|0|0", 0, 10 * std::log10(0.005)},
      {"centre", "0|0|S|0|0|0", 0, 10 * std::log10(0.005)},
      {"back left", "0|0|0|0|S|0", 0, 10 * std::log10(1.41 * 0.005)},
      // Only the low-frequency channel is loud: every block is silent by weight.
      {"low frequency", "0|0|0|S|0|0", AVERROR_INVALIDDATA, 0},
  };
  for (const auto& c : kCases) {
    std::string expressions = c.expressions;
    // Puts the tone in place of each S. The loop ends because the inserted text has no capital S
    // of its own.
    for (size_t at; (at = expressions.find('S')) != std::string::npos;) {
      expressions.replace(at, 1, "0.1*sin(2*PI*1000*t)");
    }
    const auto file = test::EvalWav("surround.wav", expressions, "5.1", 2);
    float out[2] = {1, 1};
    EXPECT_EQ(libvlc_tolvane_analyze_audio_level(file.c_str(), 0, 0, 0, out, nullptr, nullptr),
              c.result)
        << c.name;
    if (c.result == 0) {
      EXPECT_NEAR(out[0], c.level_db, 0.05) << c.name;
      // The second output is the peak. It stays at -20 dB for each role, as the channel weights
      // apply only to the level.
      EXPECT_NEAR(out[1], -20.0, 0.05) << c.name;
    } else {
      // The output still holds its starting value, so a failed call wrote nothing there.
      EXPECT_EQ(out[0], 1.0f) << c.name;
    }
  }
}

TEST(AudioLevelTool, SilenceIsInvalidDataNotMinus70) {
  const auto silence = test::GeneratedMedia(
      "silence.wav", {"-f", "lavfi", "-i", "anullsrc=r=48000:cl=stereo", "-t", "3"});
  // This file is not empty: 10*log10(0.0001^2 / 2) is about -83 dB. It is too faint for any block
  // to count, so it must end like true silence.
  const auto quiet = test::EvalWav("quiet.wav", "0.0001*sin(2*PI*1000*t)", "mono", 3);
  for (const auto& file : {silence, quiet}) {
    float out[2] = {1, 1};
    EXPECT_EQ(libvlc_tolvane_analyze_audio_level(file.c_str(), 0, 0, 0, out, nullptr, nullptr),
              AVERROR_INVALIDDATA)
        << file;
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 1.0f);
  }
}

TEST(AudioLevelTool, BadArgumentsAreRefused) {
  const auto sine = SineMinus20Dbfs(5);
  float out[2];
  struct Case {
    const char* path;
    int window_ms, period_ms, max_loud_blocks;
    float* out;
  };
  // A period needs a window above zero and no longer than itself, so 0 of 1000 and 1001 of 1000
  // are refused. A window without a period is valid, as the first test shows. Negative numbers and
  // null pointers are refused too.
  const Case kCases[] = {
      {sine.c_str(), 0, 1000, 0, out}, {sine.c_str(), 1001, 1000, 0, out},
      {sine.c_str(), -1, 0, 0, out},   {sine.c_str(), 0, -1, 0, out},
      {sine.c_str(), 0, 0, -1, out},   {sine.c_str(), 0, 0, 0, nullptr},
      {nullptr, 0, 0, 0, out},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(libvlc_tolvane_analyze_audio_level(c.path, c.window_ms, c.period_ms,
                                                 c.max_loud_blocks, c.out, nullptr, nullptr),
              AVERROR(EINVAL))
        << c.window_ms << "/" << c.period_ms << "/" << c.max_loud_blocks;
  }
}

TEST(AudioLevelTool, EnoughLoudBlocksEndTheReadEarly) {
  const auto sine = SineMinus20Dbfs(30);
  ToolCallbacks early;
  float out[2] = {0, 0};
  ASSERT_EQ(libvlc_tolvane_analyze_audio_level(sine.c_str(), 0, 0, 12, out,
                                               ToolCallbacks::Progress, &early),
            0);
  EXPECT_NEAR(out[0], -20.0, 0.1);
  // 12 blocks of 400 ms are 4.8 s of the 30: the read ended near 16 %.
  ASSERT_GE(early.progress.size(), 2u);
  // The last report is 100 even when the read stops early. The one before it therefore shows how
  // far the read got: 4.8 s of 30 s is 16 %.
  EXPECT_EQ(early.progress.back(), 100);
  EXPECT_LE(early.progress[early.progress.size() - 2], 17);
  EXPECT_GE(early.progress[early.progress.size() - 2], 15);
}

TEST(AudioLevelTool, WindowsMeasureOnlyTheStartOfEachPeriod) {
  // Loud (-20 dB) in the first half of every second, quiet (-40 dB) in the second.
  const auto file = test::EvalWav(
      "halves.wav",
      "if(lt(mod(t\\,1)\\,0.5)\\,0.1\\,0.01)*sin(2*PI*1000*t)|"
      "if(lt(mod(t\\,1)\\,0.5)\\,0.1\\,0.01)*sin(2*PI*1000*t)",
      "stereo", 10);
  float windowed[2] = {0, 0};
  // Windows of 400 ms at the start of each second lie wholly inside the loud 500 ms, so the quiet
  // half must not lower the result.
  ASSERT_EQ(libvlc_tolvane_analyze_audio_level(file.c_str(), 400, 1000, 0, windowed, nullptr,
                                               nullptr),
            0);
  EXPECT_NEAR(windowed[0], -20.0, 0.2);
  float late[2] = {0, 0};
  // Windows of 900 ms hold the loud half, the quiet one and a partial block that is lost.
  ASSERT_EQ(libvlc_tolvane_analyze_audio_level(file.c_str(), 900, 1000, 0, late, nullptr, nullptr),
            0);
  // The second block, 400 to 800 ms, has 100 ms loud and 300 ms quiet, about -25.9 dB by itself,
  // and pulls the level down. The peak below stays at -20 dB.
  EXPECT_LT(late[0], -20.5);
  EXPECT_NEAR(late[1], -20.0, 0.1);
}

TEST(AudioProfileTool, OneSecondInBlocksOf400Ms) {
  const auto sine = SineMinus20Dbfs(5);
  libvlc_tolvane_audio_profile_block blocks[8] = {};
  int count = -1;
  ToolCallbacks cb;
  ASSERT_EQ(libvlc_tolvane_analyze_audio_profile_segment(sine.c_str(), 0, 0, 1000000, 400000,
                                                         blocks, 8, &count,
                                                         ToolCallbacks::Progress, &cb),
            0);
  // One second holds two and a half blocks of 400 ms. The short last block, from 800 ms to the
  // end, is kept here, while the level tool drops a partial one.
  ASSERT_EQ(count, 3);
  const int64_t kStarts[] = {0, 400000, 800000};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(blocks[i].startUs, kStarts[i]) << i;
    EXPECT_NEAR(blocks[i].levelDb, -20.0, 0.1) << i;
    EXPECT_NEAR(blocks[i].peakDb, -20.0, 0.1) << i;
  }
  EXPECT_TRUE(IsNonDecreasingFrom0To100(cb.progress));
}

TEST(AudioProfileTool, RangeInsideTheFileStartsAtItsStart) {
  // The commas are escaped because a bare comma would separate two filters in a filter
  // description.
  const char* kStep = "if(lt(t\\,3)\\,0.1\\,0.01)*sin(2*PI*1000*t)";
  const auto wav = test::EvalWav("step.wav", kStep, "mono", 6);
  const auto flac = test::GeneratedMedia(
      "step.mka", {"-f", "lavfi", "-i", std::string("aevalsrc=") + kStep + ":s=48000:d=6", "-c:a",
                   "flac"});
  // Both a plain WAV and FLAC inside Matroska are read from the middle, so the start must be exact
  // whichever way the container is positioned.
  for (const auto& file : {wav, flac}) {
    libvlc_tolvane_audio_profile_block blocks[8] = {};
    int count = 0;
    ASSERT_EQ(libvlc_tolvane_analyze_audio_profile_segment(file.c_str(), 0, 2500000, 3700000,
                                                           400000, blocks, 8, &count, nullptr,
                                                           nullptr),
              0)
        << file;
    ASSERT_EQ(count, 3) << file;
    // Block starts are times in the file, not offsets from the start of the range.
    EXPECT_EQ(blocks[0].startUs, 2500000) << file;
    EXPECT_EQ(blocks[1].startUs, 2900000) << file;
    EXPECT_EQ(blocks[2].startUs, 3300000) << file;
    // Mono 0.1 amplitude: 10*log10(0.005).
    EXPECT_NEAR(blocks[0].levelDb, -23.01, 0.1) << file;
    // This block runs from 2.9 to 3.3 s, across the drop at 3 s. A quarter is loud, which gives
    // about -28.9 dB, so it must lie between the two steady levels.
    EXPECT_LT(blocks[1].levelDb, -23.5) << file;
    EXPECT_GT(blocks[1].levelDb, -43.0) << file;
    EXPECT_NEAR(blocks[2].levelDb, -43.01, 0.1) << file;
    EXPECT_NEAR(blocks[2].peakDb, -40.0, 0.1) << file;
  }
}

TEST(AudioProfileTool, TooManyBlocksForTheCapacityLeavesTheCountAtZero) {
  const auto sine = SineMinus20Dbfs(5);
  libvlc_tolvane_audio_profile_block blocks[2] = {};
  // Starts at a value other than zero, so the check below proves that the call reset it.
  int count = 7;
  EXPECT_EQ(libvlc_tolvane_analyze_audio_profile_segment(sine.c_str(), 0, 0, 1000000, 400000,
                                                         blocks, 2, &count, nullptr, nullptr),
            AVERROR(ENOSPC));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(blocks[1].startUs, 400000);  // written before the failure, left to the caller
}

TEST(AudioProfileTool, BadArgumentsAreRefused) {
  const auto sine = SineMinus20Dbfs(5);
  libvlc_tolvane_audio_profile_block blocks[4];
  int count = 0;
  struct Case {
    const char* path;
    int index;
    int64_t start_us, end_us, block_us;
    libvlc_tolvane_audio_profile_block* blocks;
    int capacity;
    int* count;
    int result;
  };
  // The range must not be empty or start below zero, and block length and capacity must be above
  // zero. Index -1 is a bad argument, while index 1 is well formed but the file has only one
  // stream, hence the other error.
  const Case kCases[] = {
      {nullptr, 0, 0, 1000, 100, blocks, 4, &count, AVERROR(EINVAL)},
      {sine.c_str(), 0, -1, 1000, 100, blocks, 4, &count, AVERROR(EINVAL)},
      {sine.c_str(), 0, 1000, 1000, 100, blocks, 4, &count, AVERROR(EINVAL)},
      {sine.c_str(), 0, 0, 1000, 0, blocks, 4, &count, AVERROR(EINVAL)},
      {sine.c_str(), 0, 0, 1000, 100, nullptr, 4, &count, AVERROR(EINVAL)},
      {sine.c_str(), 0, 0, 1000, 100, blocks, 0, &count, AVERROR(EINVAL)},
      {sine.c_str(), 0, 0, 1000, 100, blocks, 4, nullptr, AVERROR(EINVAL)},
      {sine.c_str(), -1, 0, 1000, 100, blocks, 4, &count, AVERROR(EINVAL)},
      {sine.c_str(), 1, 0, 1000, 100, blocks, 4, &count, AVERROR_STREAM_NOT_FOUND},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(libvlc_tolvane_analyze_audio_profile_segment(c.path, c.index, c.start_us, c.end_us,
                                                           c.block_us, c.blocks, c.capacity,
                                                           c.count, nullptr, nullptr),
              c.result)
        << c.index << " " << c.start_us << " " << c.end_us << " " << c.block_us;
  }
}

TEST(AudioInfoTool, ReportsDurationRateAndChannelsOfTheChosenStream) {
  const auto movie = test::MovieMkv();
  struct Case {
    int index;
    int result;
    int rate;
    int channels;
  };
  // The two streams differ in channel count, so a mix-up of the index would show. Index 2 is one
  // past the last.
  const Case kCases[] = {{0, 0, 44100, 1},
                         {1, 0, 44100, 2},
                         {2, AVERROR_STREAM_NOT_FOUND, 0, 0},
                         {-1, AVERROR(EINVAL), 0, 0}};
  for (const auto& c : kCases) {
    // The starting values of -1 show that a failed call writes zeros to all three outputs, for a
    // bad index as well as for a missing stream.
    int64_t duration_us = -1;
    int rate = -1;
    int channels = -1;
    EXPECT_EQ(libvlc_tolvane_get_audio_info(movie.c_str(), c.index, &duration_us, &rate, &channels),
              c.result)
        << c.index;
    EXPECT_EQ(rate, c.rate) << c.index;
    EXPECT_EQ(channels, c.channels) << c.index;
    if (c.result == 0) {
      // The clip lasts three seconds; a tenth of a second is allowed because the stored duration
      // need not be exact.
      EXPECT_NEAR(static_cast<double>(duration_us), 3e6, 1e5) << c.index;
    } else {
      EXPECT_EQ(duration_us, 0) << c.index;
    }
  }
}

}  // namespace
