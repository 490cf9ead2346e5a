// Popup-menu windows on a private X server: the real main menu of the player's form, real
// SDL windows placed as the controller asks, and real pointer input through xdotool.
#include "host/sdl_popup_windows.h"

#include <SDL.h>

#include <chrono>
#include <functional>
#include <map>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <thread>

#include "core/popup_menu_controller.h"
#include "platform/sdl_compat_popup.h"
#include "tests/assets/asset_scenes.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"
#include "tests/support/wait.h"

namespace tl {
namespace {

// Opens popup menus over a plain owner window and compares three views of them: the controller's
// layers, the popup entries and the X server's own window list. Setup starts SDL, creates the
// owner, loads the menu and configures the popups with surfaces that count calls instead of
// drawing. Settle carries events from SDL to the popups and notes what they took, while other
// events are built by hand and passed straight in. Layers hold screen positions; an entry's
// position is relative to its owner or parent window. Waits give up silently, so a test must
// assert the state it waited for.
struct CountingSurface final : SdlPopupWindows::Surface {
  explicit CountingSurface(int* renders, int* invalidations = nullptr)
      : renders(renders), invalidations(invalidations) {}
  bool Render(ui::fmx::Scene&, float) override {
    ++*renders;
    return true;
  }
  void Invalidate() override {
    if (invalidations != nullptr) ++*invalidations;
  }
  // Both counters belong to the creator and must outlive the surface; only the second may be null.
  int* renders;
  int* invalidations;
};

struct Geometry {
  int width, height, x, y;
};

// Every mapped top-level window's size and position, as `xwininfo -root -tree` lists them.
std::vector<Geometry> MappedWindows() {
  const test::ProcessResult tree = test::RunProcess({"xwininfo", "-root", "-tree"});
  std::vector<Geometry> windows;
  std::istringstream lines(tree.output);
  std::string line;
  while (std::getline(lines, line)) {
    Geometry g{};
    // The geometry follows the last closing parenthesis, so parentheses in a window title do no
    // harm.
    const size_t paren = line.rfind(')');
    if (paren == std::string::npos) continue;
    // A tail of "  800x450+100+100  +100+100" gives 800, 450, 100, 100. Lines with a parenthesis
    // but no geometry, such as the root's heading, match fewer than four numbers and are dropped.
    if (std::sscanf(line.c_str() + paren + 1, " %dx%d+%d+%d", &g.width, &g.height, &g.x, &g.y) == 4) {
      windows.push_back(g);
    }
  }
  return windows;
}

// Takes a fresh listing on each call and wants an exact match, so a window one pixel off counts as
// absent.
bool Listed(const Geometry& want) {
  for (const Geometry& g : MappedWindows()) {
    if (g.width == want.width && g.height == want.height && g.x == want.x && g.y == want.y) return true;
  }
  return false;
}

class PopupWindowsTest : public ::testing::Test {
 protected:
  // One server serves the whole suite. Its width of 1280 is the edge that the submenu test near
  // the right border counts from.
  static void SetUpTestSuite() { xvfb_ = std::make_unique<test::PrivateXvfb>(1280, 800); }
  static void TearDownTestSuite() { xvfb_.reset(); }

  void SetUp() override {
    // SDL reads the driver name when video starts, so this has to come before SDL_Init.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // The environment outlasts a test, and one test here sets scale 2; the pixel positions in the
    // others hold at scale 1.
    unsetenv("TOLVANE_DISPLAY_SCALE");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    owner = SDL_CreateWindow("TolvaneX", kOwnerX, kOwnerY, 800, 450, SDL_WINDOW_BORDERLESS);
    ASSERT_NE(owner, nullptr) << SDL_GetError();
    scene = test::LoadAssetScene(services, test::kMainForm, "PanelTopMenu");
    ASSERT_TRUE(ui::fmx::find_popup_menu(scene.get(), "PopupMenu", &menu));
    // Each surface keeps a pointer into the map. That works because std::map leaves its elements
    // in place when further windows are added.
    popups.Configure(
        0, [this](SDL_Window* window) { return std::make_unique<CountingSurface>(&renders, &invalidations[window]); },
        sdlcompat::kWindowNotFocusable);
    Settle();
  }
  void TearDown() override {
    // The popups object outlives this method, so its windows must go while SDL is still running,
    // and before their owner.
    popups.Close();
    SDL_DestroyWindow(owner);
    SDL_Quit();
  }

