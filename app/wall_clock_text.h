// The local wall-clock time as the time panels show it without a media ("%H:%M:%S"),
// formatted once a second, and how long until the next second. Main thread.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace tl::app {

class WallClockText {
 public:
  // The time now; the same text, unformatted again, until the second moves.
  const std::wstring& Now();
  // Milliseconds until the wall clock's next whole second, which SDL's ticks do not follow.
  static uint64_t MsToNextSecond();

 private:
  std::time_t second_ = -1;  // the second text_ shows
  std::wstring text_;
};

}  // namespace tl::app
