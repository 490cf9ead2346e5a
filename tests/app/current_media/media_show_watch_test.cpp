#include "app/current_media/media_show_watch.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

using tl::app::MediaShowFacts;
using tl::app::MediaShowVerdict;
using tl::app::MediaShowWatch;
using tl::app::PictureStart;
using Kind = PictureStart::Kind;

constexpr uint64_t kPassMs = 100;

struct Outcome {
  MediaShowVerdict verdict = MediaShowVerdict::kWait;
  uint64_t at_ms = 0;
  int looks = 0;
};

// Runs the watch over a minute of passes, 100 ms apart: the facts of each moment, and the look
// into the file answered at once. The first verdict other than waiting or looking, and when.
Outcome Watch(const std::function<MediaShowFacts(uint64_t ms)>& facts,
            const std::function<PictureStart(int64_t limit_ms, uint64_t ms)>& look = {}) {
  MediaShowWatch watch;
  Outcome outcome;
  for (uint64_t ms = 0; ms <= 60000; ms += kPassMs) {
    MediaShowFacts now = facts(ms);
    now.now_ms = 5000 + ms;  // the tick count does not begin at the open
    const MediaShowVerdict verdict = watch.Next(now);
    if (verdict == MediaShowVerdict::kLookForPictures) {
      ++outcome.looks;
      watch.TakePictureStart(look ? look(watch.look_limit_ms(), ms) : PictureStart{});
      continue;
    }
    if (verdict != MediaShowVerdict::kWait) {
      outcome.verdict = verdict;
      outcome.at_ms = ms;
      return outcome;
    }
  }
  return outcome;
}

// A local media that runs from the open, its time moving with the clock once it started.
MediaShowFacts Running(uint64_t ms) {
  MediaShowFacts f;
  f.local = true;
  f.running = true;
  f.time_ms = static_cast<int64_t>(ms);
  return f;
}

// A film whose sound plays and whose picture never comes.
MediaShowFacts SoundWithoutPicture(uint64_t ms) {
  MediaShowFacts f = Running(ms);
  f.media.playback_started = true;
  f.media.video_track = true;
  return f;
}

// A local media with nothing but its time, resumed: its time is 0 at the first look, the
// resume is due from 100 ms on, its seek jumps to 30 s at 500 ms and comes there at 1 s; from
// there its time moves with the clock, or stands.
MediaShowFacts Resumed(uint64_t ms, bool plays) {
  MediaShowFacts f = Running(ms);
  f.resuming = ms >= 100 && ms < 1000;
  f.time_ms = ms < 500 ? 0 : 30000 + (plays && ms > 1000 ? static_cast<int64_t>(ms) - 1000 : 0);
  return f;
}

