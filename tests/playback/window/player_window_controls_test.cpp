// The window buttons through the host, with pointer events pushed into SDL's queue as the
// X server would deliver them (dummy video driver, tests/platform/sdl_dummy_video.cpp).
#include "playback/window/player_window_controls.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "playback/window/metal_host.h"
#include "playback/window/metal_host_testing.h"

namespace {

using tl::platform::ContentPoint;
using tl::platform::MetalHost;
using tl::platform::MetalHostInspector;
using tl::platform::TLPlayerWindowControls;

// The centres lie 20 apart on one row, so x = 30 is midway between them and x = 60 or 70 is clear
// of both. The tests below rely on that spacing.
constexpr ContentPoint kClose{20, 12};
constexpr ContentPoint kMinimize{40, 12};

// Small enough to reason about by hand, yet wide enough that the points probed at scale 1, up to x
// = 70 and y = 30, fall inside the window.
MetalHost::Options Window() {
  MetalHost::Options o;
  o.title = "buttons";
  o.width = 80;
  o.height = 40;
  o.borderless = true;
  return o;
}

// SDL takes a non-const pointer although callers here hand over const events. An installed event
// filter runs during the push and may drop the event, so nothing pushed is certain to be seen by
// Drain.
void Push(const SDL_Event& e) { SDL_PushEvent(const_cast<SDL_Event*>(&e)); }

// The window id ties the event to one host; fields not set here stay zero.
void Motion(SDL_Window* w, int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = SDL_GetWindowID(w);
  e.motion.x = x;
  e.motion.y = y;
  Push(e);
}

// Builds one half of a click. A full click is two calls, down and then up, and the two may differ
// in position.
void Button(SDL_Window* w, bool down, int x, int y, uint8_t button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = SDL_GetWindowID(w);
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  Push(e);
}

// Every event the application would see, drained from the queue.
std::vector<SDL_Event> Drain() {
  // Polling also pumps SDL, so events that the video driver raised itself can turn up beside the
  // pushed ones. Tests that count events therefore drain once before they push.
  std::vector<SDL_Event> seen;
  SDL_Event e;
  while (SDL_PollEvent(&e)) seen.push_back(e);
  return seen;
}

// The windowEvent argument matters only for SDL_WINDOWEVENT, whose subtypes share one type; for
// other types it is ignored and the default will do.
int Count(const std::vector<SDL_Event>& events, uint32_t type, uint8_t windowEvent = 0) {
  int n = 0;
  for (const auto& e : events) {
    if (e.type == type && (type != SDL_WINDOWEVENT || e.window.event == windowEvent)) ++n;
  }
  return n;
}

// Reads the window's surface as 0x00RRGGBB. The row offset uses the pitch because rows may be
// padded, and four bytes per pixel are assumed. SDL_GetRGB then undoes whatever channel order the
// surface has, so expected colours can be written the same way everywhere.
uint32_t PresentedRgb(const MetalHost& host, int x, int y) {
  SDL_Surface* surface = SDL_GetWindowSurface(host.window());
  uint32_t pixel = 0;
  std::memcpy(&pixel, static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + 4 * x, 4);
  uint8_t r, g, b;
  SDL_GetRGB(pixel, surface->format, &r, &g, &b);
  return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

// Paints no content of its own, so button colours read back from a frame cannot come from the draw
// function.
const MetalHost::DrawFunction kNothing = [](tl::skia::GpuBackend&, int, int) {};

// The controls are made lazily: a null inspector result after two hidden requests shows that
// neither the first nor a repeat created them, and the shown request then does.
TEST(PlayerWindowControls, HiddenRequestsBeforeTheFirstShownOneMakeNothing) {
  MetalHost host(Window());
  host.setWindowControls(false, kClose, kMinimize);
  host.setWindowControls(false, kClose, kMinimize);
  EXPECT_EQ(MetalHostInspector::WindowControls(host), nullptr);
  host.setWindowControls(true, kClose, kMinimize);
  ASSERT_NE(MetalHostInspector::WindowControls(host), nullptr);
}

TEST(PlayerWindowControls, TheSameRequestMovesNothingAndKeepsTheHoverArea) {
  MetalHost host(Window());
  host.setWindowControls(true, kClose, kMinimize);
  TLPlayerWindowControls& controls = *MetalHostInspector::WindowControls(host);
  // Taken as a baseline, so the checks below count only moves made after the first placement.
  const uint64_t moves = controls.frameMoves();
  EXPECT_EQ(controls.hoverAreasMade(), 1u);
  // The highlight is checked only after the queue has been drained, so the motion has been handled
  // by then.
  Motion(host.window(), 20, 12);
  Drain();
  ASSERT_TRUE(controls.highlighted());
  host.setWindowControls(true, kClose, kMinimize);
  EXPECT_EQ(controls.frameMoves(), moves);
  EXPECT_EQ(controls.hoverAreasMade(), 1u);
  EXPECT_TRUE(controls.highlighted()) << "the highlight is left alone";
  // Only the close button shifts, by two pixels, and that counts as a single move. The pointer at
  // (20, 12) has not moved since, yet the highlight must go, because it belonged to the area that
  // was replaced.
  host.setWindowControls(true, {22, 12}, kMinimize);
  EXPECT_EQ(controls.frameMoves(), moves + 1);
  EXPECT_EQ(controls.hoverAreasMade(), 2u) << "a moved button needs a new area";
  EXPECT_FALSE(controls.highlighted()) << "and the old area's highlight goes with it";
}

TEST(PlayerWindowControls, BothButtonsLightUpWhileThePointerIsOverEither) {
  MetalHost host(Window());
  host.setWindowControls(true, kClose, kMinimize);
  TLPlayerWindowControls& controls = *MetalHostInspector::WindowControls(host);
  struct Step {
    int x, y;
    bool lit;
  };
  // The path starts outside, enters at the close button, crosses the gap at x = 30, which stays
  // lit, reaches minimize, leaves at x = 60 and comes back off-centre at (40, 8). Both directions
  // of the change are covered this way.
  for (const Step s : {Step{2, 30, false}, Step{20, 12, true}, Step{30, 12, true}, Step{40, 12, true},
                       Step{60, 12, false}, Step{40, 8, true}}) {
    Motion(host.window(), s.x, s.y);
    const auto seen = Drain();
    EXPECT_EQ(controls.highlighted(), s.lit) << s.x << "," << s.y;
    EXPECT_EQ(Count(seen, SDL_MOUSEMOTION), 1) << "moves still reach the application";
  }
  // Lit buttons show their marks; the close button's × crosses its centre.
  ASSERT_TRUE(host.drawFrame(kNothing, 0xFF000000, nullptr));
  // Kept for comparison with the same pixel once the buttons are unlit.
  const uint32_t litCentre = PresentedRgb(host, 20, 12);
  host.setWindowControls(false, kClose, kMinimize);
  EXPECT_FALSE(controls.highlighted()) << "hiding while hovered clears the highlight";
  // No motion follows the hiding, so the buttons come back unlit although the last pointer
  // position was over minimize. That makes their plain colours readable at the centres.
  host.setWindowControls(true, kClose, kMinimize);
  ASSERT_TRUE(host.drawFrame(kNothing, 0xFF000000, nullptr));
  EXPECT_EQ(PresentedRgb(host, 20, 12), 0xFF5F57u) << "unlit: plain red";
  EXPECT_NE(litCentre, 0xFF5F57u);
  EXPECT_EQ(PresentedRgb(host, 40, 12), 0xFEBC2Eu);
}

TEST(PlayerWindowControls, LeavingTheWindowClearsTheHighlight) {
  MetalHost host(Window());
  host.setWindowControls(true, kClose, kMinimize);
  TLPlayerWindowControls& controls = *MetalHostInspector::WindowControls(host);
  Motion(host.window(), 20, 12);
  Drain();
  ASSERT_TRUE(controls.highlighted());
  // Leaving arrives as a window event without a position, so no motion outside the buttons is
  // there to clear the highlight.
  SDL_Event leave{};
  leave.type = SDL_WINDOWEVENT;
  leave.window.event = SDL_WINDOWEVENT_LEAVE;
  leave.window.windowID = SDL_GetWindowID(host.window());
  Push(leave);
  Drain();
  EXPECT_FALSE(controls.highlighted());
}

TEST(PlayerWindowControls, ClickingCloseRaisesTheWindowsCloseRequestAndKeepsTheClick) {
  MetalHost host(Window());
  host.setWindowControls(true, kClose, kMinimize);
  Drain();
  Button(host.window(), true, 20, 12);
  // Released one pixel away from the press in both directions; a small drift within the button
  // still makes a click.
  Button(host.window(), false, 21, 13);
  const auto seen = Drain();
  EXPECT_EQ(Count(seen, SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE), 1);
  EXPECT_EQ(Count(seen, SDL_MOUSEBUTTONDOWN) + Count(seen, SDL_MOUSEBUTTONUP), 0)
      << "the buttons' own clicks never reach the application";
  // The request has to name this window, since the application tells its windows apart by that id.
  for (const auto& e : seen) {
    if (e.type == SDL_WINDOWEVENT) {
      EXPECT_EQ(e.window.windowID, SDL_GetWindowID(host.window()));
    }
  }
}

TEST(PlayerWindowControls, OnlyAPressAndReleaseOnTheSameVisibleButtonCount) {
  MetalHost host(Window());
  host.setWindowControls(true, kClose, kMinimize);
  Drain();
  // Both events of a case happen on row 12. clicksSeen adds press and release together: 0 means
  // both were swallowed, 2 that both passed through. The press decides for the pair: pressed on
  // close and released at 70 gives 0, pressed at 70 and released on close gives 2.
  struct Case {
    const char* what;
    int downX, upX;
    uint8_t button;
    int closes, clicksSeen;
  };
  const Case cases[] = {
      {"pressed on close, released on minimize", 20, 40, SDL_BUTTON_LEFT, 0, 0},
      {"pressed on close, released outside", 20, 70, SDL_BUTTON_LEFT, 0, 0},
      {"pressed outside, released on close", 70, 20, SDL_BUTTON_LEFT, 0, 2},
      {"right button on close", 20, 20, SDL_BUTTON_RIGHT, 0, 2},
      {"a proper click", 20, 20, SDL_BUTTON_LEFT, 1, 0},
  };
  for (const auto& c : cases) {
    Button(host.window(), true, c.downX, 12, c.button);
    Button(host.window(), false, c.upX, 12, c.button);
    const auto seen = Drain();
    EXPECT_EQ(Count(seen, SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE), c.closes) << c.what;
    EXPECT_EQ(Count(seen, SDL_MOUSEBUTTONDOWN) + Count(seen, SDL_MOUSEBUTTONUP), c.clicksSeen) << c.what;
  }
  // Once hidden, the same spot belongs to the application again, so the press has to come through.
  host.setWindowControls(false, kClose, kMinimize);
  Button(host.window(), true, 20, 12);
  Button(host.window(), false, 20, 12);
  const auto seen = Drain();
  EXPECT_EQ(Count(seen, SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE), 0) << "hidden buttons do nothing";
  EXPECT_EQ(Count(seen, SDL_MOUSEBUTTONDOWN), 1);
}

// At display scale 2 the buttons are twice as big, drawn and clickable alike: a click near
// the drawn rim, outside a button of scale 1, still closes.
TEST(PlayerWindowControls, AtScaleTwoTheButtonsGrowWithTheInterface) {
  // Sets the variable for this test alone. It is declared before the host so that the scale is in
  // place when the host is built, and the destructor removes it even when an ASSERT leaves the
  // test early.
  struct ScaleTwo {
    ScaleTwo() { setenv("TOLVANE_DISPLAY_SCALE", "2", 1); }
    ~ScaleTwo() { unsetenv("TOLVANE_DISPLAY_SCALE"); }
  } scaleTwo;
  MetalHost::Options options = Window();
  options.width = 160;
  options.height = 80;
  MetalHost host(options);
  const ContentPoint close{34, 28}, minimize{82, 28};
  host.setWindowControls(true, close, minimize);
  const TLPlayerWindowControls& controls = *MetalHostInspector::WindowControls(host);
  EXPECT_EQ(controls.closeFrame().w, 2 * TLPlayerWindowControls::kFrameSize);
  ASSERT_TRUE(host.drawFrame(kNothing, 0xFF000000, nullptr));
  EXPECT_EQ(PresentedRgb(host, 34 + 10, 28), 0xFF5F57u) << "drawn at twice the size";
  EXPECT_EQ(PresentedRgb(host, 82, 28 + 10), 0xFEBC2Eu);
  Drain();
  // Eleven pixels right of the centre, one further out than the pixel probed above.
  Button(host.window(), true, 34 + 11, 28);
  Button(host.window(), false, 34 + 11, 28);
  const auto seen = Drain();
  EXPECT_EQ(Count(seen, SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE), 1);
  EXPECT_EQ(Count(seen, SDL_MOUSEBUTTONDOWN) + Count(seen, SDL_MOUSEBUTTONUP), 0);
}

TEST(PlayerWindowControls, EventsOfOtherWindowsPassThrough) {
  MetalHost host(Window());
  // Both windows have the same size and the click uses the close button's coordinates, so the
  // window id is the one thing that tells the events apart.
  MetalHost other(Window(), host);
  host.setWindowControls(true, kClose, kMinimize);
  Drain();
  Button(other.window(), true, 20, 12);
  Button(other.window(), false, 20, 12);
  const auto seen = Drain();
  EXPECT_EQ(Count(seen, SDL_MOUSEBUTTONDOWN) + Count(seen, SDL_MOUSEBUTTONUP), 2);
  EXPECT_EQ(Count(seen, SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE), 0);
}

TEST(PlayerWindowControls, AFilterInstalledBeforeStillSeesTheOtherEvents) {
  // Static because SDL's filter is a plain function pointer: the lambda may not capture, yet it
  // has to count.
  static int filtered = 0;
  // Returning 0 drops an event and 1 keeps it; the comma expression counts the user event before
  // dropping it.
  SDL_SetEventFilter([](void*, SDL_Event* e) { return e->type == SDL_USEREVENT ? (++filtered, 0) : 1; },
                     nullptr);
  {
    MetalHost host(Window());
    host.setWindowControls(true, kClose, kMinimize);
    SDL_Event user{};
    user.type = SDL_USEREVENT;
    Push(user);
    // Zero seen and a count of exactly one show that the earlier filter still ran, ran once, and
    // had its verdict respected.
    EXPECT_EQ(Count(Drain(), SDL_USEREVENT), 0);
    EXPECT_EQ(filtered, 1);
  }
}

}  // namespace

namespace {

// SDL empties its queue when a filter is set; the buttons' filter must not cost the
// program a key press or a drop that was already waiting.
TEST(PlayerWindowControls, EventsQueuedBeforeTheButtonsAppearAreKept) {
  SDL_SetEventFilter([](void*, SDL_Event*) { return 1; }, nullptr);  // the buttons' filter installs anew
  MetalHost host(Window());
  Drain();
  SDL_Event drop{};
  drop.type = SDL_DROPCOMPLETE;
  drop.drop.windowID = SDL_GetWindowID(host.window());
  Push(drop);
  // The drop is already waiting when this call makes the buttons appear, and it has to come out of
  // the queue exactly once afterwards.
  host.setWindowControls(true, kClose, kMinimize);
  EXPECT_EQ(Count(Drain(), SDL_DROPCOMPLETE), 1);
}

}  // namespace
