#include "app/current_media/sound_show_watch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using tl::app::SoundShowFacts;
using tl::app::SoundShowVerdict;
using tl::app::SoundShowWatch;

// A media passes through the moments given, one pass each: the verdicts of all passes.
std::vector<SoundShowVerdict> Watch(const std::vector<SoundShowFacts>& passes) {
  SoundShowWatch watch;
  std::vector<SoundShowVerdict> verdicts;
  for (const SoundShowFacts& facts : passes) verdicts.push_back(watch.Next(facts));
  return verdicts;
}

SoundShowFacts Local() {
  SoundShowFacts facts;
  facts.local = true;
  return facts;
}

TEST(SoundShowWatch, ASoundThatCannotPlayIsToldOnceAndOnlyThen) {
  using V = SoundShowVerdict;
  SoundShowFacts undecodable = Local();
  undecodable.no_decoder = true;
  SoundShowFacts played = undecodable;
  played.sound_played = true;  // another track of it plays: nothing to tell
  SoundShowFacts handled = undecodable;
  handled.ended = true;
  SoundShowFacts silentEnd = Local();
  silentEnd.end_signalled = true;
  silentEnd.counted_played = true;
  SoundShowFacts silentFilm = silentEnd;
  silentFilm.picture_track = true;  // the picture check tells a film
  SoundShowFacts notYetPlaying = silentEnd;
  notYetPlaying.counted_played = false;  // the end of the media tells it as a failure
  SoundShowFacts stream = silentEnd;
  stream.local = false;
  SoundShowFacts soundEnd = silentEnd;
  soundEnd.sound_played = true;
  soundEnd.length_ms = 10000;
  soundEnd.played_ms = 9900;
  // A file damaged after its first frames: a moment of it played, and it ends.
  SoundShowFacts cutShort = soundEnd;
  cutShort.played_ms = 100;
  SoundShowFacts cutShortPlaying = cutShort;
  cutShortPlaying.end_signalled = false;
  SoundShowFacts shortClip = cutShort;  // a clip of a moment, played whole
  shortClip.length_ms = 250;
  // A whole second of sound went out while the library's clock stood at 0, its length
  // guessed at more than two.
  SoundShowFacts heardWhole = soundEnd;
  heardWhole.length_ms = 2390;
  heardWhole.played_ms = 1100;
  const struct {
    const char* what;
    std::vector<SoundShowFacts> passes;
    std::vector<V> verdicts;
  } cases[] = {
      {"no decoder: told at once, once", {Local(), undecodable, undecodable}, {V::kWait, V::kNoDecoder, V::kWait}},
      {"no decoder, yet some of its sound played", {played}, {V::kWait}},
      {"no decoder, its failure handled already", {handled}, {V::kWait}},
      {"a sound file that ends with none of it played", {Local(), silentEnd, silentEnd},
       {V::kWait, V::kNothingPlayed, V::kWait}},
      {"a film that ends with no sound played", {silentFilm}, {V::kWait}},
      {"an end before it counted as playing", {notYetPlaying}, {V::kWait}},
      {"a stream that ends", {stream}, {V::kWait}},
      {"a sound file that played to its end", {soundEnd}, {V::kWait}},
      {"a sound file that ends in its first second of ten", {Local(), cutShortPlaying, cutShort},
       {V::kWait, V::kWait, V::kNothingPlayed}},
      {"a clip of a quarter second played whole", {shortClip}, {V::kWait}},
      {"a sound file that played its first second, whatever its clock said", {heardWhole}, {V::kWait}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Watch(c.passes), c.verdicts);
  }
}

}  // namespace
