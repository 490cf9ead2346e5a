// The media's clock as a script of what the library reports, what the player is asked and what
// goes out, each at its moment: the time it answers at chosen moments and where its end comes.
#include "playback/vlc_lib/media_clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using vlc_lib::HeldEndStep;
using vlc_lib::LibraryEndTaken;
using vlc_lib::MediaClock;
using vlc_lib::SeekTaken;

enum class Do { kReport, kLength, kPace, kSeek, kResumeSeek, kPause, kPlay, kLibraryEnd, kStop, kOutput, kTime, kShown };

// One step at `ms` of the wall clock. kOutput: `value` sound blocks and `pictures`; kTime and
// kShown: the time expected then, within `within` ms; kLibraryEnd: `value` 1 when it is held.
struct Step {
  int64_t ms;
  Do what;
  int64_t value = 0;
  uint64_t pictures = 0;
  int64_t within = 60;
};

using Script = std::vector<Step>;

Script operator+(Script a, const Script& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Reports every `every` ms from `from` to `to` (wall), each the wall time shifted by `shift`.
Script Reports(int64_t from, int64_t to, int64_t every = 250, int64_t shift = 0) {
  Script s;
  for (int64_t ms = from; ms <= to; ms += every) s.push_back({ms, Do::kReport, ms + shift});
  return s;
}
// The same report again and again, as a library clock that stands.
Script Standing(int64_t from, int64_t to, int64_t value, int64_t every = 250) {
  Script s;
  for (int64_t ms = from; ms <= to; ms += every) s.push_back({ms, Do::kReport, value});
  return s;
}
// A frame loop's notes every `every` ms: sound blocks grow by `sound`, pictures by `pictures`
// each `picture_every` ms, from `blocks` and `shown`.
Script Passes(int64_t from, int64_t to, uint64_t blocks, int64_t sound, uint64_t shown, int64_t picture_every,
              int64_t every = 50) {
  Script s;
  for (int64_t ms = from; ms <= to; ms += every) {
    const uint64_t b = blocks + static_cast<uint64_t>(sound * ((ms - from) / every));
    const uint64_t p = picture_every > 0 ? shown + static_cast<uint64_t>((ms - from) / picture_every) : shown;
    s.push_back({ms, Do::kOutput, static_cast<int64_t>(b), p});
  }
  return s;
}
Step At(int64_t ms, Do what, int64_t value = 0) { return {ms, what, value}; }
Step TimeAt(int64_t ms, int64_t expected, int64_t within = 60) { return {ms, Do::kTime, expected, 0, within}; }

struct Outcome {
  int64_t endMs = -1;  // when the media ended (-1: it did not)
  int ends = 0;        // how many times it ended
  std::vector<SeekTaken> seeks;
  // When the media was opened again for the last picture of a held end, and where.
  std::vector<std::pair<int64_t, int64_t>> reopens;
};

// Runs the script as the event layer does: steps in order of time; between them, its thread
// asks the held end what is due and waits as it says; a standing end (local media) is
// delivered as the library's end.
Outcome Play(Script script, bool local = true) {
  std::stable_sort(script.begin(), script.end(), [](const Step& a, const Step& b) { return a.ms < b.ms; });
  MediaClock clock;
  Outcome out;
  const auto end = [&](int64_t ms) {
    if (!clock.End(ms * 1000)) return;
    if (out.endMs < 0) out.endMs = ms;
    ++out.ends;
  };
  // The layer's thread, woken by the last step at `from_us`, up to the next step at `until_us`.
  const auto carryHeldEnd = [&](int64_t from_us, int64_t until_us) {
    for (int64_t at_us = from_us;;) {
      const HeldEndStep held = clock.Next(at_us, true);
      if (held.reopen_at_us >= 0) {
        out.reopens.emplace_back(at_us / 1000, held.reopen_at_us / 1000);
      } else if (held.due) {
        end(at_us / 1000);
        return;
      } else if (held.wait_us == 0 || at_us + held.wait_us > until_us) {
        return;
      } else {
        at_us += held.wait_us;
      }
    }
  };
  int64_t last_us = script.empty() ? 0 : script.front().ms * 1000;
  for (const Step& step : script) {
    const int64_t us = step.ms * 1000;
    carryHeldEnd(last_us, us);
    last_us = us;
    SCOPED_TRACE("at " + std::to_string(step.ms) + " ms");
    switch (step.what) {
      case Do::kReport: clock.Report(step.value * 1000, 1.0, us); break;
      case Do::kLength: clock.Length(step.value * 1000); break;
      case Do::kPace: clock.Pace(step.value * 1000); break;
      case Do::kSeek: out.seeks.push_back(clock.Seek(step.value * 1000, 0.0, 1.0, us)); break;
      case Do::kResumeSeek:
        out.seeks.push_back(clock.Seek(step.value * 1000, 0.0, 1.0, us));
        clock.ResumeSeek(step.value * 1000);
        break;
      case Do::kPause: clock.Pause(us); break;
      case Do::kPlay: clock.Play(us); break;
      case Do::kLibraryEnd: {
        const LibraryEndTaken taken = clock.LibraryEnd(us);
        EXPECT_EQ(taken == LibraryEndTaken::kHeld, step.value == 1) << "the library's end held";
        if (taken == LibraryEndTaken::kNow) end(step.ms);
        break;
      }
      case Do::kStop: clock.Ended(us); break;
      case Do::kOutput:
        if (clock.Output(static_cast<uint64_t>(step.value), step.pictures, local, us)) end(step.ms);
        break;
      case Do::kTime: {
        int64_t t = -1;
        EXPECT_TRUE(clock.Now(us, &t, nullptr));
        EXPECT_NEAR(static_cast<double>(t / 1000), static_cast<double>(step.value), static_cast<double>(step.within));
        break;
      }
      case Do::kShown:
        EXPECT_NEAR(static_cast<double>(clock.ShownUs(us) / 1000), static_cast<double>(step.value),
                    static_cast<double>(step.within));
        break;
    }
  }
  return out;
}

// Sound alone, 10 s: reported as it plays, its blocks going out, its end reported a second
// early (the reader's lead over what is heard).
Script TenSecondsOfSound(int64_t playedTo = 9000) {
  return Script{At(0, Do::kLength, 10000), At(0, Do::kPlay)} + Reports(0, playedTo) + Passes(0, playedTo, 0, 3, 0, 0);
}
// A slide show of 20 s, a picture every 2 s and no sound: reported as its pictures come, which
// the frame loop sees shown; the pictures up to `lastShown` s show.
Script SlideShow(int64_t lastShown) {
  Script s{At(0, Do::kLength, 20000), At(0, Do::kPace, 2000), At(0, Do::kPlay)};
  s = s + Reports(0, 16000, 2000) + Passes(0, 16500, 0, 0, 1, 2000);
  if (lastShown >= 18) s = s + Passes(18000, 18000, 0, 0, 10, 0);
  return s;
}

// The same slide show as H.264 in Matroska: the library reports its time 6 s behind the
// pictures' (their reordering), so its reports stand at 12 s once its reader is at the end.
Script LaggingSlideShow() {
  return Script{At(0, Do::kLength, 20000), At(0, Do::kPace, 2000), At(0, Do::kPlay)} + Reports(0, 12000, 2000) +
         Standing(12300, 16200, 12000, 300) + Passes(0, 16500, 0, 0, 1, 2000);
}

TEST(MediaClock, TheTimeAndTheEndOfAMediaFollowWhatPlays) {
  const struct {
    const char* what;
    Script script;
    int64_t endMs;
    bool local = true;
  } cases[] = {
      {"sound: the end a second early is held while the time runs on to the length",
       TenSecondsOfSound() + Script{At(9000, Do::kLibraryEnd, 1), TimeAt(9500, 9500), TimeAt(9990, 9990),
                                    TimeAt(11000, 10000)},
       10000},
      {"sound: a pause during the held end stops the time and keeps the end till play",
       TenSecondsOfSound() + Script{At(9000, Do::kLibraryEnd, 1), At(9300, Do::kPause), TimeAt(9800, 9300),
                                    TimeAt(15000, 9300), At(15000, Do::kPlay), TimeAt(15400, 9700),
                                    TimeAt(16000, 10000)},
       15700},
      {"sound: a seek back during the held end goes where it was asked and plays on from there",
       TenSecondsOfSound() + Script{At(9000, Do::kLibraryEnd, 1), At(9300, Do::kSeek, 4300), TimeAt(9600, 4300),
                                    TimeAt(12000, 6500, 300)} +
           Reports(9800, 12000, 250, 4300 - 9800) + Passes(9800, 12000, 3000, 3, 0, 0),
       -1},
      {"an end more than two seconds early ends at once",
       TenSecondsOfSound(5000) + Script{At(5000, Do::kLibraryEnd, 0), TimeAt(7000, 5000)}, 5000},
      {"a stop before a held end was due: no end, the time stands",
       TenSecondsOfSound() + Script{At(9000, Do::kLibraryEnd, 1), At(9400, Do::kStop), TimeAt(12000, 9400)}, -1},
      {"a paused sound's time stays until the next report or seek",
       TenSecondsOfSound(4000) + Script{At(4000, Do::kPause), TimeAt(6000, 4000), At(7000, Do::kSeek, 2000),
                                        TimeAt(7100, 2000)},
       -1},
      {"pictures 2 s apart, no sound: the end is held for the last pictures, the time runs to the length",
       SlideShow(18) + Script{At(16500, Do::kLibraryEnd, 1), TimeAt(17500, 17500), TimeAt(19500, 19500),
                              TimeAt(20500, 20000)},
       20000},
      {"a slide show paused during its held end stays paused",
       SlideShow(18) + Script{At(16500, Do::kLibraryEnd, 1), At(16600, Do::kPause), TimeAt(19000, 16600),
                              TimeAt(25000, 16600)},
       -1},
      {"a slide show sought back during its held end goes back",
       SlideShow(16) + Script{At(16500, Do::kLibraryEnd, 1), At(17000, Do::kSeek, 12000), TimeAt(17500, 12000),
                              TimeAt(21000, 12000)},
       -1},
      // H.264 in Matroska: the library's clock lags the pictures by their reordering and stands
      // at 12 s once its reader is at the end; reopened at the target, it reads the rest at once.
      {"a slide show whose library clock stands short of a seek back's target plays on from the target to its "
       "length",
       LaggingSlideShow() + Script{At(16300, Do::kLibraryEnd, 1), At(18500, Do::kSeek, 13500), TimeAt(18900, 13500)} +
           Standing(18750, 21200, 12000, 300) + Passes(18550, 21250, 0, 0, 10, 2500) +
           Script{TimeAt(20000, 14450, 100), At(21300, Do::kLibraryEnd, 1), TimeAt(23000, 17450, 100),
                  TimeAt(26000, 20000)},
       25550},
      {"a slide show whose library ends at once what a seek back during its held end opened again: the time "
       "runs on from the target to the length",
       LaggingSlideShow() + Script{At(16300, Do::kLibraryEnd, 1), At(19000, Do::kSeek, 14100),
                                   At(19150, Do::kLibraryEnd, 1), TimeAt(20000, 14950), TimeAt(24000, 18950),
                                   TimeAt(26000, 20000)},
       25050},
      {"sound cut short under a cover picture ends where its sound stopped",
       Script{At(0, Do::kLength, 20000), At(0, Do::kPace, 20000), At(0, Do::kPlay)} + Reports(0, 10000) +
           Passes(0, 10000, 0, 3, 1, 0) + Script{At(10000, Do::kLibraryEnd, 0), TimeAt(15000, 10000)},
       10000},
      {"sound cut short under a cover picture as long as the media, the library neither reporting nor ending: "
       "the time stands where its sound stopped",
       Script{At(0, Do::kLength, 20000), At(0, Do::kPace, 20000), At(0, Do::kPlay)} + Reports(0, 10000) +
           Passes(0, 10000, 0, 3, 1, 0) + Passes(10050, 16000, 600, 0, 1, 0) +
           Script{TimeAt(12000, 10000, 1000), TimeAt(16000, 10000, 1000)},
       -1},
      {"sound that ends before the picture: the time follows the pictures and stops where they end",
       Script{At(0, Do::kLength, 10000), At(0, Do::kPace, 40), At(0, Do::kPlay)} + Reports(0, 3000) +
           Standing(3250, 10000, 3000) + Passes(0, 3000, 0, 3, 1, 40) + Passes(3050, 8000, 300, 0, 76, 40) +
           Script{TimeAt(5600, 5600, 300), TimeAt(7900, 7900, 300), TimeAt(9900, 8000, 800)},
       -1},
      {"sound whose library clock never leaves 0: the time runs while its sound goes out",
       Script{At(0, Do::kLength, 5400), At(0, Do::kPlay)} + Standing(0, 5400, 0) + Passes(0, 5400, 0, 3, 0, 0) +
           Script{TimeAt(2000, 2000, 300), TimeAt(5000, 5000, 300)},
       -1},
      {"a whole sound played out at once by an output that does not wait, its clock at 0: its end at once",
       Script{At(0, Do::kLength, 2390), At(0, Do::kPlay), At(0, Do::kReport, 0)} + Passes(50, 100, 0, 24, 0, 0) +
           Script{At(150, Do::kLibraryEnd, 0), TimeAt(1000, 150, 100)},
       150},
      {"sound of which the library reports no time at all: the time runs while its sound goes out",
       Script{At(0, Do::kLength, 5400), At(0, Do::kPlay)} + Passes(0, 5400, 0, 3, 0, 0) +
           Script{TimeAt(2000, 2000, 300), TimeAt(5000, 5000, 300)},
       -1},
      {"DTS in AVI, which the library never ends: the time standing at the length while nothing goes out",
       Script{At(0, Do::kLength, 8000), At(0, Do::kPlay)} + Reports(0, 12000) + Passes(0, 8000, 0, 3, 0, 0) +
           Passes(8050, 15000, 8000 / 50 * 3, 0, 0, 0),
       8000 + 2500},
      {"a length guessed short, the sound still going out: no end",
       Script{At(0, Do::kLength, 8000), At(0, Do::kPlay)} + Reports(0, 15000) + Passes(0, 15000, 0, 3, 0, 0), -1},
      {"an address standing at its length: no end of the clock's",
       Script{At(0, Do::kLength, 8000), At(0, Do::kPlay)} + Reports(0, 12000) + Passes(0, 8000, 0, 3, 0, 0) +
           Passes(8050, 15000, 8000 / 50 * 3, 0, 0, 0),
       -1, false},
      {"paused at the length: no end",
       Script{At(0, Do::kLength, 8000), At(0, Do::kPlay)} + Reports(0, 8000) + Passes(0, 8000, 0, 3, 0, 0) +
           Script{At(8000, Do::kPause)} + Passes(8050, 15000, 8000 / 50 * 3, 0, 0, 0),
       -1},
      {"a resume's target is shown till the library reports it",
       Script{At(0, Do::kLength, 60000), At(0, Do::kPlay), At(100, Do::kResumeSeek, 30000),
              {3000, Do::kShown, 30000}} +
           Reports(200, 2500, 250, -200) + Reports(3000, 3500, 250, 30000 - 3000) +
           Script{{3400, Do::kShown, 30400}},
       -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Play(c.script, c.local).endMs, c.endMs);
  }
}

// DTS in AVI ended by its standing clock, then sought back: played to its length again, it
// ends again.
TEST(MediaClock, AStandingEndComesAgainAfterASeekBack) {
  const Outcome out =
      Play(Script{At(0, Do::kLength, 8000), At(0, Do::kPlay)} + Reports(0, 12000) + Passes(0, 8000, 0, 3, 0, 0) +
           Passes(8050, 11950, 8000 / 50 * 3, 0, 0, 0) + Script{At(12000, Do::kSeek, 6000)} +
           Reports(12250, 20000, 250, 6000 - 12000) + Passes(12000, 14000, 480, 3, 0, 0) +
           Passes(14050, 20000, 480 + 40 * 3, 0, 0, 0));
  EXPECT_EQ(out.endMs, 8000 + 2500);
  EXPECT_EQ(out.ends, 2);
}

// The library ends a slide show as soon as its last picture is on its way to the output, which
// drops it: the media is opened again where that picture shows, when it is due, once; the time
// runs on with it and the end comes at the length.
TEST(MediaClock, TheLastPictureOfASlideShowIsOpenedAgainWhenItIsDue) {
  using Reopens = std::vector<std::pair<int64_t, int64_t>>;
  // Opened again at 18 s for the picture of 18 s, which shows; the library ends it again at once.
  // A report from before it was taken there is no time of it.
  const Script reopened = Script{{18020, Do::kReport, 0}} + Passes(18050, 18050, 0, 0, 10, 0) +
                          Script{At(18060, Do::kLibraryEnd, 1), {18100, Do::kReport, 17000}};
  const struct {
    const char* what;
    Script script;
    Reopens reopens;
    int64_t endMs;
  } cases[] = {
      {"the last picture dropped with the library's end: opened again when it is due",
       SlideShow(16) + Script{At(16020, Do::kLibraryEnd, 1), TimeAt(17500, 17500)} + reopened +
           Script{TimeAt(18500, 18500), TimeAt(19500, 19500), TimeAt(21000, 20000)},
       {{18000, 17000}}, 20000},
      {"paused before it: opened again only once played on",
       SlideShow(16) + Script{At(16020, Do::kLibraryEnd, 1), At(16500, Do::kPause), TimeAt(19000, 16500),
                              At(22000, Do::kPlay), TimeAt(23000, 17500)},
       {{23500, 17000}}, 25500},
      {"paused as it is opened again: the library's end of it waits for play",
       SlideShow(16) + Script{At(16020, Do::kLibraryEnd, 1), At(18100, Do::kPause), At(18150, Do::kLibraryEnd, 1),
                              TimeAt(21000, 18100), At(22000, Do::kPlay), TimeAt(23000, 19100)},
       {{18000, 17000}}, 23900},
      {"sound beside pictures far apart: no picture is dropped",
       Script{At(0, Do::kLength, 20000), At(0, Do::kPace, 2000), At(0, Do::kPlay)} + Reports(0, 19000) +
           Passes(0, 19000, 0, 3, 1, 2000) + Script{At(19000, Do::kLibraryEnd, 1)},
       {}, 20000},
      {"a film of 25 pictures a second: no picture to open it again for",
       Script{At(0, Do::kLength, 10000), At(0, Do::kPace, 40), At(0, Do::kPlay)} + Reports(0, 9000) +
           Passes(0, 9000, 0, 0, 1, 40) + Script{At(9000, Do::kLibraryEnd, 1)},
       {}, 10000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Script script = c.script;
    script.push_back(At(26000, Do::kPace, 0));  // the run goes on past every end due
    const Outcome out = Play(script);
    ASSERT_EQ(out.reopens.size(), c.reopens.size());
    for (size_t i = 0; i < c.reopens.size(); ++i) {
      EXPECT_NEAR(static_cast<double>(out.reopens[i].first), static_cast<double>(c.reopens[i].first), 60.0);
      EXPECT_NEAR(static_cast<double>(out.reopens[i].second), static_cast<double>(c.reopens[i].second), 60.0);
    }
    EXPECT_EQ(out.endMs, c.endMs);
  }
}

TEST(MediaClock, ASeekDuringAHeldEndOpensTheMediaAgainThere) {
  EXPECT_EQ(Play(TenSecondsOfSound() + Script{At(9000, Do::kLibraryEnd, 1), At(9300, Do::kSeek, 4300)}).seeks,
            std::vector<SeekTaken>{SeekTaken::kReopen});
  EXPECT_EQ(Play(TenSecondsOfSound() + Script{At(5000, Do::kSeek, 4300)}).seeks, std::vector<SeekTaken>{SeekTaken::kSeek});
  // Once it ended, the media is no longer the clock's to open.
  EXPECT_EQ(Play(TenSecondsOfSound(5000) + Script{At(5000, Do::kLibraryEnd, 0), At(6000, Do::kSeek, 0)}).seeks,
            std::vector<SeekTaken>{SeekTaken::kSeek});
}

}  // namespace
