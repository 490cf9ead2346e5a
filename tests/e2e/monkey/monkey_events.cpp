/*
 * Turns a seed into a run plan and then a sequence of user events, and puts an event into words
 * for the log. The constructor draws the plan first and Next() draws on from the same generator,
 * so adding, removing or reordering a single draw gives old seeds different runs. Positions stay
 * in thousandths and picks stay raw numbers until the driver plays them.
 */
#include "tests/e2e/monkey/monkey_events.h"

#include <array>
#include <sstream>

#include "tests/e2e/monkey/monkey_keys.h"

namespace monkey {
namespace {

// Texts typed into the forms' fields: Polish letters, quotes, a leading dash, an address
// on the loopback where nothing listens.
constexpr std::array kTexts = {"zażółć gęślą jaźń", "'\"; -rf", "-x", "http://127.0.0.1:9/film.mkv", "1234",
                               "Łódź Śnieżka", "a b  c", "%s%n"};

}  // namespace

EventStream::EventStream(uint64_t seed) : random_(seed) {
  plan_.scale = 1 + static_cast<int>(Below(2));
  plan_.start_media = Below(1000);
  // One run in four gets SIGTERM, at an event index from 20 to 219; otherwise terminate_at stays
  // -1, which an index counted from 0 does not meet.
  if (Below(4) == 0) plan_.terminate_at = 20 + static_cast<int>(Below(200));
}

// The standard fixes what mt19937_64 yields for a seed but not what std::uniform_int_distribution
// makes of it, so a plain remainder keeps runs equal across standard libraries. The bound must not
// be 0.
uint32_t EventStream::Below(uint32_t bound) { return static_cast<uint32_t>(random_() % bound); }

// Draws whole combinations until one is not the desktop's. One draw in five takes an unmapped key;
// half skip modifiers altogether, and in the other half each modifier joins with a chance of one
// in four.
std::string EventStream::RandomKey() {
  for (;;) {
    const auto& keys = Below(5) == 0 ? UnmappedKeyNames() : MappedKeyNames();
    std::string combination;
    if (Below(2) == 0) {
      for (const char* modifier : {"ctrl", "alt", "shift", "super"}) {
        if (Below(4) == 0) combination += std::string(modifier) + "+";
      }
    }
    combination += keys[Below(static_cast<uint32_t>(keys.size()))];
    if (!BelongsToDesktop(combination)) return combination;
  }
}

std::string EventStream::RandomText() {
  if (Below(2) == 0) return kTexts[Below(kTexts.size())];
  std::string text;
  const int length = 1 + static_cast<int>(Below(12));
  for (int i = 0; i < length; ++i) text += static_cast<char>('a' + Below(26));
  return text;
}

Event EventStream::Next() {
  Event e;
  const int at = index_++;
  if (at == plan_.terminate_at) {
    e.kind = EventKind::Terminate;
    return e;
  }
  e.x = static_cast<int>(Below(1000));
  e.y = static_cast<int>(Below(1000));
  e.pick = static_cast<uint32_t>(random_());
  // The bounds below are cumulative: a kind's share is its bound less the one before, so Key gets
  // 30 in 100, HeldKey 34 - 30 = 4, and Pause the last 7.
  const uint32_t roll = Below(100);
  if (roll < 30) {
    e.kind = EventKind::Key;
    e.key = RandomKey();
  } else if (roll < 34) {
    e.kind = EventKind::HeldKey;
    e.key = RandomKey();
    e.duration_ms = 100 + static_cast<int>(Below(1400));
  } else if (roll < 37) {
    e.kind = EventKind::Type;
    e.key = RandomText();
  } else if (roll < 49) {
    e.kind = EventKind::Click;
    const uint32_t b = Below(10);
    // Of ten clicks, seven are left (0 to 6), two right (7 and 8) and one middle (9).
    e.button = b < 7 ? 1 : b < 9 ? 3 : 2;
    e.count = 1 + static_cast<int>(Below(2));
  } else if (roll < 52) {
    e.kind = EventKind::LongPress;
    e.duration_ms = 300 + static_cast<int>(Below(1500));
  } else if (roll < 56) {
    e.kind = EventKind::Drag;
    // 301 values less 150 give -150 to 150; the cast comes first because an unsigned difference
    // would wrap below zero.
    e.dx = static_cast<int>(Below(301)) - 150;
    e.dy = static_cast<int>(Below(301)) - 150;
    // At least 1, because the driver divides by the steps.
    e.steps = 1 + static_cast<int>(Below(6));
  } else if (roll < 61) {
    e.kind = EventKind::Wheel;
    e.button = 4 + static_cast<int>(Below(2));
    e.count = 1 + static_cast<int>(Below(5));
  } else if (roll < 69) {
    e.kind = EventKind::Move;
    e.outside = Below(4) == 0;
  } else if (roll < 84) {
    e.kind = EventKind::ClickControl;
  } else if (roll < 89) {
    e.kind = EventKind::ContextMenu;
  } else if (roll < 91) {
    e.kind = EventKind::Drop;
    e.count = 1 + static_cast<int>(Below(3));
  } else if (roll < 93) {
    e.kind = EventKind::Resize;
    // Replaces the point drawn above with a size of 250 to 949 thousandths: 480 to 1822 pixels on
    // a screen 1920 wide.
    e.x = 250 + static_cast<int>(Below(700));
    e.y = 250 + static_cast<int>(Below(700));
  } else {
    e.kind = EventKind::Pause;
    e.duration_ms = static_cast<int>(Below(2500));
  }
  return e;
}

std::string Describe(const Event& e) {
  std::ostringstream out;
  const auto at = [&] { out << " at " << e.x << "," << e.y << "/1000"; };
  switch (e.kind) {
    case EventKind::Key: out << "key " << e.key; break;
    case EventKind::HeldKey: out << "key " << e.key << " held " << e.duration_ms << " ms"; break;
    case EventKind::Type: out << "type \"" << e.key << "\""; break;
    case EventKind::Click:
      out << (e.count == 2 ? "double click" : "click") << " button " << e.button;
      at();
      break;
    case EventKind::LongPress:
      out << "press " << e.duration_ms << " ms";
      at();
      break;
    case EventKind::Drag:
      out << "drag by " << e.dx << "," << e.dy << " in " << e.steps << " steps from";
      at();
      break;
    case EventKind::Wheel:
      out << "wheel " << (e.button == 4 ? "up" : "down") << " x" << e.count;
      at();
      break;
    case EventKind::Move:
      if (e.outside) {
        out << "pointer out of the window";
      } else {
        out << "pointer";
        at();
      }
      break;
    case EventKind::ClickControl: out << "click control #" << e.pick; break;
    case EventKind::ContextMenu: out << "context menu, row #" << e.pick; break;
    case EventKind::Drop: out << "drop " << e.count << " files #" << e.pick; break;
    case EventKind::Resize: out << "window size " << e.x << "x" << e.y << "/1000 of the screen"; break;
    case EventKind::Pause: out << "wait " << e.duration_ms << " ms"; break;
    case EventKind::Terminate: out << "SIGTERM"; break;
  }
  return out.str();
}

}  // namespace monkey
