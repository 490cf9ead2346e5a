// Where the open media stands, and what follows each way it can end: the first one value,
// which only the open media (current_media.h) changes; the second one table, a row per ending
// and a column per step of the end-of-media chain. Pure; main thread.
#pragma once

#include "core/playback_flow_controller.h"

namespace tl::app {

enum class MediaPhase {
  kOpening,            // opened; nothing of it played yet
  kPlaying,            // a picture came, or its sound played
  kStalled,            // told that it did not start; plays on should it start after all
  kEnded,              // its end was handled: what follows it ran, or nothing follows it
  kFailedThenClosed,   // told before it played: once told, what follows it runs and it closes
  kFailedThenGoingOn,  // told before it played, its name kept shown: once told, what follows it runs
};

// How the media came to be opened.
enum class MediaArrival {
  kUser,     // the user named it: command line, menus, a drop, the recent files
  kListRow,  // a row of the playlist: chosen, "next", or the list going on
  kChain,    // the end-of-media chain found it: the next episode, part or file of the folder
};

// How a media failed before it played.
enum class NotPlayed {
  kFailed,   // told what is wrong with it
  kStalled,  // nothing of it came within the bound
};

enum class MediaEnding {
  kPlayedToEnd,
  kSoundWithoutPicture,   // its picture could not be decoded while its sound played to the end
  kInterrupted,           // it played, then failed
  kFailedOpenedByUser,    // told before it played, the user having opened it
  kFailedInList,          // told before it played, a row of the playlist
  kFailedReachedByChain,  // told before it played, the chain having found it
  kStalled,               // told that it did not start
  kUnreachable,           // an address or a radio station that cannot be opened
  kRestsAtEnd,            // it played; nothing follows, the window rests where it ended
};

// The table: the steps of the chain that may run after the ending. An ending of a media that
// played runs them at once; a failure once it has been told. After a failure nothing goes on
// but inside what already played: the list's next row, or the chain that found the file.
player_core::CompletionSteps StepsAfter(MediaEnding ending);

// Whether any step may run after the ending.
bool SomethingFollows(MediaEnding ending);

// Whether the media played before it ended so.
bool PlayedBefore(MediaEnding ending);

// The phase the ending leaves; `keptShown`: a failure whose name stays shown once told.
MediaPhase PhaseAfter(MediaEnding ending, bool keptShown);

// How a media that failed before it played ended: a radio station is unreachable, or stalled;
// a playlist row, a file the chain found, as such, whether told failed or stalled, so that the
// list or the chain goes on past it either way; else a media the user opened stalled, or an
// address the user opened is unreachable and a file the user opened failed.
MediaEnding FailureEnding(MediaArrival arrival, NotPlayed how, bool radioStation, bool network);

}  // namespace tl::app
