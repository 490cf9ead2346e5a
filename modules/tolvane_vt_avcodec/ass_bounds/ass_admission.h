// Which events of an ASS/SSA track are handed to libass: libass keeps every event it was
// given and draws all those of one moment together, so the events shown at any moment are
// held to the bounds of ass_limits.h (their number, glyphs and area), and all the events
// handed over to their number and bytes. An event is judged once, by its read order (libass
// takes one event of a read order and ignores it again, so one taken is handed over again when
// a seek back sends it anew, at no cost); one that would go beyond a bound at any moment it is
// shown is not handed over, and the ones before it stay.
//
// Events come mostly in the order of their start (the playback core reads a file's in that
// order, and Matroska's); one that starts before an event already taken is checked against
// those it meets, a bounded number of them. Pure; one decoder thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <queue>
#include <unordered_set>
#include <vector>

namespace tl::vlc_plugins::ass {

class Admission {
 public:
  struct Event {
    int64_t read_order = 0;
    int64_t start_ms = 0;
    int64_t duration_ms = 0;  // 0 or less: never shown
    double area = 0;          // squares of the play height
    size_t glyphs = 0;
    size_t bytes = 0;
  };

  // True when the event is to be handed over; the first time, it then counts from now on.
  bool Admit(const Event& event);

  // An event starting before one already taken is checked against at most this many taken
  // ones that may meet it, or refused.
  static constexpr size_t kMaxChecked = 4096;

 private:
  struct Shown {
    int64_t start = 0;
    int64_t end = 0;
    int64_t area = 0;  // millionths, summed exactly
    size_t glyphs = 0;
  };
  struct EndsFirst {
    bool operator()(const Shown& a, const Shown& b) const { return a.end > b.end; }
  };
  bool FitsInOrder(const Shown& shown);
  bool FitsOutOfOrder(const Shown& shown) const;
  static bool Within(size_t count, size_t glyphs, int64_t area);

  std::unordered_set<int64_t> taken_;
  size_t bytes_ = 0;
  // Every event taken that is shown, by start.
  std::multimap<int64_t, Shown> by_start_;
  int64_t longest_ms_ = 0;
  // The latest start taken, and the events taken still shown then, with their sums.
  int64_t latest_start_ = INT64_MIN;
  std::priority_queue<Shown, std::vector<Shown>, EndsFirst> active_;
  size_t active_glyphs_ = 0;
  int64_t active_area_ = 0;
};

}  // namespace tl::vlc_plugins::ass