  // Lets the X server and SDL catch up, handing every event to the popup windows first:
  // for `ms`, or until `done` holds (at most 5 s, for a slow machine).
  void Settle(int ms = 150, const std::function<bool()>& done = {}) {
    const auto start = std::chrono::steady_clock::now();
    // With a condition, `ms` is ignored: Settle(0, done) may wait up to the hang bound, whereas a
    // plain Settle(0) returns almost at once.
    const auto limit = done ? start + test::kHangBound : start + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < limit) {
      SDL_Event event;
      while (SDL_PollEvent(&event)) {
        std::string chosen;
        const bool taken = popups.Event(event, &chosen);
        // Releases count whether or not the menu took them, so a test can wait for a click to end
        // even when the owner must not see it.
        if (event.type == SDL_MOUSEBUTTONUP) ++releases;
        // Press and release count separately: one full click left to the owner adds 2.
        if (!taken && (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP)) ++clicksReachingOwner;
        // Later events that choose nothing must not wipe out an earlier choice.
        if (!chosen.empty()) this->chosen = chosen;
      }
      // Checked only once the queue is empty, so the condition sees the effect of all events read
      // so far.
      if (done && done()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  static void Xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // A failed assertion leaves only this helper; the calling test carries on.
    ASSERT_EQ(test::RunProcess(argv).exit_code, 0);
  }
  // Hovers the item of that name in the open levels (screen pixels at window scale 1).
  void Hover(const std::string& item) {
    float x = 0, y = 0;
    ASSERT_TRUE(controller.ItemCenter(item, &x, &y)) << item;
    // Counted before the pointer moves, because the wait is for one more level than this. The item
    // must therefore have a submenu not yet open; otherwise the wait runs to its limit.
    const size_t levels = popups.entries().size();
    Xdotool({"mousemove", std::to_string(static_cast<int>(x)), std::to_string(static_cast<int>(y))});
    Settle(0, [&] { return popups.entries().size() > levels; });
  }
  // Rounds a layer to whole pixels at scale 1: sizes go up, so a width of 120.3 becomes 121, and
  // positions go to the nearest pixel. Listed compares exactly, so this rounding must agree with
  // that of the real windows.
  Geometry Absolute(size_t level) const {
    const auto& layer = controller.layers()[level];
    return {static_cast<int>(std::ceil(layer.width)), static_cast<int>(std::ceil(layer.height)),
            static_cast<int>(std::lround(layer.x)), static_cast<int>(std::lround(layer.y))};
  }
  // The event carries the owner's window id, as the menu is driven by keys that arrive at the
  // owner. It is handed to the popups directly and never enters SDL's queue.
  SDL_Event OwnerKey(SDL_Keycode key) const {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = SDL_GetWindowID(owner);
    event.key.keysym.sym = key;
    return event;
  }

  static constexpr int kOwnerX = 100;
  static constexpr int kOwnerY = 100;
  static std::unique_ptr<test::PrivateXvfb> xvfb_;
  test::AssetFormServices services;
  test::SceneHandle scene{nullptr, &ui::fmx::destroy_scene};
  ui::fmx::PopupMenu menu;
  // Members are built in declaration order: the services must stand before this controller, and
  // the controller before the popups that refer to it.
  player_core::PopupMenuController controller{services};
  SdlPopupWindows popups{controller};
  SDL_Window* owner = nullptr;
  int renders = 0;
  std::map<SDL_Window*, int> invalidations;  // by the surface's window
  int clicksReachingOwner = 0;
  int releases = 0;
  std::string chosen;
};

std::unique_ptr<test::PrivateXvfb> PopupWindowsTest::xvfb_;

TEST_F(PopupWindowsTest, TheContextMenuAndItsSubmenuGetWindowsWhereTheControllerPlacesThem) {
  popups.Open(owner, menu, 50, 40, false);
  Settle();
  ASSERT_EQ(popups.entries().size(), 1u);
  // The controller works in the display's usable area; the window sits at the owner + (50, 40).
  EXPECT_EQ(popups.entries()[0].x, 50);
  EXPECT_EQ(popups.entries()[0].y, 40);
  const Geometry menuWindow = Absolute(0);
  EXPECT_EQ(menuWindow.x, kOwnerX + 50);
  EXPECT_EQ(menuWindow.y, kOwnerY + 40);
  EXPECT_TRUE(Listed(menuWindow));

  Hover("MScreenMode");
  ASSERT_EQ(popups.entries().size(), 2u);
  EXPECT_EQ(popups.entries()[1].name, "MScreenMode");
  EXPECT_FALSE(popups.entries()[1].flipped);
  const Geometry submenu = Absolute(1);
  EXPECT_EQ(submenu.x, menuWindow.x + menuWindow.width - 2);  // overlapping its parent by 2 units
  EXPECT_TRUE(Listed(submenu)) << submenu.width << "x" << submenu.height << "+" << submenu.x << "+" << submenu.y;
}

// The window system may take a popup's pixels (a submenu that covered part of it went): that
// window's surface draws again, and only that one; another window's exposure is not the menu's.
TEST_F(PopupWindowsTest, AnExposedPopupWindowHasItsOwnSurfaceDrawAgain) {
  popups.Open(owner, menu, 50, 40, false);
  Settle();
  Hover("MScreenMode");
  ASSERT_EQ(popups.entries().size(), 2u);
  // The entries own these windows; the raw pointers hold only while both levels stay open.
  SDL_Window* const first = popups.entries()[0].window.get();
  SDL_Window* const second = popups.entries()[1].window.get();
  const auto exposed = [](SDL_Window* window) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_EXPOSED;
    event.window.windowID = SDL_GetWindowID(window);
    return event;
  };
  // Opening the submenu may already have caused exposures, so the checks are on the change from
  // here and not on totals.
  const int firstBefore = invalidations[first], secondBefore = invalidations[second];
  EXPECT_TRUE(popups.Event(exposed(first), nullptr));
  EXPECT_EQ(invalidations[first], firstBefore + 1);
  EXPECT_EQ(invalidations[second], secondBefore);
  EXPECT_FALSE(popups.Event(exposed(owner), nullptr)) << "the owner's exposure goes on";
  EXPECT_EQ(popups.entries().size(), 2u) << "an exposure closes nothing";
}

TEST_F(PopupWindowsTest, ASubmenuNearTheRightEdgeOpensToTheLeft) {
  // Asks for x = 920 in the owner, which is 1020 on the screen. That leaves 260 pixels to the
  // right edge, too few for the menu and its submenu side by side.
  popups.Open(owner, menu, 1280 - kOwnerX - 260, 40, false);
  Settle();
  Hover("MScreenMode");
  ASSERT_EQ(popups.entries().size(), 2u);
  const Geometry parent = Absolute(0);
  const Geometry submenu = Absolute(1);
  // The 2-unit overlap is now on the parent's left side: with the parent at 1020 and a submenu 200
  // wide, x is 822 and the right edge falls at 1022.
  EXPECT_EQ(submenu.x, parent.x - submenu.width + 2);
  EXPECT_EQ(popups.entries()[1].x, 2 - submenu.width);  // relative to the menu's window
  EXPECT_TRUE(Listed(submenu));
}

TEST_F(PopupWindowsTest, AClickOutsideClosesEveryLevelAndItsReleaseReachesNothing) {
  popups.Open(owner, menu, 50, 40, false);
  Settle();
  Hover("MScreenMode");
  ASSERT_EQ(popups.entries().size(), 2u);
  // Read while the menu is open, since closing empties the layers this is computed from.
  const Geometry first = Absolute(0);
  // The point (800, 500) lies inside the owner, so a click let through would be counted there.
  Xdotool({"mousemove", std::to_string(kOwnerX + 700), std::to_string(kOwnerY + 400), "click", "1"});
  // Waiting for the release matters: the press closes the menu, and the release then arrives with
  // no popup left to claim it.
  Settle(0, [&] { return releases == 1; });
  EXPECT_TRUE(popups.entries().empty());
  EXPECT_TRUE(controller.layers().empty());
  EXPECT_EQ(clicksReachingOwner, 0);
  EXPECT_FALSE(Listed(first));
  // The next click is the owner's again.
  Xdotool({"click", "1"});
  Settle(0, [&] { return releases == 2; });
  EXPECT_EQ(clicksReachingOwner, 2);
}

TEST_F(PopupWindowsTest, KeysOfTheOwnerDriveTheMenuAndEscapeClosesIt) {
  ui::fmx::PopupMenu small{"Small", {}};
  small.items.push_back({"MOpenVideo", L"Otwórz wideo"});
  small.items.push_back({"MOpenAudio", L"Otwórz audio"});
  popups.Open(owner, small, 10, 10, false);
  std::string chosenName;
  // Nothing is lit at first: the first Down lights row 0, the second row 1, and Return picks that
  // one.
  EXPECT_TRUE(popups.Event(OwnerKey(SDLK_DOWN), &chosenName));
  EXPECT_TRUE(popups.Event(OwnerKey(SDLK_DOWN), &chosenName));
  EXPECT_TRUE(popups.Event(OwnerKey(SDLK_RETURN), &chosenName));
  EXPECT_EQ(chosenName, "MOpenAudio");
  EXPECT_TRUE(popups.entries().empty());

  popups.Open(owner, small, 10, 10, false);
  EXPECT_TRUE(popups.Event(OwnerKey(SDLK_ESCAPE), &chosenName));
  EXPECT_TRUE(popups.entries().empty());
}

// The root turns every window's pointer positions into design units before the menu sees
// them; at scale 2 the row under such a position is the one picked and lit.
TEST_F(PopupWindowsTest, AtScaleTwoPositionsInDesignUnitsHoverAndPickTheRowUnderThem) {
  // Set after SetUp has cleared the variable and before Open, so the window is made at scale 2.
  setenv("TOLVANE_DISPLAY_SCALE", "2", 1);
  ui::fmx::PopupMenu rows{"Rows", {}};
  for (const char* name : {"MOpenVideo", "MOpenAudio", "MOpenURL", "MOpenCD"}) rows.items.push_back({name, L"x"});
  popups.Open(owner, rows, 10, 10, false);
  ASSERT_EQ(popups.entries().size(), 1u);
  const auto& layer = controller.layers()[0];
  // The scaled height is rounded up, not the height before scaling: 50.25 gives 101, where
  // rounding first would give 102.
  EXPECT_EQ(popups.entries()[0].height, static_cast<int>(std::ceil(layer.height * 2))) << "a window of scale 2";
  float x = 0, y = 0;
  ASSERT_TRUE(controller.ItemCenter("MOpenURL", &x, &y));
  SDL_Window* popup = popups.entries()[0].window.get();
  // Motion and button data share a union in SDL_Event, so the window id and position must go into
  // the member that fits the type.
  const auto pointer = [&](uint32_t type) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
      event.motion.windowID = SDL_GetWindowID(popup);
      // Relative to the popup's corner and still in design units: an item centre at 200 in a layer
      // at 110 gives 90, not 180.
      event.motion.x = static_cast<int>(x - layer.x);
      event.motion.y = static_cast<int>(y - layer.y);
    } else {
      event.button.windowID = SDL_GetWindowID(popup);
      event.button.button = SDL_BUTTON_LEFT;
      event.button.x = static_cast<int>(x - layer.x);
      event.button.y = static_cast<int>(y - layer.y);
    }
    return event;
  };
  // The pointer over the popup, as a user's is when it moves there: the popup has the mouse.
  SDL_WarpMouseInWindow(popup, static_cast<int>(x - layer.x), static_cast<int>(y - layer.y));
  // The mouse focus changes only when SDL has read the server's answer to the warp, hence the
  // wait.
  Settle(0, [&] { return SDL_GetMouseFocus() == popup; });
  ASSERT_EQ(SDL_GetMouseFocus(), popup) << "the pointer never came over the popup";
  std::string picked;
  EXPECT_TRUE(popups.Event(pointer(SDL_MOUSEMOTION), &picked));
  // The index starts at zero, so the third row is 2.
  EXPECT_EQ(controller.layers()[0].highlight, 2) << "the third row is lit";
  EXPECT_TRUE(popups.Event(pointer(SDL_MOUSEBUTTONDOWN), &picked));
  EXPECT_TRUE(popups.Event(pointer(SDL_MOUSEBUTTONUP), &picked));
  EXPECT_EQ(picked, "MOpenURL");
}

