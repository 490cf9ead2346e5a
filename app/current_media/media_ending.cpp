#include "app/current_media/media_ending.h"

namespace tl::app {
namespace {

using Steps = player_core::CompletionSteps;

constexpr bool Y = true;
constexpr bool N = false;

struct Row {
  MediaEnding ending;
  Steps steps;  // countdown, single repeat, episode and part, list row, folder file, first frame
  bool played;
};

// A picture that never came cannot be shown paused: the first frame would play it again, and
// again. A media that did not play is never repeated and starts no countdown.
constexpr Row kTable[] = {
    {MediaEnding::kPlayedToEnd, {Y, Y, Y, Y, Y, Y}, true},
    {MediaEnding::kSoundWithoutPicture, {Y, Y, Y, Y, Y, N}, true},
    {MediaEnding::kInterrupted, {N, N, N, N, N, N}, true},
    {MediaEnding::kFailedOpenedByUser, {N, N, N, N, N, N}, false},
    {MediaEnding::kFailedInList, {N, N, N, Y, N, N}, false},
    {MediaEnding::kFailedReachedByChain, {N, N, Y, N, Y, N}, false},
    {MediaEnding::kStalled, {N, N, N, N, N, N}, false},
    {MediaEnding::kUnreachable, {N, N, N, N, N, N}, false},
    {MediaEnding::kRestsAtEnd, {N, N, N, N, N, N}, true},
};

const Row& RowOf(MediaEnding ending) {
  for (const Row& row : kTable) {
    if (row.ending == ending) return row;
  }
  return kTable[0];
}

}  // namespace

player_core::CompletionSteps StepsAfter(MediaEnding ending) { return RowOf(ending).steps; }

bool SomethingFollows(MediaEnding ending) {
  const Steps steps = StepsAfter(ending);
  return steps.countdown || steps.single_repeat || steps.next_episode_and_part || steps.next_playlist_row ||
         steps.next_folder_file || steps.first_frame_paused;
}

bool PlayedBefore(MediaEnding ending) { return RowOf(ending).played; }

MediaPhase PhaseAfter(MediaEnding ending, bool keptShown) {
  if (ending == MediaEnding::kStalled) return MediaPhase::kStalled;
  if (PlayedBefore(ending)) return MediaPhase::kEnded;
  return keptShown ? MediaPhase::kFailedThenGoingOn : MediaPhase::kFailedThenClosed;
}

MediaEnding FailureEnding(MediaArrival arrival, NotPlayed how, bool radioStation, bool network) {
  const bool stalled = how == NotPlayed::kStalled;
  if (radioStation) return stalled ? MediaEnding::kStalled : MediaEnding::kUnreachable;
  if (arrival == MediaArrival::kListRow) return MediaEnding::kFailedInList;
  if (arrival == MediaArrival::kChain) return MediaEnding::kFailedReachedByChain;
  if (stalled) return MediaEnding::kStalled;
  return network ? MediaEnding::kUnreachable : MediaEnding::kFailedOpenedByUser;
}

}  // namespace tl::app
