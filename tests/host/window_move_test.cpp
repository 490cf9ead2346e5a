// The program's own window move: it follows the pointer only while the press that armed it
// is held, and a quick click leaves the window where it was.
#include "host/window_move.h"

#include <gtest/gtest.h>

#include <optional>

namespace tl {
namespace {

constexpr ScreenPoint kWindow{400, 300};
constexpr ScreenPoint kPress{700, 500};

TEST(WindowMove, TheWindowFollowsThePointerWhileThePressIsHeld) {
  WindowMove move;
  move.Press(kPress, kWindow);
  EXPECT_EQ(move.Motion({730, 480}, true), (ScreenPoint{430, 280}));
  EXPECT_EQ(move.Motion({730, 480}, true), std::nullopt) << "no move to where it already is";
  EXPECT_EQ(move.Motion({650, 520}, true), (ScreenPoint{350, 320}));
  move.End();
  EXPECT_FALSE(move.armed());
  EXPECT_EQ(move.Motion({900, 700}, true), std::nullopt) << "the release ended it";
}

TEST(WindowMove, NothingButAHeldPressMovesTheWindow) {
  const struct {
    const char* what;
    bool pressed;
    bool released;
    bool held;
  } cases[] = {
      {"motion without a press", false, false, true},
      {"a quick click: released before the pointer moved", true, true, true},
      {"a release that went elsewhere: the button is up at the next motion", true, false, false},
  };
  for (const auto& c : cases) {
    WindowMove move;
    if (c.pressed) move.Press(kPress, kWindow);
    if (c.released) move.End();
    EXPECT_EQ(move.Motion({800, 600}, c.held), std::nullopt) << c.what;
    EXPECT_EQ(move.Motion({820, 640}, true), std::nullopt) << c.what << ", then a held motion";
    EXPECT_FALSE(move.armed()) << c.what;
  }
}

}  // namespace
}  // namespace tl
