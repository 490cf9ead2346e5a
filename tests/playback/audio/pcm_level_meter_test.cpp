/*
 * Feeds generated PCM into a level meter and checks the two levels it publishes. The fast level
 * follows the power with a quick rise and a slow fall. The integrated level is built from 400 ms
 * blocks above a gate, and readiness needs 0.8 s of such sound. Time is counted in audio frames,
 * so most tests are exact and do not depend on the machine's speed. The last test runs a real
 * audio thread against resets from another thread.
 */
#include "playback/audio/pcm_level_meter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cmath>
#include <limits>
#include <thread>

#include "tests/playback/audio/pcm_signal.h"

namespace {

using player_core::PcmLevelMeter;
using test::PcmFormat;

// Feeds `seconds` of a signal in blocks of `block_frames`, continuing a running clock.
struct Feeder {
  // Held by reference, so several feeders can drive one meter in turn, and the meter must outlive
  // them.
  PcmLevelMeter& meter;
  PcmFormat format = PcmFormat::Float32;
  unsigned channels = 2;
  unsigned rate = 48000;
  uint64_t block_frames = 1024;
  // Frames fed so far. It is the start position for the next block, so the waveform runs on
  // without a jump at block borders.
  uint64_t clock = 0;

  void Feed(const test::Signal& signal, double seconds) {
    // Rounded rather than truncated, because a product such as 0.79 * 48000 could land just under
    // the whole number and lose a frame.
    const auto total = static_cast<uint64_t>(std::llround(seconds * rate));
    for (uint64_t done = 0; done < total;) {
      // The last block is cut to fit: 0.4 s at 48000 Hz is 19200 frames, fed as 18 blocks of 1024
      // and one of 768.
      const uint64_t n = std::min(block_frames, total - done);
      Block(signal, n);
      done += n;
    }
  }
  void Block(const test::Signal& signal, uint64_t frames) {
    const auto pcm = test::Pcm(signal, format, channels, clock, frames);
    // consume counts samples over all channels, not frames, hence the multiplication.
    meter.consume(pcm.data(), frames * channels, channels, rate, static_cast<int>(format));
    clock += frames;
  }
};

// Takes an RMS amplitude, hence the factor 20; a full-scale sine has 1 / sqrt(2), or -3.01 dB.
// Expectations built from power use 10 * log10 instead.
double Db(double amplitude_rms) { return 20.0 * std::log10(amplitude_rms); }

TEST(PcmLevelMeter, NewMeterIsDisabledAtTheFloorAndIgnoresInput) {
  PcmLevelMeter meter;
  Feeder feeder{meter};
  // Two seconds is well past the 0.8 s needed, so only the disabled state can keep the meter at
  // its floor.
  feeder.Feed(test::Sine(1.0, 1000, 48000), 2.0);
  const auto levels = meter.levels();
  EXPECT_FALSE(levels.ready);
  EXPECT_EQ(levels.integratedDb, -120.0);
  EXPECT_EQ(levels.fastDb, -120.0);
}

TEST(PcmLevelMeter, ReadsRmsPowerOfKnownSignalsInEveryFormat) {
  struct Case {
    const char* what;
    test::Signal signal;
    double want_db;
  };
  const Case cases[] = {
      {"full-scale square", test::Square(1.0, 24), 0.0},
      {"full-scale sine", test::Sine(1.0, 1000, 48000), Db(1.0 / std::sqrt(2.0))},
      {"-20 dBFS sine", test::Sine(0.1, 1000, 48000), Db(0.1 / std::sqrt(2.0))},
      {"-40 dBFS square", test::Square(0.01, 100), -40.0},
  };
  for (const auto format : {PcmFormat::Float32, PcmFormat::Signed16, PcmFormat::Signed32}) {
    for (const auto& c : cases) {
      PcmLevelMeter meter;
      meter.enable(true);
      Feeder feeder{meter, format};
      // 1.5 s is over 18 of the fast level's 0.08 s rise constants, so its climb from zero no
      // longer shows within the tolerance.
      feeder.Feed(c.signal, 1.5);
      const auto levels = meter.levels();
      SCOPED_TRACE(std::string(c.what) + " " + test::Name(format));
      EXPECT_TRUE(levels.ready);
      EXPECT_NEAR(levels.integratedDb, c.want_db, 0.05);
      EXPECT_NEAR(levels.fastDb, c.want_db, 0.05);
    }
  }
}

TEST(PcmLevelMeter, BecomesReadyAfterEightTenthsOfASecondAtAnyRateChannelsAndBlockLength) {
  struct Case {
    unsigned rate;
    unsigned channels;
    uint64_t block_frames;
  };
  // Block lengths run from a single frame to 100000 frames, about 4.5 s at 22050 Hz, so one call
  // may span several 400 ms blocks or only a sliver of one.
  const Case cases[] = {{8000, 1, 1},      {8000, 2, 4096},   {44100, 2, 441},
                        {44100, 6, 1000},  {48000, 8, 480},   {96000, 3, 777},
                        {192000, 2, 4096}, {192000, 8, 96000}, {22050, 1, 100000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " ch, blocks of "
                                    << c.block_frames);
    PcmLevelMeter meter;
    meter.enable(true);
    Feeder feeder{meter, PcmFormat::Float32, c.channels, c.rate, c.block_frames};
    const auto signal = test::Sine(0.1, 997, c.rate);
    bool became_ready = false;
    // Before 0.8 s of audio it can never be ready; by two further blocks it must be.
    const uint64_t ready_frames = static_cast<uint64_t>(0.8 * c.rate);
    const uint64_t limit = ready_frames + 2 * c.block_frames;
    // Asking after every block catches the first moment of readiness. With one-frame blocks at
    // 8000 Hz it must come between frame 6400 and frame 6402.
    while (feeder.clock < limit && !became_ready) {
      feeder.Block(signal, c.block_frames);
      became_ready = meter.levels().ready;
      if (became_ready) {
        EXPECT_GE(feeder.clock, ready_frames);
      }
    }
    EXPECT_TRUE(became_ready);
    EXPECT_NEAR(meter.levels().integratedDb, Db(0.1 / std::sqrt(2.0)), 0.1);
  }
}

TEST(PcmLevelMeter, SilenceNeverMakesItReady) {
  PcmLevelMeter meter;
  meter.enable(true);
  Feeder feeder{meter};
  feeder.Feed(test::Silence(), 10.0);
  EXPECT_FALSE(meter.levels().ready);
  EXPECT_EQ(meter.levels().fastDb, -120.0);
  // Just under the -60 dB gate is still silence to the integrated level.
  feeder.Feed(test::Square(0.000999, 10), 5.0);
  // An amplitude of 0.000999 is about -60.009 dB. The gate applies to the integrated level, so the
  // fast level is not checked here.
  EXPECT_FALSE(meter.levels().ready);
  EXPECT_EQ(meter.levels().integratedDb, -120.0);
}

TEST(PcmLevelMeter, SilenceAfterSoundLetsTheFastLevelSinkAndKeepsTheIntegratedOne) {
  PcmLevelMeter meter;
  meter.enable(true);
  Feeder feeder{meter, PcmFormat::Float32, 2, 48000, 960};
  // Ending on a block boundary leaves no sound over to share a block with the silence that
  // follows, which would alter the integrated level.
  feeder.Feed(test::Square(0.5, 24), 1.2);  // three whole 400 ms blocks
  const double integrated = meter.levels().integratedDb;
  EXPECT_NEAR(integrated, Db(0.5), 1e-6);
  feeder.Feed(test::Silence(), 1.0);
  // The power decays by e^(-t / 0.45), about 9.65 dB per second, so one second takes the level
  // from -6.02 to -15.67 dB.
  EXPECT_NEAR(meter.levels().fastDb, Db(0.5) + 10.0 * std::log10(std::exp(-1.0 / 0.45)), 0.001);
  // Thirty more seconds would take the decay far below -120 dB, which shows that the published
  // level stops at the floor.
  feeder.Feed(test::Silence(), 30.0);
  const auto levels = meter.levels();
  EXPECT_EQ(levels.fastDb, -120.0);
  EXPECT_EQ(levels.integratedDb, integrated);
  EXPECT_TRUE(levels.ready);
}

TEST(PcmLevelMeter, FirstGatedBlockSetsTheIntegratedLevelAndLaterOnesFollowSlowly) {
  PcmLevelMeter meter;
  meter.enable(true);
  Feeder feeder{meter, PcmFormat::Float32, 2, 48000, 960};
  feeder.Feed(test::Square(1.0, 24), 0.4);
  // The first block is taken over as it is; smoothing it up from zero would read far below 0 dB.
  EXPECT_NEAR(meter.levels().integratedDb, 0.0, 1e-9);
  EXPECT_FALSE(meter.levels().ready);
  feeder.Feed(test::Square(0.1, 24), 0.4);
  // 1 + (0.01 - 1) * (1 - e^(-0.4 / 20))
  const double want = 1.0 + (0.01 - 1.0) * (1.0 - std::exp(-0.4 / 20.0));
  // Smoothing works on power, not on decibels: an amplitude of 0.1 is a power of 0.01, and the
  // result is 0.9804, or -0.086 dB.
  EXPECT_NEAR(meter.levels().integratedDb, 10.0 * std::log10(want), 1e-6);
  EXPECT_TRUE(meter.levels().ready);
}

TEST(PcmLevelMeter, FastLevelRisesQuicklyAndFallsSlowly) {
  PcmLevelMeter meter;
  meter.enable(true);
  Feeder feeder{meter, PcmFormat::Float32, 1, 48000, 4800};
  feeder.Feed(test::Square(1.0, 24), 0.1);  // one 100 ms block from zero power
  // A single 100 ms block reaches 1 - e^(-1.25) = 0.71 of full power, or -1.47 dB.
  EXPECT_NEAR(meter.levels().fastDb, 10.0 * std::log10(1.0 - std::exp(-0.1 / 0.08)), 1e-9);
  // Brings the fast level to practically full power, so that the fall below starts from a known
  // value.
  feeder.Feed(test::Square(1.0, 24), 2.0);
  feeder.Feed(test::Silence(), 0.1);
  // The same 100 ms now costs only 0.97 dB, because falling uses the longer constant of 0.45 s.
  EXPECT_NEAR(meter.levels().fastDb, 10.0 * std::log10(std::exp(-0.1 / 0.45)), 1e-6);
}

TEST(PcmLevelMeter, NonFiniteSamplesAddNothingButCount) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const float bad : {nan, inf, -inf}) {
    PcmLevelMeter meter;
    meter.enable(true);
    // Every other sample is bad, the rest full scale: half the power of a full-scale square.
    std::vector<float> block(4800);
    // In stereo the odd indices are the second channel, so that channel is bad throughout while
    // the first alternates between -1 and +1.
    for (size_t i = 0; i < block.size(); ++i) block[i] = i % 2 ? bad : (i % 4 ? 1.0f : -1.0f);
    // Twenty blocks of 2400 frames make one second, enough to be ready. If bad samples were left
    // out of the count as well, the level would read 0 dB instead of -3.01.
    for (int n = 0; n < 20; ++n) meter.consume(block.data(), block.size(), 2, 48000, 1);
    const auto levels = meter.levels();
    EXPECT_TRUE(levels.ready) << bad;
    EXPECT_NEAR(levels.integratedDb, 10.0 * std::log10(0.5), 1e-6) << bad;
    // The tolerance is wider here because the fast level is still about 0.00002 dB short of its
    // final value after one second.
    EXPECT_NEAR(levels.fastDb, 10.0 * std::log10(0.5), 1e-4) << bad;
  }
}

