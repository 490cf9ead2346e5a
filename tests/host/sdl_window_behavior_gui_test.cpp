// The main window's behaviour over the real form user interface on a private X server: the
// size hints a window manager reads (xprop), the resizes, the hit test and the steps.
#include "host/sdl_window_behavior.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

#include "core/osd_state.h"
#include "host/window_hit_test.h"
#include "platform/sdl_compat.h"
#include "platform/sdl_compat_x11.h"
#include "tests/host/shared_fmx_ui_fixture.h"
#include "tests/support/process.h"
#include "tests/support/wait.h"

namespace tl {
namespace {

class WindowBehaviorTest : public test::SharedFmxUiTest {
 protected:
  void SetUp() override {
    test::SharedFmxUiTest::SetUp();
    // The root's main window can be resized; SDL2 writes size hints only for such windows.
    SDL_SetWindowResizable(main, SDL_TRUE);
    SDL_SetWindowSize(main, 800, 450);
    SDL_SetWindowPosition(main, 100, 100);
    Settle();
  }
  // Reads SDL's events for a moment, handing those of the main window to the behaviour as
  // the root's passes do (at scale 1 window coordinates are interface units).
  void Settle() {
    for (int i = 0; i < 10; ++i) {
      SDL_Event event;
      while (SDL_PollEvent(&event)) {
        if (behavior && sdlcompat::WindowFromEvent(event) == main) behavior->followPointer(event);
      }
      if (behavior) behavior->followMove();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // The window manager's view of the window's normal hints.
  std::string Hints() const {
    char id[32];
    std::snprintf(id, sizeof id, "0x%llx", static_cast<unsigned long long>(sdlcompat::X11WindowId(main)));
    return test::RunProcess({"xprop", "-id", id, "WM_NORMAL_HINTS"}).output;
  }
  SDL_Point Size() const {
    SDL_Point size{};
    SDL_GetWindowSize(main, &size.x, &size.y);
    return size;
  }
  WindowHit Hit(int x, int y) {
    const SDL_Point point{x, y};
    return static_cast<WindowHit>(SharedSdlWindowBehavior::hit(main, &point, behavior.get()));
  }

  // Openbox on the private server, once it announces itself; null when it is not installed.
  static std::unique_ptr<test::ChildProcess> StartWindowManager() {
    if (test::RunProcess({"sh", "-c", "command -v openbox"}).exit_code != 0) return nullptr;
    auto openbox = std::make_unique<test::ChildProcess>(std::vector<std::string>{"openbox", "--sm-disable"});
    const auto managed = [] {
      return test::RunProcess({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).output.find("window id") !=
             std::string::npos;
    };
    for (int i = 0; i < 500 && !managed(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(managed());
    return openbox;
  }
  std::string WindowId() const {
    return std::to_string(static_cast<unsigned long long>(sdlcompat::X11WindowId(main)));
  }
  SDL_Point Position() const {
    SDL_Point at{};
    SDL_GetWindowPosition(main, &at.x, &at.y);
    return at;
  }
  // Runs xdotool while SDL keeps reading its events, as the frame loop would; then reads
  // events until `done` holds, bounded only against a hang.
  void Drag(int fromX, int fromY, int byX, int byY, const std::function<bool()>& done) {
    const auto xdotool = [](std::vector<std::string> arguments) {
      arguments.insert(arguments.begin(), "xdotool");
      ASSERT_EQ(test::RunProcess(arguments).exit_code, 0);
    };
    xdotool({"mousemove", std::to_string(fromX), std::to_string(fromY), "mousedown", "1"});
    Settle();
    for (int step = 1; step <= 4; ++step) {
      xdotool({"mousemove", std::to_string(fromX + byX * step / 4), std::to_string(fromY + byY * step / 4)});
      Settle();
    }
    xdotool({"mouseup", "1"});
    test::WaitUntil([&] {
      Settle();
      return done();
    });
  }

  player_core::OsdState osd;
  std::unique_ptr<SharedSdlWindowBehavior> behavior;
};

TEST_F(WindowBehaviorTest, SizeHintsCarryTheMinimumAndTheAspectAfterStartAndAfterAVideo) {
  behavior = std::make_unique<SharedSdlWindowBehavior>(main, *ui, osd);
  std::string hints = Hints();
  EXPECT_NE(hints.find("program specified minimum size: 587 by 330"), std::string::npos) << hints;
  EXPECT_NE(hints.find("program specified minimum aspect ratio: 17777/10000"), std::string::npos) << hints;
  EXPECT_NE(hints.find("program specified maximum aspect ratio: 17778/10000"), std::string::npos) << hints;

  behavior->setVideoAspect(2.35f);
  Settle();
  EXPECT_EQ(Size().x, 800);
  EXPECT_EQ(Size().y, 340);
  hints = Hints();
  EXPECT_NE(hints.find("program specified minimum size: 776 by 330"), std::string::npos) << hints;
  EXPECT_NE(hints.find("program specified minimum aspect ratio: 23499/10000"), std::string::npos) << hints;
  EXPECT_NE(hints.find("program specified maximum aspect ratio: 23500/10000"), std::string::npos) << hints;

  // Hints rewritten without the lock (as SDL may on a change of its own) get it back at the
  // next pass.
  ASSERT_TRUE(sdlcompat::SetX11AspectRatio(main, 0, 0));
  ASSERT_EQ(Hints().find("aspect ratio"), std::string::npos) << Hints();
  behavior->refreshScale(true);
  EXPECT_NE(Hints().find("program specified minimum aspect ratio: 23499/10000"), std::string::npos) << Hints();
}

// SDL rewrites the hints only along with a change of the window, which brings events: a pass
// that handled events, or that finds the window's size or state changed, puts the lock back;
// a pass without either asks the X server nothing.
TEST_F(WindowBehaviorTest, TheLockIsPutBackAfterEventsOrAChangedWindowAndNotLookedUpOtherwise) {
  const struct {
    const char* what;
    std::function<void()> change;
    bool events;
    bool lockedAfter;
  } cases[] = {
      {"a pass with events", [] {}, true, true},
      {"a resize the pass saw no event of",
       [this] {
         SDL_SetWindowSize(main, 960, 540);
         Settle();
       },
       false, true},
      {"a quiet pass on an unchanged window", [] {}, false, false},
  };
  behavior = std::make_unique<SharedSdlWindowBehavior>(main, *ui, osd);
  for (const auto& c : cases) {
    behavior->refreshScale(true);  // the window as it is now has been looked at
    c.change();
    ASSERT_TRUE(sdlcompat::SetX11AspectRatio(main, 0, 0));
    behavior->refreshScale(c.events);
    EXPECT_EQ(Hints().find("program specified minimum aspect ratio: 17777/10000") != std::string::npos,
              c.lockedAfter)
        << c.what << "\n"
        << Hints();
  }
}

TEST_F(WindowBehaviorTest, HintsRewrittenInFullScreenGetTheLockBackAtTheFirstPassAfterIt) {
  behavior = std::make_unique<SharedSdlWindowBehavior>(main, *ui, osd);
  ASSERT_EQ(SDL_SetWindowFullscreen(main, SDL_WINDOW_FULLSCREEN_DESKTOP), 0) << SDL_GetError();
  Settle();
  ASSERT_TRUE(sdlcompat::SetX11AspectRatio(main, 0, 0));
  behavior->refreshScale(true);
  ASSERT_EQ(SDL_SetWindowFullscreen(main, 0), 0) << SDL_GetError();
  Settle();
  behavior->refreshScale(true);
  EXPECT_NE(Hints().find("program specified minimum aspect ratio: 17777/10000"), std::string::npos) << Hints();
}

TEST_F(WindowBehaviorTest, AWindowManagerLeavesAWindowSizedExactlyToTheAspectWhole) {
  // 704 x 396 is 16:9 exactly; a hint rounded to one side of the ratio made openbox trim it
  // to 704 x 395.
  SDL_SetWindowSize(main, 704, 396);
  Settle();
  behavior = std::make_unique<SharedSdlWindowBehavior>(main, *ui, osd);
  const auto openbox = StartWindowManager();
  if (!openbox) GTEST_SKIP() << "openbox is not installed";
  ASSERT_EQ(test::RunProcess({"xdotool", "windowsize", "--sync", WindowId(), "704", "396"}).exit_code, 0);
  for (int i = 0; i < 50; ++i) Settle();
  EXPECT_EQ(Size().x, 704);
  EXPECT_EQ(Size().y, 396);
}

TEST_F(WindowBehaviorTest, AWindowManagerKeepsTheLockedAspectOnAResizeRequest) {
  behavior = std::make_unique<SharedSdlWindowBehavior>(main, *ui, osd);
  behavior->setVideoAspect(2.35f);
  const auto openbox = StartWindowManager();
  if (!openbox) GTEST_SKIP() << "openbox is not installed";
  ASSERT_EQ(test::RunProcess({"xdotool", "windowsize", "--sync", WindowId(), "1000", "300"}).exit_code, 0);
  // The request is carried out in steps (the window manager's size, then the aspect's): the
  // wait is for the last.
  test::WaitUntil([&] {
    Settle();
    const SDL_Point size = Size();
    return size.x != 800 && size.y > 0 && std::fabs(static_cast<double>(size.x) / size.y - 2.35) <= 0.01;
  });
  const SDL_Point size = Size();
  EXPECT_NEAR(static_cast<double>(size.x) / size.y, 2.35, 0.01) << size.x << "x" << size.y;
  EXPECT_GE(size.y, 330);
  EXPECT_NE(size.x, 800) << "the request was carried out, within the hints";
}

TEST_F(WindowBehaviorTest, UnderAWindowManagerTheVideoDragsTheWindowAndTheEdgeResizesItInAspect) {
  behavior = std::make_unique<SharedSdlWindowBehavior>(main, *ui, osd);
  ui->layout(800, 450, 1);
  const auto openbox = StartWindowManager();
  if (!openbox) GTEST_SKIP() << "openbox is not installed";
  // Openbox places the window as it takes it over; wait until it stays put.
  SDL_Point last = Position();
  for (int still = 0, i = 0; still < 5 && i < 100; ++i) {
    Settle();
    const SDL_Point now_at = Position();
    still = now_at.x == last.x && now_at.y == last.y ? still + 1 : 0;
    last = now_at;
  }
  int free_x = -1;
  for (int x = 100; x < 700 && free_x < 0; x += 10) {
    if (!ui->interactiveAt(static_cast<float>(x), 225, 0, 0) && behavior->zoneAt(static_cast<float>(x), 225) ==
                                                                       WindowHit::Draggable) {
      free_x = x;
    }
  }
  ASSERT_GE(free_x, 0) << "no draggable spot over the video";
  const SDL_Point before = Position();
  Drag(before.x + free_x, before.y + 225, 120, 60,
       [&] { return Position().y - before.y == 60 && !behavior->moving(); });
  const SDL_Point moved = Position();
  EXPECT_EQ(moved.x - before.x, 120);
  EXPECT_EQ(moved.y - before.y, 60);
  EXPECT_EQ(Size().x, 800);
  EXPECT_FALSE(behavior->moving()) << "the release ends the move";

  // A quick click: the pointer moving afterwards leaves the window where it is.
  const int at_x = moved.x + free_x, at_y = moved.y + 225;
  ASSERT_EQ(test::RunProcess({"xdotool", "mousemove", std::to_string(at_x), std::to_string(at_y), "mousedown", "1",
                              "sleep", "0.01", "mouseup", "1"})
                .exit_code,
            0);
  for (const int by : {40, 80, 120}) {
    test::RunProcess({"xdotool", "mousemove", std::to_string(at_x + by), std::to_string(at_y + by)});
    Settle();
  }
  EXPECT_EQ(Position().x, moved.x);
  EXPECT_EQ(Position().y, moved.y);

  // The bottom bar covers the lower corners; the right edge is free between the bars.
  int edge_y = -1;
  for (int y = 100; y < 350 && edge_y < 0; y += 10) {
    if (Hit(798, y) == WindowHit::ResizeRight) edge_y = y;
  }
  ASSERT_GE(edge_y, 0) << "no free spot on the right edge";
  Drag(moved.x + 798, moved.y + edge_y, 160, 0, [&] { return Size().x >= 950; });
  const SDL_Point size = Size();
  EXPECT_GT(size.x, 800);
  EXPECT_NEAR(static_cast<double>(size.x) / size.y, 16.0 / 9.0, 0.01) << size.x << "x" << size.y;

  // A quick click on the edge: the window manager was asked for a resize but the release came
  // before it took the pointer; the pointer moving on leaves the size alone.
  const SDL_Point corner = Position();
  const int edge_x = corner.x + size.x - 2;
  ASSERT_EQ(Hit(size.x - 2, edge_y), WindowHit::ResizeRight);
  ASSERT_EQ(test::RunProcess({"xdotool", "mousemove", std::to_string(edge_x), std::to_string(corner.y + edge_y),
                              "mousedown", "1", "sleep", "0.01", "mouseup", "1"})
                .exit_code,
            0);
  for (const int by : {40, 80, 120}) {
    test::RunProcess({"xdotool", "mousemove", std::to_string(edge_x + by), std::to_string(corner.y + edge_y)});
    Settle();
  }
  EXPECT_EQ(Size().x, size.x) << "the window grew with the pointer after the button was up";
}

TEST_F(WindowBehaviorTest, AVideoAspectChangesTheWindowOnlyWhenItChanges) {
  behavior = std::make_unique<SharedSdlWindowBehavior>(main, *ui, osd);
  behavior->setVideoAspect(0.75f);  // portrait: 16:9, which the window already has
  Settle();
  EXPECT_FLOAT_EQ(behavior->aspect, 1.7777778f);
  EXPECT_EQ(Size().x, 800);
  EXPECT_EQ(Size().y, 450);

  behavior->setVideoAspect(1);
  Settle();
  EXPECT_EQ(Size().x, 800);
  EXPECT_EQ(Size().y, 800);
  SDL_SetWindowSize(main, 640, 640);
  Settle();
  behavior->setVideoAspect(1.00005f);  // within 0.0001: nothing
  Settle();
  EXPECT_EQ(Size().x, 640);
  EXPECT_FLOAT_EQ(behavior->aspect, 1);

  for (const float refused : {0.0f, -1.0f, std::numeric_limits<float>::infinity()}) {
    EXPECT_THROW(behavior->setVideoAspect(refused), std::runtime_error) << refused;
  }
}

TEST_F(WindowBehaviorTest, HitTestAsksTheFormsAndTheirModals) {
  behavior = std::make_unique<SharedSdlWindowBehavior>(main, *ui, osd);
  ui->layout(800, 450, 1);
  // Find a spot of the middle the forms leave to the video, and a top-edge spot over a control.
  int free_x = -1;
  for (int x = 100; x < 700 && free_x < 0; x += 10) {
    if (!ui->interactiveAt(static_cast<float>(x), 225, 0, 0)) free_x = x;
  }
  ASSERT_GE(free_x, 0);
  EXPECT_EQ(behavior->zoneAt(static_cast<float>(free_x), 225),
            ui->hasDismissiblePlaybackPanels() ? WindowHit::Normal : WindowHit::Draggable);
  EXPECT_EQ(Hit(free_x, 225), WindowHit::Normal) << "on X11 the program moves the window itself";
  for (int x = 6; x < 794; ++x) {
    if (ui->interactiveAt(static_cast<float>(x), 1, 0, 0)) {
      EXPECT_EQ(Hit(x, 1), WindowHit::Normal) << x;
      break;
    }
  }
  ui->setExternalModal(true);  // a popup menu or a file dialog
  EXPECT_EQ(Hit(0, 225), WindowHit::Normal);
  EXPECT_EQ(Hit(free_x, 225), WindowHit::Normal);
  ui->setExternalModal(false);
  EXPECT_EQ(Hit(800, 225), WindowHit::Normal);
}

TEST_F(WindowBehaviorTest, StepsGrowAndShrinkAroundTheCentre) {
  behavior = std::make_unique<SharedSdlWindowBehavior>(main, *ui, osd);
  ASSERT_TRUE(behavior->scaleStep(true));
  Settle();
  const SDL_Point grown = Size();
  EXPECT_GT(grown.x, 800);
  EXPECT_NEAR(static_cast<double>(grown.x) / grown.y, 16.0 / 9.0, 0.01);
  int x = 0, y = 0;
  SDL_GetWindowPosition(main, &x, &y);
  EXPECT_NEAR(x + grown.x / 2, 100 + 400, 1);
  EXPECT_NEAR(y + grown.y / 2, 100 + 225, 1);
  ASSERT_TRUE(behavior->scaleStep(false));
  Settle();
  EXPECT_LT(Size().x, grown.x);
}

}  // namespace
}  // namespace tl
