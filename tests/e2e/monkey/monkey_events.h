// The monkey's input: a stream of user events that depends on the seed alone, so a run is
// replayed by its seed. Where an event names a thing that only the running program knows (one
// of the controls shown, one of the files), it carries a random number that the driver turns
// into that thing when it plays the event; the log records what it became.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace monkey {

enum class EventKind {
  Key,           // a key with modifiers, pressed and released at once
  HeldKey,       // a key held down for `duration_ms` (repeats), then released
  Type,          // text typed into whatever has the focus
  Click,         // `count` clicks of `button` at a point of the main window
  LongPress,     // a left press held for `duration_ms` at a point of the main window
  Drag,          // a left press, `steps` moves by (dx, dy), a release
  Wheel,         // `count` turns of the wheel (button 4 or 5) at a point of the main window
  Move,          // the pointer to a point of the main window, or out of it
  ClickControl,  // a click of one of the controls shown now, chosen by `pick`
  ContextMenu,   // a right click on the video, then a click of one of the menu's rows by `pick`
  Drop,          // files of the media folder, chosen by `pick`, dropped on the main window
  Resize,        // the main window resized to (`x`, `y`) thousandths of the screen
  Pause,         // nothing for `duration_ms`: the program plays on
  Terminate,     // SIGTERM, the desktop's way of ending a program
};

struct Event {
  EventKind kind = EventKind::Pause;
  std::string key;  // xdotool key name with modifiers ("ctrl+shift+o"); the text for Type
  int button = 1;
  int count = 1;
  int x = 0, y = 0;  // thousandths of the main window (Click, Wheel, Move, Drag's start)
  int dx = 0, dy = 0;
  int steps = 0;
  int duration_ms = 0;
  uint32_t pick = 0;
  bool outside = false;  // Move: out of the main window
};

// What a run is, from its seed: the display scale, the file it starts on, whether and when it
// ends with SIGTERM.
struct RunPlan {
  int scale = 1;
  uint32_t start_media = 0;  // index into the media folder's files, modulo their number
  int terminate_at = -1;     // the event's index; -1: the run ends by the close button
};

class EventStream {
 public:
  explicit EventStream(uint64_t seed);
  const RunPlan& plan() const { return plan_; }
  Event Next();
  int index() const { return index_; }

 private:
  uint32_t Below(uint32_t bound);  // uniform in [0, bound), the same on every machine
  std::string RandomKey();
  std::string RandomText();

  std::mt19937_64 random_;
  RunPlan plan_;
  int index_ = 0;
};

// One line for the log: what the event is, without what the driver resolved.
std::string Describe(const Event& event);

}  // namespace monkey
