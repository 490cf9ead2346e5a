/*
 * Runs the voice mixing calls on generated noise and sine tones and judges the files they write.
 * Checks are made on packet counts, on packet hashes where two mixes must be identical, and on
 * measured levels where they may only be close. Positions and lengths of a segment count units of
 * 1024 samples, the size of one AAC packet, so expected packet counts follow directly from the
 * arguments. An encoded file also starts with one extra packet from the encoder, which each count
 * has to allow for. The last test puts these rules together: it mixes segments on several threads,
 * joins them and compares the result with a single whole mix.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/error.h>
}

#include "libvlc-additions/tolvane_media_tools.h"
#include "tests/libvlc-additions/media_probe.h"
#include "tests/libvlc-additions/media_tool_fixtures.h"
#include "tests/support/generated_media.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test::ToolCallbacks;

// One AAC packet holds 1024 samples, which at 48 kHz is about 21.3 ms.
constexpr double kFrameSeconds = 1024.0 / 48000.0;

// The defaults leave both gains at 1 and allow no boost, so a test changes only the settings it is
// about.
struct MixSettings {
  int channels = 2;
  float voice_gain = 1.0f;
  float movie_gain = 1.0f;
  float threshold_db = -30.0f;
  float max_boost_db = 0.0f;
  const char* language = "pol";
};

// The callback and its context go together: without a ToolCallbacks object both are null and no
// progress is reported.
int Mix(const fs::path& movie, const fs::path& voice, const fs::path& out, const MixSettings& s,
        ToolCallbacks* cb = nullptr) {
  return libvlc_tolvane_mix_ai_audio(movie.c_str(), voice.c_str(), out.c_str(), 0, s.channels,
                                     s.voice_gain, s.movie_gain, s.threshold_db, s.max_boost_db,
                                     s.language, cb != nullptr ? ToolCallbacks::Progress : nullptr,
                                     cb);
}

// Start, length and preroll are in units of 1024 samples. No callback is passed, so parallel calls
// share nothing through this helper but the settings they read.
int MixSegment(const fs::path& movie, const fs::path& voice, const fs::path& out,
               const MixSettings& s, int64_t start, int64_t length, int64_t preroll) {
  return libvlc_tolvane_mix_ai_audio_segment(movie.c_str(), voice.c_str(), out.c_str(), 0,
                                             s.channels, s.voice_gain, s.movie_gain,
                                             s.threshold_db, s.max_boost_db, s.language, start,
                                             length, preroll, nullptr, nullptr);
}

// The fixed seed gives the same noise on each run, which keeps level and hash comparisons
// repeatable.
fs::path PinkNoiseWav(double seconds) {
  return test::GeneratedMedia("movie.wav", {"-f", "lavfi", "-i",
                                            "anoisesrc=color=pink:seed=3:r=48000:a=0.3:d=" +
                                                std::to_string(seconds),
                                            "-ac", "2"});
}

// Only the first stream is counted, which is enough because the mixes hold a single audio stream.
size_t PacketCount(const fs::path& file) { return test::PacketHashes(file)[0].size(); }

TEST(VoiceMixTool, OutputIsAac48kHzWithTheAskedLayoutAndTheMoviesLength) {
  const auto movie = PinkNoiseWav(4);
  const auto voice = test::SineVoice(4);
  struct Case {
    int channels;
    const char* layout;
    const char* count;
  };
  // Only 6 and 8 channels give a surround layout. The other requests, 1 and 4 among them, end as
  // stereo.
  const Case kCases[] = {{2, "stereo", "2"}, {1, "stereo", "2"}, {4, "stereo", "2"},
                         {6, "5.1", "6"},    {8, "7.1", "8"}};
  for (const auto& c : kCases) {
    test::TempDir dir;
    const auto out = dir.path() / "mixed.mka";
    MixSettings s;
    s.channels = c.channels;
    ToolCallbacks cb;
    ASSERT_EQ(Mix(movie, voice, out, s, &cb), 0) << c.channels;
    EXPECT_TRUE(test::IsRisingProgress(cb.progress)) << c.channels;
    auto streams = test::Probe(out, {"-show_entries", "stream=codec_name,sample_rate,channels,"
                                                      "channel_layout:stream_tags=title,language"});
    ASSERT_EQ(streams.size(), 1u) << c.channels;
    EXPECT_EQ(streams[0]["codec_name"], "aac");
    EXPECT_EQ(streams[0]["sample_rate"], "48000");
    EXPECT_EQ(streams[0]["channels"], c.count);
    EXPECT_EQ(streams[0]["channel_layout"], c.layout);
    EXPECT_EQ(streams[0]["tag:title"], "Tolvane VUV");
    EXPECT_EQ(streams[0]["tag:language"], "pol");
    // One packet ahead of the audio is the encoder's start-up.
    const double seconds = (static_cast<double>(PacketCount(out)) - 1) * kFrameSeconds;
    // Four seconds are 187.5 packets, so 188 are written after the start-up one. That makes 188 *
    // 1024 / 48000 = 4.011 s, within one packet of the asked length.
    EXPECT_NEAR(seconds, 4.0, kFrameSeconds) << c.channels;
  }
}

TEST(VoiceMixTool, VoiceSitsInTheCentreOfASurroundMix) {
  test::TempDir dir;
  const auto silence = test::GeneratedMedia(
      "silence.wav", {"-f", "lavfi", "-i", "anullsrc=r=48000:cl=stereo", "-t", "3"});
  const auto out = dir.path() / "mixed.mka";
  MixSettings s;
  s.channels = 6;
  // The movie is silent, so whatever a channel of the mix contains comes from the voice.
  ASSERT_EQ(Mix(silence, test::SineVoice(3), out, s), 0);
  const char* kNames[] = {"FL", "FR", "FC", "LFE", "BL", "BR"};
  std::vector<std::string> argv = {"ffmpeg", "-v", "error", "-i", out.string(), "-filter_complex",
                                   "channelsplit=channel_layout=5.1[FL][FR][FC][LFE][BL][BR]"};
  for (const char* n : kNames) {
    // Each name serves both as the label of a filter output and as the name of a mono file, which
    // the level helper below opens again.
    argv.insert(argv.end(), {"-map", std::string("[") + n + "]", (dir.path() / n).string() + ".wav"});
  }
  ASSERT_EQ(test::RunProcess(argv).exit_code, 0);
  // Returns the result code and hands the level out separately, because for the silent channels
  // the code itself is what gets checked.
  auto level = [&](const char* name, float* out_level) {
    float out[2] = {0, 0};
    const int r = libvlc_tolvane_analyze_audio_level(((dir.path() / name).string() + ".wav").c_str(),
                                                     0, 0, 0, out, nullptr, nullptr);
    *out_level = out[0];
    return r;
  };
  float fc = 0, fl = 0, fr = 0, ignored = 0;
  ASSERT_EQ(level("FC", &fc), 0);
  ASSERT_EQ(level("FL", &fl), 0);
  ASSERT_EQ(level("FR", &fr), 0);
  // Front left and right carry the voice at 0.30, the centre at 1.0: 10.46 dB apart.
  EXPECT_NEAR(fc - fl, 20 * std::log10(1 / 0.30), 0.3);
  EXPECT_NEAR(fc - fr, 20 * std::log10(1 / 0.30), 0.3);
  // The voice must not reach these channels at all. Analysis of a file with nothing but silence
  // finds no level to report and returns AVERROR_INVALIDDATA.
  for (const char* silent : {"LFE", "BL", "BR"}) {
    EXPECT_EQ(level(silent, &ignored), AVERROR_INVALIDDATA) << silent;
  }
}

TEST(VoiceMixTool, BadArgumentsAreRefused) {
  const auto movie = PinkNoiseWav(4);
  const auto voice = test::SineVoice(4);
  test::TempDir dir;
  const auto out = dir.path() / "mixed.mka";
  // NaN needs its own rows because each ordered comparison with it is false: a check written as
  // gain <= 0 would let it through.
  const float kNaN = std::numeric_limits<float>::quiet_NaN();
  const float kInf = std::numeric_limits<float>::infinity();
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  struct Case {
    const char* name;
    float voice_gain, movie_gain, threshold_db, max_boost_db;
    int64_t start, length, preroll;
    int result;
  };
  // In the first overflow row the range begins at start minus preroll, 2^53 + 96 - 96 = 2^53
  // units. Times 1024 samples that is 2^63, one more than int64_t can hold. In the second, start
  // plus length is already one past the largest value. Both must give EOVERFLOW, while arguments
  // that are wrong in themselves give EINVAL.
  const Case kCases[] = {
      {"voice gain 0", 0, 1, -30, 0, -1, 0, 0, AVERROR(EINVAL)},
      {"voice gain NaN", kNaN, 1, -30, 0, -1, 0, 0, AVERROR(EINVAL)},
      {"movie gain negative", 1, -1, -30, 0, -1, 0, 0, AVERROR(EINVAL)},
      {"threshold infinite", 1, 1, kInf, 0, -1, 0, 0, AVERROR(EINVAL)},
      {"threshold NaN", 1, 1, kNaN, 0, -1, 0, 0, AVERROR(EINVAL)},
      {"negative boost", 1, 1, -30, -1, -1, 0, 0, AVERROR(EINVAL)},
      {"start below -1", 1, 1, -30, 0, -2, 10, 0, AVERROR(EINVAL)},
      {"negative length", 1, 1, -30, 0, -1, -1, 0, AVERROR(EINVAL)},
      {"negative preroll", 1, 1, -30, 0, -1, 0, -1, AVERROR(EINVAL)},
      {"segment without length", 1, 1, -30, 0, 5, 0, 0, AVERROR(EINVAL)},
      {"range start past 2^53 - 1", 1, 1, -30, 0, (int64_t{1} << 53) + 96, 1, 96,
       AVERROR(EOVERFLOW)},
      {"range end past the 64-bit range", 1, 1, -30, 0, kMax - 5, 6, 0, AVERROR(EOVERFLOW)},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(libvlc_tolvane_mix_ai_audio_segment(movie.c_str(), voice.c_str(), out.c_str(), 0, 2,
                                                  c.voice_gain, c.movie_gain, c.threshold_db,
                                                  c.max_boost_db, nullptr, c.start, c.length,
                                                  c.preroll, nullptr, nullptr),
              c.result)
        << c.name;
  }
  EXPECT_EQ(libvlc_tolvane_mix_ai_audio(nullptr, voice.c_str(), out.c_str(), 0, 2, 1, 1, -30, 0,
                                        nullptr, nullptr, nullptr),
            AVERROR(EINVAL));
  EXPECT_EQ(libvlc_tolvane_mix_ai_audio(movie.c_str(), voice.c_str(), nullptr, 0, 2, 1, 1, -30, 0,
                                        nullptr, nullptr, nullptr),
            AVERROR(EINVAL));
  // The cases share one output path, so this single check covers them all: none may have created
  // the file.
  EXPECT_FALSE(fs::exists(out));
  // Writing the mix over an input would destroy it while it is read.
  const std::string movie_bytes = test::ReadAll(movie);
  EXPECT_EQ(Mix(movie, voice, movie, MixSettings{}), AVERROR(EINVAL));
  EXPECT_EQ(test::ReadAll(movie), movie_bytes);
}

// Under a decimal-comma locale printf writes "0,500000" into the filter graph and FFmpeg
// reads "0.5" as 0 followed by garbage; the mix must not notice the locale at all.
TEST(VoiceMixTool, PolishNumericLocaleChangesNothing) {
  const auto movie = PinkNoiseWav(4);
  const auto voice = test::SineVoice(4);
  test::TempDir dir;
  MixSettings s;
  // All three values have a fraction, so a decimal comma in any of them would change the graph or
  // the sound.
  s.voice_gain = 0.5f;
  s.movie_gain = 0.7f;
  s.max_boost_db = 3.5f;
  // The reference is mixed before the locale is switched.
  ASSERT_EQ(Mix(movie, voice, dir.path() / "c.mka", s), 0);
  ASSERT_NE(std::setlocale(LC_ALL, "pl_PL.UTF-8"), nullptr) << "run tools/setup.sh";
  const int polish = Mix(movie, voice, dir.path() / "pl.mka", s);
  const int polish_segment = MixSegment(movie, voice, dir.path() / "pl-segment.mka", s, 50, 40, 96);
  // The locale goes back before the results are asserted. A failing ASSERT returns at once and
  // would otherwise leave later tests running under the Polish locale.
  std::setlocale(LC_ALL, "C");
  ASSERT_EQ(polish, 0);
  ASSERT_EQ(polish_segment, 0);
  const auto hashes = test::PacketHashes(dir.path() / "c.mka")[0];
  // Two empty lists would compare equal, so the reference must be shown to hold packets.
  EXPECT_FALSE(hashes.empty());
  EXPECT_EQ(test::PacketHashes(dir.path() / "pl.mka")[0], hashes);
}

TEST(VoiceMixTool, SegmentsCoverTheirUnitsAndPreroll) {
  const auto movie = PinkNoiseWav(10);
  const auto voice = test::SineVoice(10);
  struct Case {
    int64_t start, length, preroll;
    size_t units;
  };
  // Units are preroll plus length, with the preroll cut at the start of the movie. Start 10 has
  // only 10 units before it, giving 10 + 50 = 60, while start 200 gets all 96, giving 146. The
  // last case begins at 400 - 96 = 304 and the movie ends at 468.75, so 164.75 units and one of
  // padding round up to 166.
  const Case kCases[] = {{10, 50, 96, 60}, {200, 50, 96, 146}, {200, 50, 0, 50},
                         // The movie ends 164.75 units into the last segment; the mix then
                         // pads one unit of silence.
                         {400, 100, 96, 166}};
  for (const auto& c : kCases) {
    test::TempDir dir;
    const auto out = dir.path() / "part.mka";
    ASSERT_EQ(MixSegment(movie, voice, out, MixSettings{}, c.start, c.length, c.preroll), 0)
        << c.start;
    // One packet more: the encoder's start-up.
    EXPECT_EQ(PacketCount(out), c.units + 1) << c.start << "+" << c.length;
  }
}

TEST(VoiceMixTool, SegmentAfterTheVoiceMixesTheMovieAlone) {
  const auto movie = PinkNoiseWav(10);
  const auto short_voice = test::SineVoice(3);
  const auto silent_voice = test::GeneratedMedia(
      "silent_voice.m4a", {"-f", "lavfi", "-i", "anullsrc=r=48000:cl=mono", "-t", "10", "-c:a", "aac"});
  test::TempDir dir;
  // With preroll this segment begins at unit 204, about 4.35 s, so the 3 s voice has ended before
  // its first sample.
  ASSERT_EQ(MixSegment(movie, short_voice, dir.path() / "a.mka", MixSettings{}, 300, 50, 96), 0);
  // The reference voice lasts for the whole segment but is silent, so equal packets prove that a
  // voice that has run out counts as silence and does not shorten the mix.
  ASSERT_EQ(MixSegment(movie, silent_voice, dir.path() / "b.mka", MixSettings{}, 300, 50, 96), 0);
  const auto a = test::PacketHashes(dir.path() / "a.mka")[0];
  // 96 units of preroll, 50 of length and the start-up packet.
  EXPECT_EQ(a.size(), 147u);
  EXPECT_EQ(a, test::PacketHashes(dir.path() / "b.mka")[0]);
}

TEST(VoiceMixTool, VoiceIsBoostedOnlyOverALoudMovie) {
  const auto movie = PinkNoiseWav(6);
  const auto voice = test::SineVoice(6);
  test::TempDir dir;
  // EXPECT is used inside because the lambda returns a value, and a failing ASSERT can only return
  // from a function without one.
  auto mix_level = [&](const char* name, float threshold_db, float max_boost_db) {
    MixSettings s;
    s.threshold_db = threshold_db;
    s.max_boost_db = max_boost_db;
    const auto out = dir.path() / name;
    EXPECT_EQ(Mix(movie, voice, out, s), 0) << name;
    float level[2] = {0, 0};
    EXPECT_EQ(libvlc_tolvane_analyze_audio_level(out.c_str(), 0, 0, 0, level, nullptr, nullptr), 0);
    return level[0];
  };
  // A threshold of -60 dB lies well below the noise, so only the allowed boost, 0 or 6 dB,
  // separates these two mixes.
  const float plain = mix_level("plain.mka", -60, 0);
  const float boosted = mix_level("boosted.mka", -60, 6);
  // A threshold far above the movie keeps the boost at 0: the voice is left untouched.
  mix_level("quiet-movie.mka", 20, 6);
  // The margin is far smaller than 6 dB because only the voice is raised: the movie's share of the
  // level stays as it was, and the graph ends in a limiter.
  EXPECT_GT(boosted, plain + 0.5f);
  EXPECT_EQ(test::PacketHashes(dir.path() / "quiet-movie.mka")[0],
            test::PacketHashes(dir.path() / "plain.mka")[0]);
}

// The voice-over's parallel mix: parts with 96 frames of preroll mixed on their own
// threads, then joined dropping each later part's preroll and encoder start-up.
TEST(VoiceMixTool, SegmentsMixedInParallelJoinToTheWholeMix) {
  const double kSeconds = 60;
  const auto movie = test::PinkNoiseMovieAudio(kSeconds, 0.3);
  const auto voice = test::SineVoice(kSeconds);
  test::TempDir dir;
  // Unequal gains and an allowed boost are set so that the comparison of whole and joined mix
  // covers them too.
  MixSettings s;
  s.voice_gain = 0.8f;
  s.threshold_db = -40;
  s.max_boost_db = 2;
  const auto whole = dir.path() / "whole.mka";
  ASSERT_EQ(Mix(movie, voice, whole, s), 0);

  // 60 s are 2812.5 units, rounded up to 2813 so that the last half unit is mixed as well.
  const int64_t frames = static_cast<int64_t>(std::ceil(kSeconds * 48000 / 1024));
  const int parts = 6;
  std::vector<int64_t> q(parts + 1);
  // Integer division puts the borders at 0, 468, 937, 1406, 1875, 2344 and 2813. Neighbouring
  // parts share a border, so no unit is lost or mixed twice, and lengths differ by at most one.
  for (int i = 0; i <= parts; ++i) q[i] = i * frames / parts;
  std::vector<std::string> paths(parts);
  std::vector<int64_t> skips(parts);
  std::vector<int64_t> counts(parts);
  std::vector<int> results(parts, -1);
  std::vector<std::thread> threads;
  for (int j = 0; j < parts; ++j) {
    paths[j] = (dir.path() / ("part-" + std::to_string(j) + ".mka")).string();
    // A later part drops its 96 units of preroll and one start-up packet, 97 in all. The minimum
    // covers a part that starts before unit 96, whose preroll is only as long as what precedes it.
    skips[j] = j == 0 ? 0 : std::min<int64_t>(q[j] + 1, 97);
    // The first part keeps its start-up packet, so it counts 468 + 1 = 469. All counts add up to
    // 2814, the 2813 units and that one packet.
    counts[j] = q[j + 1] - q[j] + (j == 0 ? 1 : 0);
    // The index is captured by value because the loop goes on changing it. The vectors are
    // captured by reference and have their full size already, so each thread writes only its own
    // element and nothing moves under it.
    threads.emplace_back([&, j] {
      results[j] = MixSegment(movie, voice, paths[j], s, q[j], q[j + 1] - q[j], 96);
    });
  }
  // All threads are joined before the first assertion: returning early would destroy threads that
  // are still joinable, which ends the program.
  for (auto& t : threads) t.join();
  for (int j = 0; j < parts; ++j) ASSERT_EQ(results[j], 0) << j;
  std::vector<const char*> names;
  // These pointers refer to the strings in paths, which must stay unchanged until the join call
  // returns.
  for (const auto& p : paths) names.push_back(p.c_str());
  const auto joined = dir.path() / "joined.mka";
  ASSERT_EQ(libvlc_tolvane_concat_ai_audio_chunk_files(names.data(), skips.data(), counts.data(),
                                                       parts, joined.c_str(), "pol"),
            0);

  const auto whole_count = static_cast<long>(PacketCount(whole));
  EXPECT_NEAR(static_cast<long>(PacketCount(joined)), whole_count, 1);
  const int seconds = static_cast<int>(kSeconds);
  // Two blocks more than the 60 full seconds leave room for a short extra one at the end.
  std::vector<libvlc_tolvane_audio_profile_block> a(seconds + 2), b(seconds + 2);
  int count_a = 0, count_b = 0;
  ASSERT_EQ(libvlc_tolvane_analyze_audio_profile_segment(whole.c_str(), 0, 0, seconds * 1000000LL,
                                                         1000000, a.data(), seconds + 2, &count_a,
                                                         nullptr, nullptr),
            0);
  ASSERT_EQ(libvlc_tolvane_analyze_audio_profile_segment(joined.c_str(), 0, 0, seconds * 1000000LL,
                                                         1000000, b.data(), seconds + 2, &count_b,
                                                         nullptr, nullptr),
            0);
  // Millisecond timestamps of Matroska can leave a sliver of a last block.
  ASSERT_GE(count_a, seconds);
  ASSERT_GE(count_b, seconds);
  // Only the full seconds are compared. Packets need not be identical here, since each part was
  // encoded on its own, but a gap, a repeated stretch or a wrong gain at a border would move the
  // level of its second.
  for (int i = 0; i < seconds; ++i) EXPECT_NEAR(b[i].levelDb, a[i].levelDb, 1.0) << "second " << i;
}

}  // namespace