TEST_F(PopupWindowsTest, ReopeningReplacesTheWindowsAndARightClickInsideCloses) {
  popups.Open(owner, menu, 50, 40, false);
  // Keeps the id instead of the pointer, which would dangle once the second Open destroys the
  // window.
  const uint32_t old = SDL_GetWindowID(popups.entries()[0].window.get());
  popups.Open(owner, menu, 60, 40, false);
  ASSERT_EQ(popups.entries().size(), 1u);
  EXPECT_EQ(SDL_GetWindowFromID(old), nullptr);
  // Events of the window just destroyed are absorbed.
  SDL_Event stale{};
  stale.type = SDL_MOUSEMOTION;
  stale.motion.windowID = old;
  EXPECT_TRUE(popups.Event(stale, nullptr));

  Settle();
  const Geometry window = Absolute(0);
  Xdotool({"mousemove", std::to_string(window.x + 20), std::to_string(window.y + 10), "click", "3"});
  // Button 3 is the right button; the counter takes a release of any button.
  Settle(0, [&] { return releases == 1; });
  EXPECT_TRUE(popups.entries().empty());
  EXPECT_EQ(clicksReachingOwner, 0);
}

TEST_F(PopupWindowsTest, ComboListsAndTheOwnerHidingFollowTheirRules) {
  ui::fmx::PopupMenu combo{"__combo:CSubLang", {}};
  combo.items.push_back({"__combo_item:CSubLang:0", L"Polski"});
  popups.Open(owner, combo, 10, 10, false);
  ASSERT_EQ(popups.entries().size(), 1u);  // "not focusable" is no obstacle on SDL2
  SDL_HideWindow(owner);
  // Hiding the owner closes nothing by itself here: the list goes when Settle passes SDL's event
  // about it to the popups.
  Settle(0, [&] { return popups.entries().empty(); });
  EXPECT_TRUE(popups.entries().empty());
}

