/*
 * Checks how one countdown update becomes a status text, a call for an action and a change of the
 * player state. The tests build a PlayerState and a Recorder and hand the recorder to
 * ApplyCountdownUpdate twice, once as the feedback and once as the actions, then compare what it
 * collected. Most updates are written by hand; the last test takes them from
 * PlaybackFlowController, so that the counting and its display are checked together.
 */
#include "app/after_playback_countdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/playback_flow_controller.h"
#include "core/player_state.h"
#include "tests/app/recorded_feedback.h"

namespace {

using player_core::AfterPlaybackAction;
using player_core::AfterPlaybackCountdownKind;
using player_core::AfterPlaybackCountdownUpdate;

// The feedback and the actions recorded; a message or a wake-up would be a fault here.
struct Recorder : test::RecordedFeedback, tl::app::CountdownActions {
  // What systemAction answers; false plays a system that refuses the action.
  bool systemAnswer = true;

  void closePlayer() override { calls.push_back("close player"); }
  // Records the call before answering, so a refused action is still seen. The action is written as
  // its number: 4 becomes "system 4".
  bool systemAction(AfterPlaybackAction action) override {
    calls.push_back("system " + std::to_string(static_cast<int>(action)));
    return systemAnswer;
  }
  bool Quiet() const { return messages.empty() && wakes == 0; }
};

// Actions 1 and 2 share one label, so these texts alone do not tell the two apart.
TEST(AfterPlaybackCountdown, EachTickShowsTheActionsLabelAndTheSecondsLeft) {
  struct Case {
    int32_t action;
    int32_t seconds;
    const wchar_t* text;
  };
  const Case cases[] = {
      {7, 30, L"Zamknij Tolvane: 30"}, {7, 1, L"Zamknij Tolvane: 1"},  {4, 12, L"Uśpij: 12"},
      {1, 5, L"Wyłącz komputer: 5"},   {2, 5, L"Wyłącz komputer: 5"},  {3, 9, L"Hibernacja: 9"},
      {5, 2, L"Wyloguj: 2"},           {6, 3, L"Wyłącz monitor: 3"},
  };
  for (const Case& c : cases) {
    player_core::PlayerState state;
    state.after_playback_action = c.action;
    Recorder recorder;
    tl::app::ApplyCountdownUpdate(state, {AfterPlaybackCountdownKind::Tick, c.action, c.seconds},
                                  recorder, recorder);
    EXPECT_EQ(recorder.statuses, std::vector<std::wstring>{c.text}) << c.action;
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(state.after_playback_action, c.action) << "a tick keeps the choice";
  }
}

// The translation replaces the label only; the colon and the seconds are added after it.
TEST(AfterPlaybackCountdown, ATickUsesTheTranslatedLabel) {
  player_core::PlayerState state;
  state.settings.translations["AfterHibernateAction"] = L"Hibernate";
  Recorder recorder;
  tl::app::ApplyCountdownUpdate(state, {AfterPlaybackCountdownKind::Tick, 3, 17}, recorder, recorder);
  EXPECT_EQ(recorder.statuses, std::vector<std::wstring>{L"Hibernate: 17"});
}

// The first two updates carry numbers just outside the actions 1 to 7; the other two carry a valid
// action under a kind that must do nothing. The state holds 7 throughout, so a choice that was
// cleared or overwritten would show.
TEST(AfterPlaybackCountdown, NothingAndUnknownActionsShowNothing) {
  const AfterPlaybackCountdownUpdate updates[] = {
      {AfterPlaybackCountdownKind::Tick, 0, 10},
      {AfterPlaybackCountdownKind::Tick, 8, 10},
      {AfterPlaybackCountdownKind::Nothing, 7, 10},
      {static_cast<AfterPlaybackCountdownKind>(5), 7, 10},
  };
  for (const auto& update : updates) {
    player_core::PlayerState state;
    state.after_playback_action = 7;
    Recorder recorder;
    tl::app::ApplyCountdownUpdate(state, update, recorder, recorder);
    EXPECT_TRUE(recorder.statuses.empty());
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_TRUE(recorder.Quiet());
    EXPECT_EQ(state.after_playback_action, 7);
  }
}

// Comparing with a list of one entry rules out a system call as well as a second close.
TEST(AfterPlaybackCountdown, FiringTheClosePlayerActionEndsTheProgramNormally) {
  player_core::PlayerState state;
  state.after_playback_action = 7;
  Recorder recorder;
  tl::app::ApplyCountdownUpdate(state, {AfterPlaybackCountdownKind::Fire, 7, 0}, recorder, recorder);
  EXPECT_EQ(recorder.calls, std::vector<std::string>{"close player"}) << "never the operating system";
  EXPECT_EQ(state.after_playback_action, 0);
  EXPECT_TRUE(recorder.statuses.empty());
}

// The error text is the only difference between the two answers: the call is made once and the
// choice is cleared in both.
TEST(AfterPlaybackCountdown, OtherActionsGoToTheSystemWhoseRefusalShowsActionError) {
  for (const bool answer : {true, false}) {
    for (int32_t action = 1; action <= 6; ++action) {
      player_core::PlayerState state;
      state.after_playback_action = action;
      Recorder recorder;
      recorder.systemAnswer = answer;
      tl::app::ApplyCountdownUpdate(state, {AfterPlaybackCountdownKind::Fire, action, 0}, recorder, recorder);
      EXPECT_EQ(recorder.calls, std::vector<std::string>{"system " + std::to_string(action)});
      EXPECT_EQ(state.after_playback_action, 0) << "cleared either way";
      if (answer) {
        EXPECT_TRUE(recorder.statuses.empty());
      } else {
        EXPECT_EQ(recorder.statuses, std::vector<std::wstring>{L"Nie udało się wykonać wybranej akcji"});
      }
    }
  }
}

TEST(AfterPlaybackCountdown, TheClosePlayerCountdownCountsFromThirtyToOneThenClosesOnce) {
  player_core::PlayerState state;
  state.after_playback_action = 7;
  Recorder recorder;
  const auto apply = [&](const AfterPlaybackCountdownUpdate& update) {
    tl::app::ApplyCountdownUpdate(state, update, recorder, recorder);
  };
  // The update returned by the start is applied too, so anything it shows counts towards the
  // expected list.
  apply(player_core::PlaybackFlowController::StartCountdown(state, 5000));
  // Polling every 100 ms asks about ten times a second, yet each number may be shown once only.
  // The clock runs to 36000, a second past the 30 counted from 5000, so polls after the firing
  // must not close the player again.
  for (uint64_t now = 5000; now <= 5000 + 31000; now += 100) {
    apply(player_core::PlaybackFlowController::UpdateCountdown(state, now));
  }
  std::vector<std::wstring> expected;
  // No text for 0 is expected: after 1 comes the close itself.
  for (int seconds = 30; seconds >= 1; --seconds) expected.push_back(L"Zamknij Tolvane: " + std::to_wstring(seconds));
  EXPECT_EQ(recorder.statuses, expected);
  EXPECT_EQ(recorder.calls, std::vector<std::string>{"close player"});
  EXPECT_EQ(state.after_playback_action, 0);
}

}  // namespace