TEST(MediaShowWatch, WhatShowsNothingIsToldOnceItsBoundHasRunAndNotBefore) {
  const struct {
    const char* what;
    std::function<MediaShowFacts(uint64_t)> facts;
    std::function<PictureStart(int64_t, uint64_t)> look;
    MediaShowVerdict verdict;
    uint64_t earliest_ms, latest_ms;
  } cases[] = {
      {"a codec the library has no decoder for, at once",
       [](uint64_t ms) {
         MediaShowFacts f = SoundWithoutPicture(ms);
         f.media.no_decoder = true;
         return f;
       },
       {}, MediaShowVerdict::kNoDecoder, 0, 0},
      {"nothing at all comes: stalled after the bound",
       [](uint64_t ms) {
         MediaShowFacts f = Running(ms);
         f.time_ms = 0;
         f.media.video_track = true;
         return f;
       },
       {}, MediaShowVerdict::kStalled, 10000, 10100},
      {"opened paused for half a minute, then nothing comes: the paused time does not count",
       [](uint64_t ms) {
         MediaShowFacts f = Running(ms);
         f.time_ms = 0;
         f.running = ms >= 30000;
         return f;
       },
       {}, MediaShowVerdict::kStalled, 40000, 40100},
      {"resumed after the first look, the time jumping to its place and moving no more: stalled",
       [](uint64_t ms) { return Resumed(ms, false); }, {}, MediaShowVerdict::kStalled, 10000, 10100},
      {"sound and no picture, pictures from the start of the file",
       SoundWithoutPicture, [](int64_t, uint64_t) { return PictureStart{Kind::kAt, 0}; },
       MediaShowVerdict::kNoPicture, 10000, 10100},
      {"sound and no picture, the file holds no pictures or cannot be looked into",
       SoundWithoutPicture, [](int64_t, uint64_t) { return PictureStart{Kind::kNone, 0}; },
       MediaShowVerdict::kNoPicture, 10000, 10100},
      {"sound and no picture, pictures from 30 s on that never show",
       SoundWithoutPicture,
       [](int64_t limit, uint64_t) {
         return limit < 30000 ? PictureStart{Kind::kNotBefore, limit} : PictureStart{Kind::kAt, 30000};
       },
       MediaShowVerdict::kNoPicture, 40000, 40100},
      {"hardware decoding required, pictures no hardware decoder confirms",
       [](uint64_t ms) {
         MediaShowFacts f = SoundWithoutPicture(ms);
         f.media.picture = true;
         f.hardware_required = true;
         return f;
       },
       {}, MediaShowVerdict::kHardwareUnconfirmed, 10000, 10100},
      {"an address of which nothing comes: unreached after the bound",
       [](uint64_t ms) {
         MediaShowFacts f = Running(ms);
         f.local = false;
         f.time_ms = 0;
         return f;
       },
       {}, MediaShowVerdict::kUnreached, 10000, 10100},
      {"an address opened paused for half a minute, then nothing comes",
       [](uint64_t ms) {
         MediaShowFacts f = Running(ms);
         f.local = false;
         f.time_ms = 0;
         f.running = ms >= 30000;
         return f;
       },
       {}, MediaShowVerdict::kUnreached, 40000, 40100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = Watch(c.facts, c.look);
    EXPECT_EQ(outcome.verdict, c.verdict);
    EXPECT_GE(outcome.at_ms, c.earliest_ms);
    EXPECT_LE(outcome.at_ms, c.latest_ms);
  }
}

TEST(MediaShowWatch, WhatShowsItselfLateOrIsAnAddressThatPlaysIsNeverTold) {
  const struct {
    const char* what;
    std::function<MediaShowFacts(uint64_t)> facts;
  } cases[] = {
      {"a picture that begins at 12 s, after its sound",
       [](uint64_t ms) {
         MediaShowFacts f = SoundWithoutPicture(ms);
         f.media.picture = ms >= 12500;
         return f;
       }},
      {"resumed after the first look, then playing on from its place",
       [](uint64_t ms) { return Resumed(ms, true); }},
      {"sound alone", [](uint64_t ms) {
         MediaShowFacts f = Running(ms);
         f.media.playback_started = true;
         return f;
       }},
      {"paused all along", [](uint64_t ms) {
         MediaShowFacts f = Running(ms);
         f.running = false;
         f.time_ms = 0;
         return f;
       }},
      {"an address whose sound plays and whose picture never comes", [](uint64_t ms) {
         MediaShowFacts f = SoundWithoutPicture(ms);
         f.local = false;
         return f;
       }},
      {"an address whose first sign of life comes at 9 s", [](uint64_t ms) {
         MediaShowFacts f = Running(ms);
         f.local = false;
         f.media.playback_started = ms >= 9000;
         f.time_ms = 0;
         return f;
       }},
      {"ended or failed already", [](uint64_t ms) {
         MediaShowFacts f = Running(ms);
         f.media.ended = true;
         f.media.no_decoder = true;
         f.media.video_track = true;
         return f;
       }},
      {"hardware decoding required and confirmed", [](uint64_t ms) {
         MediaShowFacts f = SoundWithoutPicture(ms);
         f.media.picture = true;
         f.hardware_required = true;
         f.hardware_verified = true;
         return f;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The look finds the pictures where they begin: 12 s into the file.
    const Outcome outcome = Watch(c.facts, [](int64_t limit, uint64_t) {
      return limit < 12000 ? PictureStart{Kind::kNotBefore, limit} : PictureStart{Kind::kAt, 12000};
    });
    EXPECT_EQ(outcome.verdict, MediaShowVerdict::kWait) << "told at " << outcome.at_ms << " ms";
  }
}

// A codec without a decoder is told at once; a media of which nothing else comes either is
// still stopped as stalled once its bound has run, and its picture is not told again.
TEST(MediaShowWatch, ACodecWithoutADecoderIsToldAtOnceAndStillStallsWhenNothingElseComes) {
  for (const bool sound : {false, true}) {
    SCOPED_TRACE(sound ? "with sound" : "nothing else");
    MediaShowWatch watch;
    std::vector<std::pair<MediaShowVerdict, uint64_t>> verdicts;
    for (uint64_t ms = 0; ms <= 60000; ms += kPassMs) {
      MediaShowFacts f = Running(ms);
      f.now_ms = ms;
      f.media.video_track = true;
      f.media.no_decoder = true;
      f.media.playback_started = sound;
      if (!sound) f.time_ms = 0;
      const MediaShowVerdict verdict = watch.Next(f);
      if (verdict != MediaShowVerdict::kWait) verdicts.emplace_back(verdict, ms);
    }
    ASSERT_FALSE(verdicts.empty());
    EXPECT_EQ(verdicts[0], std::make_pair(MediaShowVerdict::kNoDecoder, uint64_t{0}));
    if (sound) {
      EXPECT_EQ(verdicts.size(), 1u);
    } else {
      ASSERT_EQ(verdicts.size(), 2u);
      EXPECT_EQ(verdicts[1].first, MediaShowVerdict::kStalled);
      EXPECT_GE(verdicts[1].second, 10000u);
    }
  }
}

// A codec the library decodes but shows no picture of is told as soon as the media has started,
// without a look into the file; before it starts nothing is said.
TEST(MediaShowWatch, APictureTheLibraryNeverShowsIsToldOnceTheMediaStarted) {
  const Outcome sound = Watch([](uint64_t ms) {
    MediaShowFacts f = SoundWithoutPicture(ms);
    f.media.playback_started = ms >= 400;
    f.media.picture_never = true;
    return f;
  });
  EXPECT_EQ(sound.verdict, MediaShowVerdict::kNoPicture);
  EXPECT_EQ(sound.at_ms, 400u);
  EXPECT_EQ(sound.looks, 0);
  // Shown after all (a file whose reader hands the decoder its colours): nothing to tell.
  const Outcome shown = Watch([](uint64_t ms) {
    MediaShowFacts f = SoundWithoutPicture(ms);
    f.media.picture_never = true;
    f.media.picture = true;
    return f;
  });
  EXPECT_EQ(shown.verdict, MediaShowVerdict::kWait);
}

// A look that stopped short of the pictures is made again only once the media's time reaches
// where it stopped: one look per stretch of the file, not one per pass.
TEST(MediaShowWatch, TheFileIsLookedIntoAgainOnlyPastWhereTheLastLookStopped) {
  std::vector<std::pair<int64_t, uint64_t>> looks;
  const Outcome outcome = Watch(SoundWithoutPicture, [&](int64_t limit, uint64_t ms) {
    looks.emplace_back(limit, ms);
    return PictureStart{Kind::kNotBefore, limit};
  });
  EXPECT_EQ(outcome.verdict, MediaShowVerdict::kWait);
  ASSERT_GE(looks.size(), 2u);
  for (size_t i = 1; i < looks.size(); ++i) {
    EXPECT_GE(static_cast<int64_t>(looks[i].second), looks[i - 1].first) << "look " << i;
  }
  EXPECT_LE(looks.size(), 6u);
}

}  // namespace
