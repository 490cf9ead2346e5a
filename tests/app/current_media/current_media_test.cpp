#include "app/current_media/current_media.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "tests/app/current_media/what_follows.h"

namespace {

using tl::app::CurrentMedia;
using tl::app::MediaArrival;
using tl::app::MediaAsk;
using tl::app::MediaEnding;
using tl::app::MediaOpened;
using tl::app::MediaPhase;
using tl::app::MediaSaid;
using tl::app::PassOutcome;
using tl::app::PictureStart;
using tl::app::PlayerReading;
using Kind = PassOutcome::Kind;

constexpr uint64_t kOpenMs = 100000;
constexpr uint64_t kPassMs = 50;
constexpr int kOpening = 1;
constexpr int kPlaying = 2;

MediaAsk Asked(MediaArrival arrival, bool repeat = false) {
  MediaAsk ask;
  ask.arrival = arrival;
  ask.repeat = repeat;
  ask.listRow = arrival == MediaArrival::kListRow ? 1 : -1;
  return ask;
}

MediaOpened File(MediaAsk ask = MediaAsk()) {
  MediaOpened opened;
  opened.path = "/f/film.mkv";
  opened.widePath = L"/f/film.mkv";
  opened.local = true;
  opened.ask = ask;
  opened.nowMs = kOpenMs;
  return opened;
}

MediaOpened Address(MediaAsk ask = MediaAsk()) {
  MediaOpened opened = File(ask);
  opened.path = "http://127.0.0.1:9/film.webm";
  opened.widePath = L"http://127.0.0.1:9/film.webm";
  opened.local = false;
  opened.network = true;
  return opened;
}

// A film's video track, its pictures coming from `fromMs` on (never, when negative).
void Film(PlayerReading& r, uint64_t t, int64_t fromMs) {
  r.videoTracks.push_back({0x34363248, true, false, false});
  if (fromMs >= 0 && t >= static_cast<uint64_t>(fromMs)) {
    r.state = kPlaying;
    r.pictures = (t - static_cast<uint64_t>(fromMs)) / 40 + 1;
    r.timeMs = static_cast<int64_t>(t - static_cast<uint64_t>(fromMs));
  }
}

bool EndedPhase(MediaPhase phase) { return phase != MediaPhase::kOpening && phase != MediaPhase::kPlaying; }

// The frame loop as the root runs it: a reading every pass, an outcome carried out as the
// root does (an ending ends the media, which the next reading's end-handled flag shows, and
// the chain runs the steps the media gives for it).
struct Driven {
  std::vector<PassOutcome> outcomes;
  MediaPhase phase = MediaPhase::kOpening;
  std::string follows = "nothing";  // what the chain ran after its first ending
};

Driven Drive(CurrentMedia& media, const std::function<void(PlayerReading&, uint64_t)>& shape, uint64_t forMs) {
  Driven driven;
  bool ended = false;
  for (uint64_t t = 0; t <= forMs; t += kPassMs) {
    PlayerReading r;
    r.nowMs = kOpenMs + t;
    r.state = kOpening;
    r.endHandled = EndedPhase(media.phase());
    shape(r, t);
    r.audioOnly = r.videoTracks.empty() && r.pictures == 0;
    const PassOutcome outcome = media.Pass(r);
    if (outcome.kind == Kind::kNothing) continue;
    driven.outcomes.push_back(outcome);
    if (outcome.kind == Kind::kTell) continue;
    media.End(outcome.ending, outcome.keep, r.nowMs + 2500);
    if (!ended) driven.follows = test::WhatFollows(media.StepsAfterEnd());
    ended = true;
  }
  driven.phase = media.phase();
  return driven;
}

std::string Describe(const PassOutcome& o) {
  return "kind " + std::to_string(static_cast<int>(o.kind)) + ", said " + std::to_string(static_cast<int>(o.said)) +
         ", ending " + std::to_string(static_cast<int>(o.ending));
}

// Each row: a media as it came, the player as each pass reads it, what the pass decides first,
// the phase it is left in and what the root runs of the end-of-media chain after its ending.
// A look into the file finds no pictures still to come.
TEST(CurrentMedia, APassDecidesOneOutcomeAndTheTableWhatFollowsIt) {
  const auto noPictures = [](const std::string&, int64_t) {
    std::promise<PictureStart> none;
    none.set_value(PictureStart{PictureStart::Kind::kNone, 0});
    return none.get_future();
  };
  const auto nothingComes = [](PlayerReading&, uint64_t) {};
  // A sound of 26 ms: a block of it goes out, and it ends.
  const auto blip = [](PlayerReading& r, uint64_t t) {
    r.state = kPlaying;
    r.lengthMs = 26;
    r.soundBlocks = 1;
    r.soundOutMs = 26;
    r.endOfStream = t == 150;
  };
  // Sound whose library clock stays at 0 while `heardMs` of it goes out (as it plays, or all at
  // once to an output that does not wait), of a length the library gives as `lengthMs`; it ends
  // at `endMs`.
  const auto heardAtZero = [](int64_t lengthMs, int64_t heardMs, bool atOnce, uint64_t endMs) {
    return [=](PlayerReading& r, uint64_t t) {
      r.state = kPlaying;
      r.lengthMs = lengthMs;
      r.soundOutMs = atOnce ? heardMs : std::min<int64_t>(static_cast<int64_t>(t), heardMs);
      r.soundBlocks = static_cast<uint64_t>(r.soundOutMs) / 23 + 1;
      r.endOfStream = t == endMs;
    };
  };
  const auto endsAt = [](uint64_t ms) {
    return [ms](PlayerReading& r, uint64_t t) { r.endOfStream = t == ms; };
  };
  const auto filmOfThreeSeconds = [](PlayerReading& r, uint64_t t) {
    Film(r, t, 0);
    r.lengthMs = 3000;
    r.endOfStream = t == 3000;
  };
  constexpr const char* kNothing = "nothing";
  constexpr const char* kListGoesOn = "list row";
  constexpr const char* kChainGoesOn = "episode, folder file";
  constexpr const char* kAllOfTheChain = "countdown, repeat, episode, list row, folder file, first picture";
  const struct {
    const char* what;
    MediaOpened opened;
    std::function<void(PlayerReading&, uint64_t)> shape;
    uint64_t forMs;
    Kind kind;  // the first outcome
    MediaSaid said;
    MediaEnding ending;
    MediaPhase phase;  // at the end of the run
    const char* follows;  // what the root runs of the chain after its first ending
  } rows[] = {
      {"told stalled, then it plays", File(), [](PlayerReading& r, uint64_t t) { Film(r, t, 12000); }, 14000,
       Kind::kStalled, MediaSaid::kStalled, MediaEnding::kStalled, MediaPhase::kPlaying, kNothing},
      {"a failure before playing, opened by the user", File(), endsAt(500), 1000, Kind::kEnded,
       MediaSaid::kWhyNotPlayed, MediaEnding::kFailedOpenedByUser, MediaPhase::kFailedThenClosed, kNothing},
      {"a failure before playing, reached by the chain", File(Asked(MediaArrival::kChain)), endsAt(500), 1000,
       Kind::kEnded, MediaSaid::kWhyNotPlayed, MediaEnding::kFailedReachedByChain, MediaPhase::kFailedThenClosed,
       kChainGoesOn},
      {"a failure before playing, a list row", File(Asked(MediaArrival::kListRow)), endsAt(500), 1000, Kind::kEnded,
       MediaSaid::kWhyNotPlayed, MediaEnding::kFailedInList, MediaPhase::kFailedThenClosed, kListGoesOn},
      {"sound with no decoder beside a picture", File(),
       [](PlayerReading& r, uint64_t t) {
         Film(r, t, 0);
         r.soundUndecodable = true;
       },
       1000, Kind::kTell, MediaSaid::kSoundFailure, MediaEnding::kPlayedToEnd, MediaPhase::kPlaying, kNothing},
      {"sound with no decoder and no picture", File(),
       [](PlayerReading& r, uint64_t) {
         r.soundUndecodable = true;
         r.listNow = [] { return PlayerReading::Listed{true, false}; };
       },
       1000, Kind::kTellAndStop, MediaSaid::kSoundFailure, MediaEnding::kFailedOpenedByUser,
       MediaPhase::kFailedThenGoingOn, kNothing},
      {"a clock standing at the length while sound still goes out", File(),
       [](PlayerReading& r, uint64_t t) {
         r.state = kPlaying;
         r.lengthMs = 5000;
         r.timeMs = std::min<int64_t>(5000, static_cast<int64_t>(t));
         r.soundBlocks = t / 20 + 1;
       },
       12000, Kind::kNothing, MediaSaid::kNothing, MediaEnding::kPlayedToEnd, MediaPhase::kPlaying, kNothing},
      {"the player's end of a clock standing at the length while nothing goes out", File(),
       [](PlayerReading& r, uint64_t t) {
         r.state = kPlaying;
         r.lengthMs = 5000;
         r.timeMs = std::min<int64_t>(5000, static_cast<int64_t>(t));
         r.soundBlocks = std::min<uint64_t>(t, 5000) / 20 + 1;
         r.endOfStream = t == 7500;  // the clock's standing end, delivered as the library's
       },
       12000, Kind::kEnded, MediaSaid::kNothing, MediaEnding::kPlayedToEnd, MediaPhase::kEnded, kAllOfTheChain},
      {"a resume whose first report comes late, its pictures later still", File(),
       [](PlayerReading& r, uint64_t t) {
         r.resumePending = t < 6000;
         if (t >= 6000) r.timeMs = 60000;  // the jump to the resume's place is no time played
         Film(r, t, 11000);
         if (t >= 11000) r.timeMs = 60000 + static_cast<int64_t>(t - 11000);
       },
       13000, Kind::kStalled, MediaSaid::kStalled, MediaEnding::kStalled, MediaPhase::kPlaying, kNothing},
      {"an address row of the list of which nothing comes", Address(Asked(MediaArrival::kListRow)), nothingComes, 11000,
       Kind::kStalled, MediaSaid::kUnreached, MediaEnding::kFailedInList, MediaPhase::kFailedThenGoingOn, kListGoesOn},
      {"an address the user opened of which nothing comes", Address(), nothingComes, 11000, Kind::kStalled,
       MediaSaid::kUnreached, MediaEnding::kStalled, MediaPhase::kStalled, kNothing},
      {"a damaged file the chain reached, told stalled", File(Asked(MediaArrival::kChain)), nothingComes, 11000,
       Kind::kStalled, MediaSaid::kStalled, MediaEnding::kFailedReachedByChain, MediaPhase::kFailedThenGoingOn,
       kChainGoesOn},
      {"a damaged file the chain reached, told damaged", File(Asked(MediaArrival::kChain)), endsAt(1500), 2000,
       Kind::kEnded, MediaSaid::kWhyNotPlayed, MediaEnding::kFailedReachedByChain, MediaPhase::kFailedThenClosed,
       kChainGoesOn},
      {"a short sound played to its end", File(), blip, 500, Kind::kEnded, MediaSaid::kNothing,
       MediaEnding::kPlayedToEnd, MediaPhase::kEnded, kAllOfTheChain},
      {"a short sound repeated that ends at once again", File(Asked(MediaArrival::kUser, true)), blip, 500,
       Kind::kEnded, MediaSaid::kDamaged, MediaEnding::kRestsAtEnd, MediaPhase::kEnded, kNothing},
      {"a jingle repeated that plays most of a second", File(Asked(MediaArrival::kUser, true)),
       [](PlayerReading& r, uint64_t t) {
         r.state = kPlaying;
         r.lengthMs = 800;
         r.timeMs = std::min<int64_t>(800, static_cast<int64_t>(t));
         r.soundBlocks = t / 20 + 1;
         r.endOfStream = t == 850;
       },
       1000, Kind::kEnded, MediaSaid::kNothing, MediaEnding::kPlayedToEnd, MediaPhase::kEnded, kAllOfTheChain},
      {"a whole sound whose clock stands at 0, its second of sound heard, its length guessed at more", File(),
       heardAtZero(2390, 1100, false, 1200), 1500, Kind::kEnded, MediaSaid::kNothing, MediaEnding::kPlayedToEnd,
       MediaPhase::kEnded, kAllOfTheChain},
      {"the same, played out at once by an output that does not wait", File(), heardAtZero(2390, 1100, true, 100), 500,
       Kind::kEnded, MediaSaid::kNothing, MediaEnding::kPlayedToEnd, MediaPhase::kEnded, kAllOfTheChain},
      {"a sound damaged after its first frames, its clock at 0", File(), heardAtZero(10000, 104, true, 300), 500, Kind::kEnded, MediaSaid::kWhyNotPlayed, MediaEnding::kFailedOpenedByUser, MediaPhase::kFailedThenGoingOn, kNothing},
      {"a sound whose time shows 0 at the end it played to", File(),
       [](PlayerReading& r, uint64_t t) {
         r.state = kPlaying;
         r.lengthMs = 10000;
         r.timeMs = t < 9900 ? static_cast<int64_t>(t) : 0;
         r.soundBlocks = t / 20 + 1;
         r.endOfStream = t == 9950;
       },
       10000, Kind::kEnded, MediaSaid::kNothing, MediaEnding::kPlayedToEnd, MediaPhase::kEnded, kAllOfTheChain},
      {"a sound of no length whose reader puts out one block of seconds of silence and ends", File(),
       [](PlayerReading& r, uint64_t t) {
         r.state = kPlaying;
         r.soundBlocks = 1;
         r.soundOutMs = 4096;
         r.endOfStream = t == 200;
       },
       500, Kind::kEnded, MediaSaid::kWhyNotPlayed, MediaEnding::kFailedOpenedByUser, MediaPhase::kFailedThenClosed, kNothing},
      {"a slide show, its last picture shown after the library's end, ended at its length", File(),
       [](PlayerReading& r, uint64_t t) {
         r.videoTracks.push_back({0x34363248, true, false, false});
         r.state = kPlaying;
         r.lengthMs = 20000;
         r.pictures = std::min<uint64_t>(t, 16000) / 2000 + 1 + (t >= 18100 ? 1 : 0);
         r.timeMs = static_cast<int64_t>(std::min<uint64_t>(t, 20000));
         r.endOfStream = t == 20000;
       },
       21000, Kind::kEnded, MediaSaid::kNothing, MediaEnding::kPlayedToEnd, MediaPhase::kEnded, kAllOfTheChain},
      {"a film repeated that played for seconds", File(Asked(MediaArrival::kUser, true)), filmOfThreeSeconds, 3500,
       Kind::kEnded, MediaSaid::kNothing, MediaEnding::kPlayedToEnd, MediaPhase::kEnded, kAllOfTheChain},
      // A stream's first picture is not to be had without asking its server again: it rests
      // on its end where a file stops on its first picture.
      {"a film played to its end", File(), filmOfThreeSeconds, 3500, Kind::kEnded, MediaSaid::kNothing,
       MediaEnding::kPlayedToEnd, MediaPhase::kEnded, kAllOfTheChain},
      {"a stream played to its end", Address(), filmOfThreeSeconds, 3500, Kind::kEnded, MediaSaid::kNothing,
       MediaEnding::kPlayedToEnd, MediaPhase::kEnded, "countdown, repeat, episode, list row, folder file"},
      {"a list row that played to its end", File(Asked(MediaArrival::kListRow)), filmOfThreeSeconds, 3500,
       Kind::kEnded, MediaSaid::kNothing, MediaEnding::kPlayedToEnd, MediaPhase::kEnded, kAllOfTheChain},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    CurrentMedia media(row.opened, noPictures);
    const Driven driven = Drive(media, row.shape, row.forMs);
    if (row.kind == Kind::kNothing) {
      EXPECT_TRUE(driven.outcomes.empty()) << Describe(driven.outcomes.front());
    } else {
      ASSERT_FALSE(driven.outcomes.empty());
      const PassOutcome& first = driven.outcomes.front();
      EXPECT_EQ(first.kind, row.kind) << Describe(first);
      EXPECT_EQ(first.said, row.said) << Describe(first);
      if (first.kind != Kind::kTell) {
        EXPECT_EQ(first.ending, row.ending) << Describe(first);
      }
    }
    EXPECT_EQ(driven.phase, row.phase);
    EXPECT_EQ(driven.follows, row.follows);
  }
}

// A stream no decoder takes is told by its codec's name: the checks that would tell it wait
// while the name is looked up. They are asked with whether the media has such a stream (its
// sound, or a picture track the library named so at this pass or one before), and tell
// nothing while the name is awaited, then what they found once it is not.
TEST(CurrentMedia, TheChecksWaitForTheNameOfACodecNoDecoderTakes) {
  const struct {
    const char* what;
    bool sound;        // the sound has no decoder
    bool trackNow;     // the picture track is named undecodable at the pass asked
    bool trackBefore;  // ... at the pass before it only
    MediaSaid said;    // once the name is no longer awaited
  } rows[] = {
      {"its sound", true, false, false, MediaSaid::kSoundFailure},
      {"a picture track named so now", false, true, false, MediaSaid::kPictureFailure},
      {"a picture track named so before", false, false, true, MediaSaid::kPictureFailure},
      {"nothing", false, false, false, MediaSaid::kNothing},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    CurrentMedia media(File(), [](const std::string&, int64_t) {
      std::promise<PictureStart> none;
      none.set_value(PictureStart{PictureStart::Kind::kNone, 0});
      return none.get_future();
    });
    std::vector<bool> asked;
    const auto reading = [&](uint64_t t, bool trackUndecodable, bool awaited) {
      PlayerReading r;
      r.nowMs = kOpenMs + t;
      r.state = kOpening;
      r.soundUndecodable = row.sound && t > 0;
      r.videoTracks.push_back({0x34363248, true, trackUndecodable, false});
      r.awaitNames = [&asked, awaited](bool undecodable) {
        asked.push_back(undecodable);
        return awaited && undecodable;
      };
      return r;
    };
    EXPECT_EQ(media.Pass(reading(0, row.trackBefore, true)).kind, Kind::kNothing);
    EXPECT_EQ(media.Pass(reading(kPassMs, row.trackNow, true)).kind, Kind::kNothing);
    const PassOutcome told = media.Pass(reading(2 * kPassMs, false, false));
    ASSERT_EQ(asked.size(), 3u);
    const bool undecodable = row.sound || row.trackNow || row.trackBefore;
    EXPECT_EQ(asked[1], undecodable);
    EXPECT_EQ(told.said, row.said) << Describe(told);
  }
}

}  // namespace