TEST(PcmLevelMeter, RefusedBlocksChangeNothing) {
  PcmLevelMeter meter;
  meter.enable(true);
  Feeder feeder{meter, PcmFormat::Signed16, 2, 48000, 480};
  feeder.Feed(test::Square(0.5, 24), 1.0);
  const auto before = meter.levels();
  ASSERT_TRUE(before.ready);
  // Louder, and at another rate and channel count: accepted, each would move the levels
  // or restart the measurement.
  const std::vector<int16_t> loud(960, 32767);
  struct Case {
    const char* what;
    const void* samples;
    size_t count;
    unsigned channels;
    unsigned rate;
    int format;
  };
  // Each row breaks a precondition of consume. The second also changes rate and channel count, so
  // the refusal has to come before the new stream format is taken up: 958 samples leave 1 over
  // when divided by 3.
  const Case cases[] = {
      {"count not a multiple of the channels", loud.data(), 959, 2, 48000, 2},
      {"three channels, count not a multiple", loud.data(), 958, 3, 44100, 2},
      {"format 0", loud.data(), 960, 2, 48000, 0},
      {"format 4", loud.data(), 960, 2, 48000, 4},
      {"format -1", loud.data(), 960, 2, 48000, -1},
      {"null samples", nullptr, 960, 2, 48000, 2},
      {"no channels", loud.data(), 960, 0, 48000, 2},
      {"no rate", loud.data(), 960, 2, 0, 2},
  };
  for (const auto& c : cases) {
    meter.consume(c.samples, c.count, c.channels, c.rate, c.format);
    const auto after = meter.levels();
    EXPECT_TRUE(after.ready) << c.what;
    // Exact equality is meant, so even a tiny update counts as a change. The starting levels are
    // read once before the loop, so a change from one row would also show in the later ones.
    EXPECT_EQ(after.integratedDb, before.integratedDb) << c.what;
    EXPECT_EQ(after.fastDb, before.fastDb) << c.what;
  }
}