// Gives the window the keyboard, as a click would under a window manager.
void FocusOn(SDL_Window* window) {
  SDL_SetWindowInputFocus(window);
  const auto deadline = std::chrono::steady_clock::now() + test::kHangBound;
  while (SDL_GetKeyboardFocus() != window && std::chrono::steady_clock::now() < deadline) {
    // Pumping updates SDL's focus state but leaves the events queued, so the popups see no focus
    // change until the test hands them one.
    SDL_PumpEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(SDL_GetKeyboardFocus(), window);
}

SDL_Event FocusLost(SDL_Window* window) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  event.window.windowID = SDL_GetWindowID(window);
  return event;
}

TEST_F(PopupWindowsTest, FocusLeavingOwnerAndMenuClosesItButFocusBetweenThemDoesNot) {
  popups.Open(owner, menu, 50, 40, false);
  FocusOn(owner);
  SDL_Window* popup = popups.entries()[0].window.get();
  // What decides is the window that holds the keyboard now, not the one that lost it. FocusOn must
  // therefore come before the made-up event.
  EXPECT_TRUE(popups.Event(FocusLost(popup), nullptr));  // the keyboard stays with the owner
  EXPECT_EQ(popups.entries().size(), 1u);

  SDL_Window* other = SDL_CreateWindow("other", 900, 600, 200, 100, 0);
  ASSERT_NE(other, nullptr) << SDL_GetError();
  FocusOn(other);
  // The return value and the closing are independent: the menu closes although the event is passed
  // on.
  EXPECT_FALSE(popups.Event(FocusLost(owner), nullptr));  // the owner's own event goes on
  EXPECT_TRUE(popups.entries().empty());
  SDL_DestroyWindow(other);
}

