/*
 * Checks the short texts shown after a playback action: plain notices, seek steps, aspect ratios,
 * time modes, picture moves and failures. Each builder takes a value and a text lookup and returns
 * the finished string, with no player and no shared state involved. Two lookups are used: one
 * gives the Polish wording, the other gives the key in angle brackets, which shows which entry was
 * asked for whatever its translation. Input that has no text gives an empty string.
 */
#include "core/playback_feedback.h"

#include <gtest/gtest.h>

#include "tests/core/fake_text_lookup.h"

namespace player::core::playback_presentation {
namespace {

using player_core::MenuCommandKind;

TEST(PlaybackFeedback, EveryValueHasItsKeyAndDefault) {
  // The values are plain numbers cast to the enum, so renumbering it would break these rows. The
  // last two, 18 and -1, stand for no feedback and must give an empty text with either lookup.
  struct Case {
    int value;
    const wchar_t* polish;
    const wchar_t* key;
  } cases[] = {
      {0, L"Pełny ekran", L"<FullScreen>"},
      {4, L"Wyciszenie", L"<Muted>"},
      {8, L"Lista ostatnio otwartych wyczyszczona", L"<RecentCleared>"},
      {13, L"Czas: aktualny / całość", L"<TimeCurrentTotal>"},
      {17, L"Czas OSD: pozostały czas", L"<OsdTimeRemaining>"},
      {18, L"", L""},
      {-1, L"", L""},
  };
  for (const auto& c : cases) {
    const auto feedback = static_cast<PlaybackFeedback>(c.value);
    EXPECT_EQ(BuildPlaybackFeedback(feedback, test::PolishTexts()), c.polish) << c.value;
    EXPECT_EQ(BuildPlaybackFeedback(feedback, test::KeyTexts()), c.key) << c.value;
  }
}

TEST(PlaybackFeedback, SeekTextRoundsSecondsAndTruncatesThePercent) {
  // The step is shown in whole seconds: 400 ms is raised to 1 and 2600 ms is rounded to 3. The
  // percentage is cut, so 99999 of 100000 stays at 99, and a length of 0 or less gives 0 without
  // dividing. A step of 0 has no direction and no text.
  struct Case {
    int delta;
    int64_t target, length;
    const wchar_t* text;
  } cases[] = {
      {400, 10000, 100000, L"Do przodu 1 s (10%)"},    // below a second still shows 1
      {2600, 10000, 100000, L"Do przodu 3 s (10%)"},
      {-5000, 0, 100000, L"Do tyłu 5 s (0%)"},
      {5000, 99999, 100000, L"Do przodu 5 s (99%)"},   // truncated, never rounded up
      {5000, 100000, 100000, L"Do przodu 5 s (100%)"},
      {5000, 150000, 100000, L"Do przodu 5 s (100%)"}, // target held in the length
      {5000, 20000, -1, L"Do przodu 5 s (0%)"},        // unknown length
      {5000, 20000, 0, L"Do przodu 5 s (0%)"},
      {0, 20000, 100000, L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BuildSeekFeedback(c.delta, c.target, c.length, test::PolishTexts()), c.text) << c.delta << " " << c.target;
  }
  EXPECT_EQ(BuildSeekFeedback(-1000, 0, 0, test::KeyTexts()), L"<SeekBackward> 1 s (0%)");
}

// Null and empty both mean the original ratio. The colon of a ratio is shown as an x, so 16:9
// becomes 16x9.
TEST(PlaybackFeedback, AspectTexts) {
  EXPECT_EQ(BuildAspectFeedback(nullptr, test::PolishTexts()), L"Proporcje: Oryginalne");
  EXPECT_EQ(BuildAspectFeedback("", test::PolishTexts()), L"Proporcje: Oryginalne");
  EXPECT_EQ(BuildAspectFeedback("fill", test::PolishTexts()), L"Proporcje: Dowolne");
  EXPECT_EQ(BuildAspectFeedback("16:9", test::PolishTexts()), L"Proporcje: 16x9");
  EXPECT_EQ(BuildAspectFeedback("235:100", test::KeyTexts()), L"<AspectLabel>: 235x100");
}

TEST(PlaybackFeedback, TimeModeTextsForTheLabelAndTheOsdTime) {
  // The same number means different things for the label and the OSD time. Unknown numbers fall
  // back to mode 0 of their own kind: 7 to current and total, 4 to off.
  struct Case {
    int mode;
    bool osd;
    const wchar_t* key;
  } cases[] = {
      {0, false, L"<TimeCurrentTotal>"}, {1, false, L"<TimeCurrentRemaining>"}, {2, false, L"<TimeClock>"},
      {7, false, L"<TimeCurrentTotal>"}, {0, true, L"<OsdTimeOff>"},           {1, true, L"<OsdTimeClock>"},
      {2, true, L"<OsdTimePlayback>"},   {3, true, L"<OsdTimeRemaining>"},     {4, true, L"<OsdTimeOff>"},
  };
  for (const auto& c : cases) EXPECT_EQ(BuildTimeModeFeedback(c.mode, c.osd, test::KeyTexts()), c.key) << c.mode;
}

TEST(PlaybackFeedback, VideoShortcutTextsOnlyForTheMoveAndStretchKeys) {
  EXPECT_EQ(BuildVideoShortcutFeedback(MenuCommandKind::MoveVideoUp, test::PolishTexts()), L"Obraz: w górę");
  EXPECT_EQ(BuildVideoShortcutFeedback(MenuCommandKind::MoveVideoLeft, test::KeyTexts()), L"<VideoMoveLeft>");
  EXPECT_EQ(BuildVideoShortcutFeedback(MenuCommandKind::StretchVideoMore, test::PolishTexts()),
            L"Obraz: rozciąganie w pionie");
  EXPECT_EQ(BuildVideoShortcutFeedback(MenuCommandKind::SizeDown, test::PolishTexts()), L"");
  EXPECT_EQ(BuildVideoShortcutFeedback(MenuCommandKind::VolumeUp, test::PolishTexts()), L"");
}

TEST(PlaybackFeedback, FailureTextTakesTheFirstThatApplies) {
  // Each row drops the flag that won in the row before, which proves the order: radio, then
  // interruption, then stream. With none set, the unreadable file text remains.
  struct Case {
    bool radio, interrupted, stream;
    const wchar_t* key;
  } cases[] = {
      {true, true, true, L"<RadioStationUnavailable>"},
      {false, true, true, L"<PlaybackInterrupted>"},
      {false, false, true, L"<UrlOpenError>"},
      {false, false, false, L"<PasswordReadError>"},
  };
  for (const auto& c : cases) EXPECT_EQ(PlaybackFailureText(c.radio, c.interrupted, c.stream, test::KeyTexts()), c.key);
  EXPECT_EQ(PlaybackFailureText(false, false, false, test::PolishTexts()), L"Nie można odczytać pliku.");
}

}  // namespace
}  // namespace player::core::playback_presentation