TEST(PcmLevelMeter, AChangeOfStreamFormatRestartsTheMeasurement) {
  PcmLevelMeter meter;
  meter.enable(true);
  Feeder feeder{meter};
  feeder.Feed(test::Square(1.0, 24), 1.0);
  ASSERT_TRUE(meter.levels().ready);
  Feeder mono{meter, PcmFormat::Float32, 1, 48000};
  mono.Feed(test::Square(0.1, 24), 0.2);
  // Readiness is lost through the new channel count alone, without a call to reset.
  EXPECT_FALSE(meter.levels().ready);
  // 0.9 s of mono in total, past the 0.8 s that a new measurement needs.
  mono.Feed(test::Square(0.1, 24), 0.7);
  EXPECT_TRUE(meter.levels().ready);
  EXPECT_NEAR(meter.levels().integratedDb, -20.0, 1e-6);  // nothing of the old stream left
}

TEST(PcmLevelMeter, ResetAndSwitchingStartANewMeasurement) {
  PcmLevelMeter meter;
  meter.enable(true);
  Feeder feeder{meter, PcmFormat::Float32, 2, 48000, 480};
  const auto tone = test::Square(1.0, 24);
  feeder.Feed(tone, 1.0);
  ASSERT_TRUE(meter.levels().ready);

  meter.reset();
  EXPECT_FALSE(meter.levels().ready);
  // The first second left 0.2 s in an unfinished block. If the reset kept it, readiness would come
  // early; instead 0.79 s is not enough and the next 10 ms completes the 0.8 s.
  feeder.Feed(tone, 0.79);
  EXPECT_FALSE(meter.levels().ready);
  feeder.Feed(tone, 0.01);
  EXPECT_TRUE(meter.levels().ready);

  meter.enable(true);  // no change: the measurement goes on
  EXPECT_TRUE(meter.levels().ready);

  meter.enable(false);
  EXPECT_FALSE(meter.levels().ready);
  feeder.Feed(tone, 1.0);  // ignored while disabled
  meter.enable(true);
  EXPECT_FALSE(meter.levels().ready);
  // Had the second fed while disabled been counted, the meter would already be ready after this
  // 0.4 s.
  feeder.Feed(tone, 0.4);
  EXPECT_FALSE(meter.levels().ready);
  feeder.Feed(tone, 0.4);
  EXPECT_TRUE(meter.levels().ready);
}