// Both Return keys give the same menu key, and a key the menu has no use for gives None.
TEST(PopupMenuKeys, ArrowsReturnAndEnterOnly) {
  const struct {
    int32_t sdl;
    ui::fmx::Key key;
  } cases[] = {{SDLK_RIGHT, ui::fmx::Key::Right}, {SDLK_LEFT, ui::fmx::Key::Left},
               {SDLK_DOWN, ui::fmx::Key::Down},   {SDLK_UP, ui::fmx::Key::Up},
               {SDLK_RETURN, ui::fmx::Key::Return}, {SDLK_KP_ENTER, ui::fmx::Key::Return},
               {SDLK_SPACE, ui::fmx::Key::None},  {SDLK_a, ui::fmx::Key::None}};
  for (const auto& c : cases) EXPECT_EQ(PopupMenuKeyFromSdl(c.sdl), c.key) << c.sdl;
}

TEST(PopupWindowsUnconfigured, OpeningWithoutASurfaceFactoryThrows) {
  test::AssetFormServices services;
  player_core::PopupMenuController controller(services);
  SdlPopupWindows popups(controller);
  try {
    // No fixture means no SDL video and no owner, so the factory check has to come before the null
    // window is used.
    popups.Open(nullptr, {"M", {}}, 0, 0, false);
    // Reached only when Open does not throw; without it the test would pass in that case.
    ADD_FAILURE();
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "SDL popup: GPU surface factory is required");
  }
}

}  // namespace
}  // namespace tl
