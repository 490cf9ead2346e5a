// How long the frame loop rests after a pass. A pass every 8 ms whatever happens keeps a
// core busy for nothing while nothing is open or a picture is paused, so the loop waits for
// an event (new pictures and subtitles of the video output arrive as one) or for the next
// thing due, and passes every 8 ms only while something moves by itself.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace tl::app {

struct PassDue {
  // Something changes from pass to pass without an event: a panel slides, an animation runs,
  // the window follows the pointer, a media is on its way to its first picture.
  bool moving = false;
  // A media plays: each new picture wakes the loop. That wake-up goes through the X server,
  // which a busy machine may hold back, so the rest is shorter than with nothing playing.
  bool playing = false;
  uint64_t nextDueMs = 0;  // the earliest timer after now; 0 for none
};

class PassPacing {
 public:
  static constexpr uint32_t kMovingMs = 8;
  // The longest rest. What other threads finish without waking the loop (a download, a
  // station list, a closed file dialog) is taken within it, and a timer the loop does not
  // know of is at most this late. A resting pass that finds nothing changed lays nothing out
  // and asks the X server nothing: five a second stay well below half a per cent of a core.
  static constexpr uint32_t kRestMs = 200;
  // The longest rest while a media plays: a picture whose wake-up the X server holds back is
  // shown at most this late. Passing every 8 ms instead cost a quarter of the program's CPU at
  // 1080p for passes that found nothing new.
  static constexpr uint32_t kPlayingMs = 50;

  // Milliseconds to wait for an event before the next pass; never 0.
  static uint32_t WaitMs(uint64_t nowMs, const PassDue& due);
};

// The earliest of the deadlines that lie after now; 0 when none does.
uint64_t EarliestAfter(uint64_t nowMs, std::initializer_list<uint64_t> deadlines);

}  // namespace tl::app