TEST(PcmLevelMeter, AResetWhileTheAudioThreadRunsIsNeverReportedReady) {
  PcmLevelMeter meter;
  meter.enable(true);
  std::atomic<bool> stop{false};
  std::atomic<int64_t> blocks{0};
  std::thread audio([&] {
    const auto pcm = test::Pcm(test::Square(0.5, 8), PcmFormat::Float32, 2, 0, 64);
    while (!stop.load()) {
      meter.consume(pcm.data(), 128, 2, 48000, 1);
      blocks.fetch_add(1);
    }
  });
  int became_ready = 0;
  for (int round = 0; round < 200; ++round) {
    // Read before the reset, so the difference below can include blocks from before it. Counting
    // too many only skips a check and cannot cause a wrong failure.
    const int64_t before = blocks.load();
    meter.reset();
    const bool ready = meter.levels().ready;
    // A busy machine may hold this thread while the audio thread measures a whole new
    // 0.8 s (600 blocks); only fewer blocks than that make a ready a stale one. Two blocks
    // of slack cover the one in flight at the reset and the count lagging the publish.
    if (blocks.load() - before + 2 < 600) {
      // Must stay an EXPECT: an ASSERT would return with the thread still joinable, and destroying
      // such a thread ends the program.
      EXPECT_FALSE(ready) << "round " << round;
    }
    // 0.8 s of audio is 600 blocks of 64 frames; wait for the audio thread to get there.
    for (int spin = 0; spin < 100000 && !meter.levels().ready; ++spin) std::this_thread::yield();
    became_ready += meter.levels().ready;
  }
  // The audio loop ends only on this flag, so it has to be set before the join.
  stop.store(true);
  audio.join();
  // Without a round that became ready, the checks above would also pass for a meter that never
  // reports ready.
  EXPECT_GT(became_ready, 0);
}

}  // namespace
