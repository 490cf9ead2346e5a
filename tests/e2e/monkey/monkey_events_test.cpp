// The monkey's event stream: the same seed gives the same events on every run, every key of the
// program's keyboard map is pressed, and nothing of the desktop's own is sent.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/keyboard_map.h"
#include "tests/e2e/monkey/monkey_events.h"
#include "tests/e2e/monkey/monkey_keys.h"
#include "tests/e2e/monkey/x11_talk.h"

namespace {

std::vector<std::string> Stream(uint64_t seed, int events) {
  monkey::EventStream stream(seed);
  std::vector<std::string> out;
  for (int i = 0; i < events; ++i) {
    const monkey::Event e = stream.Next();
    out.push_back(monkey::Describe(e) + " " + std::to_string(e.pick));
  }
  return out;
}

TEST(MonkeyEvents, TheSameSeedGivesTheSameEventsAndAnotherSeedOthers) {
  EXPECT_EQ(Stream(42, 2000), Stream(42, 2000));
  EXPECT_NE(Stream(42, 50), Stream(43, 50));
}

TEST(MonkeyEvents, EveryKeyOfTheKeyboardMapIsPressedInALongRun) {
  std::set<std::string> pressed;
  monkey::EventStream stream(7);
  for (int i = 0; i < 20000; ++i) {
    const monkey::Event e = stream.Next();
    // The key after its modifiers ("ctrl+shift+o": "o"); key names hold no "+".
    if (e.kind == monkey::EventKind::Key) pressed.insert(e.key.substr(e.key.rfind('+') + 1));
  }
  for (const tl::app::KeyRow& row : tl::app::KeyboardMap()) {
    const char* name = monkey::KeysymOf(row.key);
    ASSERT_NE(name, nullptr) << "the monkey has no key name for SDL key " << row.key;
    EXPECT_EQ(pressed.count(name), 1u) << name;
  }
  for (const std::string& name : monkey::UnmappedKeyNames()) EXPECT_EQ(pressed.count(name), 1u) << name;
}

TEST(MonkeyEvents, NoKeyOfTheDesktopIsSent) {
  for (const char* key : {"alt+F4", "ctrl+alt+Left", "super+d", "Print", "ctrl+n", "ctrl+shift+n", "alt+Tab"}) {
    EXPECT_TRUE(monkey::BelongsToDesktop(key)) << key;
  }
  for (const char* key : {"ctrl+o", "ctrl+shift+o", "F4", "n", "shift+n", "alt+i"}) {
    EXPECT_FALSE(monkey::BelongsToDesktop(key)) << key;
  }
  monkey::EventStream stream(11);
  for (int i = 0; i < 5000; ++i) {
    const monkey::Event e = stream.Next();
    if (e.kind == monkey::EventKind::Key || e.kind == monkey::EventKind::HeldKey) {
      EXPECT_FALSE(monkey::BelongsToDesktop(e.key)) << e.key;
    }
  }
}

TEST(MonkeyEvents, ADroppedNameKeepsItsBytesInItsAddress) {
  EXPECT_EQ(monkey::FileUri("/m/-a b'\xC5\x82\xFF.mkv"), "file:///m/-a%20b%27%C5%82%FF.mkv");
}

}  // namespace
