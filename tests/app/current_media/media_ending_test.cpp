// What follows each way a media ends, run through the end-of-media chain itself: for every
// ending and every step of the chain, a world where that step is the only one that could act,
// and whether the chain takes it.
#include "app/current_media/media_ending.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/player_state.h"

namespace {

using tl::app::FailureEnding;
using tl::app::MediaArrival;
using tl::app::MediaEnding;
using tl::app::MediaPhase;
using tl::app::PhaseAfter;
using tl::app::PlayedBefore;
using tl::app::StepsAfter;

enum Step { kCountdown, kRepeat, kEpisode, kPart, kListRow, kFolderFile, kFirstFrame, kSteps };
constexpr const char* kStepNames[kSteps] = {"countdown",   "single repeat", "next episode",     "next part",
                                            "next row",    "folder file",   "first frame paused"};

// A world where only `offered` can act; records what the chain did.
class OneStepWorld : public player_core::PlaybackFlowServices {
 public:
  explicit OneStepWorld(Step offered) : offered_(offered) {}

  uint64_t MonotonicTimeMs() const override { return 1000; }
  bool IsSingleRepeatEnabled() const override { return offered_ == kRepeat; }
  bool RestartCurrentMedia() override { return Took(kRepeat); }
  player_core::NextFileSelection FindNextEpisode(const std::wstring&) override { return Offer(kEpisode, L"/f/e02.mkv"); }
  player_core::NextFileSelection FindNextNumberedPart(const std::wstring&) override {
    return Offer(kPart, L"/f/cd2.mkv");
  }
  bool TryPlayNextPlaylistItem(bool from_chain) override { return from_chain && Took(kListRow); }
  player_core::NextFileSelection FindNextDirectoryFile(const std::wstring&) override {
    return Offer(kFolderFile, L"/f/next.mkv");
  }
  bool OpenMedia(const std::wstring& path) override {
    opened.push_back(path);
    return true;
  }
  void ShowNextFileMessage(const player_core::NextFileSelection&) override {}
  void ShowFirstFrameAndPause() override { Took(kFirstFrame); }
  void RefreshPlayback() override {}
  void HandleCountdownUpdate(const player_core::AfterPlaybackCountdownUpdate&) override { Took(kCountdown); }

  std::vector<Step> taken;
  std::vector<std::wstring> opened;

 private:
  bool Took(Step step) {
    if (step != offered_) return false;
    taken.push_back(step);
    return true;
  }
  player_core::NextFileSelection Offer(Step step, const wchar_t* path) {
    player_core::NextFileSelection selection;
    if (Took(step)) selection.path = path;
    return selection;
  }
  Step offered_;
};

// Whether the chain, after `ending`, takes `step` when it is the only one that could act.
bool Takes(MediaEnding ending, Step step) {
  player_core::PlayerState state;
  state.media_path = L"/f/film.mkv";
  state.after_playback_action = step == kCountdown ? 7 : 0;  // close the player
  state.settings.auto_start_next_file = true;
  OneStepWorld world(step);
  player_core::PlaybackFlowController::HandleCompletion(state, false, world, StepsAfter(ending));
  const bool took = world.taken == std::vector<Step>{step};
  // What a step took, it opened: the episode, part or file found, and nothing else.
  if (step == kEpisode || step == kPart || step == kFolderFile) {
    EXPECT_EQ(world.opened.size(), took ? 1u : 0u);
  }
  return took;
}

TEST(MediaEnding, WhatFollowsEachEndingIsItsRowOfTheTable) {
  constexpr bool Y = true;
  constexpr bool N = false;
  const struct {
    const char* ending_name;
    MediaEnding ending;
    bool takes[kSteps];  // countdown, repeat, episode, part, list row, folder file, first frame
  } rows[] = {
      {"played to its end", MediaEnding::kPlayedToEnd, {Y, Y, Y, Y, Y, Y, Y}},
      {"picture undecodable while its sound played", MediaEnding::kSoundWithoutPicture, {Y, Y, Y, Y, Y, Y, N}},
      {"played, then failed", MediaEnding::kInterrupted, {N, N, N, N, N, N, N}},
      {"told and closed before it played, opened by the user", MediaEnding::kFailedOpenedByUser, {N, N, N, N, N, N, N}},
      {"told before it played, a row of the list", MediaEnding::kFailedInList, {N, N, N, N, Y, N, N}},
      {"told before it played, reached by the chain", MediaEnding::kFailedReachedByChain, {N, N, Y, Y, N, Y, N}},
      {"told stalled", MediaEnding::kStalled, {N, N, N, N, N, N, N}},
      {"unreachable", MediaEnding::kUnreachable, {N, N, N, N, N, N, N}},
      {"rests at its end", MediaEnding::kRestsAtEnd, {N, N, N, N, N, N, N}},
  };
  for (const auto& row : rows) {
    for (int step = 0; step < kSteps; ++step) {
      EXPECT_EQ(Takes(row.ending, static_cast<Step>(step)), row.takes[step])
          << row.ending_name << " / " << kStepNames[step];
    }
    // A media that did not play is never started again, by repeat or by its first frame, and
    // never starts the after-playback action.
    if (!PlayedBefore(row.ending)) {
      EXPECT_FALSE(row.takes[kCountdown] || row.takes[kRepeat] || row.takes[kFirstFrame]) << row.ending_name;
    }
  }
}

// A countdown already running is not started again, whatever the ending.
TEST(MediaEnding, ARunningCountdownIsLeftAsItRuns) {
  player_core::PlayerState state;
  state.media_path = L"/f/film.mkv";
  state.after_playback_action = 7;
  state.countdown_deadline_ms = 5000;
  OneStepWorld world(kCountdown);
  player_core::PlaybackFlowController::HandleCompletion(state, false, world, StepsAfter(MediaEnding::kPlayedToEnd));
  EXPECT_TRUE(world.taken.empty());
  EXPECT_EQ(state.countdown_deadline_ms, 5000u);
}

// Told failed or told stalled, a list row and a file the chain found end alike: the list or the
// chain goes on past them.
TEST(MediaEnding, AFailureEndsByHowTheMediaCame) {
  using tl::app::NotPlayed;
  const struct {
    const char* what;
    MediaArrival arrival;
    NotPlayed how;
    bool radio, network;
    MediaEnding ending;
  } cases[] = {
      {"a file the user opened", MediaArrival::kUser, NotPlayed::kFailed, false, false, MediaEnding::kFailedOpenedByUser},
      {"a file the user opened, stalled", MediaArrival::kUser, NotPlayed::kStalled, false, false, MediaEnding::kStalled},
      {"an address the user opened", MediaArrival::kUser, NotPlayed::kFailed, false, true, MediaEnding::kUnreachable},
      {"an address the user opened, unreached", MediaArrival::kUser, NotPlayed::kStalled, false, true,
       MediaEnding::kStalled},
      {"a file row of the list", MediaArrival::kListRow, NotPlayed::kFailed, false, false, MediaEnding::kFailedInList},
      {"an address row of the list", MediaArrival::kListRow, NotPlayed::kFailed, false, true, MediaEnding::kFailedInList},
      {"an address row of the list, unreached", MediaArrival::kListRow, NotPlayed::kStalled, false, true,
       MediaEnding::kFailedInList},
      {"a file the chain found", MediaArrival::kChain, NotPlayed::kFailed, false, false, MediaEnding::kFailedReachedByChain},
      {"a file the chain found, stalled", MediaArrival::kChain, NotPlayed::kStalled, false, false,
       MediaEnding::kFailedReachedByChain},
      {"a radio station", MediaArrival::kUser, NotPlayed::kFailed, true, true, MediaEnding::kUnreachable},
      {"a radio station, unreached", MediaArrival::kUser, NotPlayed::kStalled, true, true, MediaEnding::kStalled},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FailureEnding(c.arrival, c.how, c.radio, c.network), c.ending) << c.what;
  }
}

TEST(MediaEnding, EachEndingLeavesItsPhase) {
  const struct {
    MediaEnding ending;
    bool kept;
    MediaPhase phase;
  } cases[] = {
      {MediaEnding::kPlayedToEnd, true, MediaPhase::kEnded},
      {MediaEnding::kSoundWithoutPicture, true, MediaPhase::kEnded},
      {MediaEnding::kInterrupted, false, MediaPhase::kEnded},
      {MediaEnding::kFailedOpenedByUser, false, MediaPhase::kFailedThenClosed},
      {MediaEnding::kFailedOpenedByUser, true, MediaPhase::kFailedThenGoingOn},
      {MediaEnding::kFailedInList, false, MediaPhase::kFailedThenClosed},
      {MediaEnding::kFailedReachedByChain, true, MediaPhase::kFailedThenGoingOn},
      {MediaEnding::kUnreachable, false, MediaPhase::kFailedThenClosed},
      {MediaEnding::kStalled, true, MediaPhase::kStalled},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PhaseAfter(c.ending, c.kept), c.phase) << static_cast<int>(c.ending) << (c.kept ? " kept" : "");
  }
}

}  // namespace
