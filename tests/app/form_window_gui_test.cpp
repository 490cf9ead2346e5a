// A form window in a real window on a private X server, drawn by the real scene renderer with
// a clock the test holds: a frame is drawn once for each thing that may change what the
// window shows, and not again while nothing does.
#include "app/form_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "form/node_access.h"
#include "form/scene.h"
#include "host/form_names.h"
#include "host/url_form_names.h"
#include "playback/window/metal_host.h"
#include "render/font_manager.h"
#include "render/shared_fmx_renderer.h"
#include "tests/assets/asset_scenes.h"
#include "tests/host/shared_fmx_ui_fixture.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/temp_dir.h"

namespace {

namespace url_form = tl::url_form;
using tl::SharedUiPanel;

// The fixture builds a real form window around a shared UI, a renderer and a main window. The
// private home, X server and SDL live for the whole suite, the other objects for one test. Nothing
// here runs an event loop: a test changes something through the UI, the clock or the window, then
// calls Render and checks whether a frame was drawn.
class FormWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ = std::make_unique<test::TempDir>();
    test::UsePrivateHome(*home_);
    // The X server must run and the driver variable must be set before SDL_Init, which picks its
    // video driver and connects to the display.
    xvfb_ = std::make_unique<test::PrivateXvfb>(1600, 1000);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("TOLVANE_DISPLAY_SCALE");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() {
    // SDL closes its display connection before the server behind it goes away.
    SDL_Quit();
    xvfb_.reset();
    home_.reset();
  }

  void SetUp() override {
    // Each object is built from the ones before it: the renderer draws with the main window's
    // backend, the UI takes the renderer, and the form window takes the UI and the main window.
    main_ = std::make_unique<tl::platform::MetalHost>(tl::platform::MetalHost::Options{"TolvaneX", 960, 540, true});
    auto fonts = tl::skia::FontManager::create(test::AssetsFolder() / "fonts" / "fonts.conf");
    tl::skia::SharedFmxHostCallbacks callbacks;
    // The clock reads now_ at every call, so a test moves time just by assigning to the field.
    callbacks.clock = [this] { return now_; };
    callbacks.read_clipboard = [](std::wstring*) { return false; };
    callbacks.write_clipboard = [](const std::wstring&) { return false; };
    renderer_ = std::make_unique<tl::skia::SharedFmxRenderer>(
        main_->backend(), test::AssetsFolder(), fonts->matchFamilyStyle("Helvetica Neue", false), fonts, callbacks);
    ui_ = std::make_unique<tl::SharedFmxUi>(*renderer_, main_->window(),
                                            test::AssetPath(tl::form_names::kMainFormFile),
                                            test::AssetPath(tl::form_names::kUrlFormFile), devices_);
    ui_->layout(960, 540, 1);
    form_ = std::make_unique<tl::app::FormWindow>(*ui_, *main_, SharedUiPanel::OpenUrlDialog, "URL", true);
  }
  void TearDown() override {
    // Dependents go first, in the reverse of the order in SetUp, since they were handed references
    // to the objects released after them.
    form_.reset();
    ui_.reset();
    renderer_.reset();
    main_.reset();
    // SDL's queue outlives a single test, so events left by these windows are dropped before the
    // next test creates its own.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  // A frame of the form with the overlay the test keeps; true when one was drawn.
  bool Render() {
    // The overlay is described by its key and a callback that answers kNever, so it sets no
    // deadline of its own and only a changed key can call for a frame on its behalf.
    return form_->render(*renderer_, {overlayKey_, [](SDL_Window*) { return tl::FrameGate::kNever; }});
  }
  ui::fmx::Scene* Scene() { return ui_->loadedScene(SharedUiPanel::OpenUrlDialog); }
  // Events go straight to the UI, not through SDL's queue, so the real pointer and keyboard focus
  // play no part.
  void Dispatch(SDL_Event event) { ui_->dispatch(event, 0, 0); }
  // Aims at the middle of the node, cut to whole pixels: bounds from 10 to 31 give 20. The other
  // pointer events take their position and window id from here.
  SDL_Event Motion(const char* node) {
    float left = 0, top = 0, right = 0, bottom = 0;
    EXPECT_TRUE(ui::fmx::get_node_bounds(Scene(), node, &left, &top, &right, &bottom)) << node;
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = SDL_GetWindowID(form_->window());
    event.motion.x = static_cast<int>((left + right) / 2);
    event.motion.y = static_cast<int>((top + bottom) / 2);
    return event;
  }
  // Sets both the whole and the precise amount, so the two agree whichever is read. A negative
  // amount scrolls towards the user, as SDL defines it.
  SDL_Event Wheel(const char* node, int amount) {
    const SDL_Event at = Motion(node);
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = at.motion.windowID;
    event.wheel.y = amount;
    event.wheel.preciseY = static_cast<float>(amount);
    event.wheel.mouseX = at.motion.x;
    event.wheel.mouseY = at.motion.y;
    return event;
  }
  SDL_Event Typed(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = SDL_GetWindowID(form_->window());
    // The copy is cut to the event's fixed array and always terminated, so only short texts arrive
    // whole.
    SDL_strlcpy(event.text.text, text, sizeof event.text.text);
    return event;
  }
  SDL_Event Button(const char* node, bool press) {
    const SDL_Event at = Motion(node);
    SDL_Event event{};
    event.type = press ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = at.motion.windowID;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = press ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = at.motion.x;
    event.button.y = at.motion.y;
    return event;
  }

  // The dialog shown in its window with the address field focused, its first frame drawn.
  void ShowWithFocusedField() {
    // The sync comes after the UI's state is set, because it is what brings the window in line
    // with it. A failed ASSERT here leaves only this helper; the calling test goes on.
    ui_->setDialogVisible(true);
    ui_->focusUrlEdit();
    form_->sync();
    ASSERT_TRUE(form_->shown());
    ASSERT_TRUE(Render()) << "the first frame of a shown window";
  }

  static std::unique_ptr<test::TempDir> home_;
  static std::unique_ptr<test::PrivateXvfb> xvfb_;
  // Declared before devices_, whose initializer uses it.
  uint64_t now_ = 50'000;
  test::FixtureUiDevices devices_{now_};
  uint64_t overlayKey_ = 0;
  std::unique_ptr<tl::platform::MetalHost> main_;
  std::unique_ptr<tl::skia::SharedFmxRenderer> renderer_;
  std::unique_ptr<tl::SharedFmxUi> ui_;
  std::unique_ptr<tl::app::FormWindow> form_;
};

std::unique_ptr<test::TempDir> FormWindowTest::home_;
std::unique_ptr<test::PrivateXvfb> FormWindowTest::xvfb_;

// Each change is drawn by the next frame and only by it; a frame with nothing new is skipped.
TEST_F(FormWindowTest, AFrameIsDrawnOnceForEachChangeOfWhatTheWindowShows) {
  ShowWithFocusedField();
  // The cases run in order on one window and build on each other: the second hover needs the
  // first, the blinks need the focus that the later press takes away, and the scroll needs the
  // listed history.
  const struct {
    const char* what;
    std::function<void()> change;
    bool draws;
  } cases[] = {
      {"nothing", [] {}, false},
      {"a hover over a button", [&] { Dispatch(Motion(url_form::kBtPlay)); }, true},
      {"the pointer still over it", [&] { Dispatch(Motion(url_form::kBtPlay)); }, false},
      {"a typed letter", [&] { Dispatch(Typed("a")); }, true},
      {"the clock short of the caret's blink", [&] { now_ = form_->holdsUntilMs() - 1; }, false},
      {"the caret's blink", [&] { now_ = form_->holdsUntilMs(); }, true},
      {"the caret's next blink", [&] { now_ = form_->holdsUntilMs(); }, true},
      {"a message box over the form", [&] { overlayKey_ = 7; }, true},
      {"a new text, as a language change writes it", [&] {
         ui::fmx::set_node_text(Scene(), url_form::kBtCancel, L"Cancel");
       }, true},
      {"a history to list", [&] {
         std::vector<std::wstring> entries;
         for (int i = 0; i < 40; ++i) entries.push_back(L"https://example.invalid/" + std::to_wstring(i));
         ui_->refreshUrlHistory(entries);
       }, true},
      {"a scroll of the history", [&] { Dispatch(Wheel(url_form::kUrlHistory, -3)); }, true},
      {"a press on a button, which takes the focus off the field", [&] {
         Dispatch(Button(url_form::kBtCancel, true));
       }, true},
      {"its release", [&] { Dispatch(Button(url_form::kBtCancel, false)); }, true},
      {"the window's pixels lost", [&] { form_->invalidate(); }, true},
      {"a new size of the window", [&] {
         // No event is dispatched and no sync is called, so Render itself has to notice the new
         // size.
         int width = 0, height = 0;
         SDL_GetWindowSize(form_->window(), &width, &height);
         SDL_SetWindowSize(form_->window(), width + 10, height);
       }, true},
  };
  for (const auto& c : cases) {
    const uint64_t before = form_->framesDrawn();
    c.change();
    EXPECT_EQ(Render(), c.draws) << c.what;
    EXPECT_EQ(form_->framesDrawn(), before + (c.draws ? 1 : 0)) << c.what;
    // The clock and the overlay key stay where the change left them, so a second frame would mean
    // the first had not settled the change.
    EXPECT_FALSE(Render()) << c.what << ": drawn again with nothing new";
  }
}

// With the focus off every field nothing in the window changes by itself: it is never drawn
// again, however late, and the loop need not wake for it.
TEST_F(FormWindowTest, AWindowWithoutACaretHoldsItsFrameForever) {
  ShowWithFocusedField();
  ASSERT_NE(form_->holdsUntilMs(), tl::FrameGate::kNever) << "a focused field's caret blinks";
  // A click on the status label moves the focus off the field without typing or pressing a dialog
  // button.
  Dispatch(Button(url_form::kLStatus, true));
  Dispatch(Button(url_form::kLStatus, false));
  ASSERT_FALSE(ui_->urlEditFocused());
  ASSERT_TRUE(Render());
  EXPECT_EQ(form_->holdsUntilMs(), tl::FrameGate::kNever);
  const uint64_t drawn = form_->framesDrawn();
  // The steps add up: from 50,000 the clock goes to 50,001, then 50,601, then 110,601.
  for (const uint64_t later : {uint64_t{1}, uint64_t{600}, uint64_t{60'000}}) {
    now_ += later;
    EXPECT_FALSE(Render()) << later << " ms later";
  }
  EXPECT_EQ(form_->framesDrawn(), drawn);
}

// A window shown again lost its pixels while it was hidden: its first frame is drawn even
// though its form did not change meanwhile.
TEST_F(FormWindowTest, AWindowShownAgainIsDrawnAgain) {
  ShowWithFocusedField();
  ui_->setDialogVisible(false);
  form_->sync();
  ASSERT_FALSE(form_->shown());
  EXPECT_EQ(form_->holdsUntilMs(), tl::FrameGate::kNever) << "a hidden window wakes nothing";
  // The clock has not moved since the first frame, so no caret blink can account for the frame
  // expected below.
  ui_->setDialogVisible(true);
  form_->sync();
  ASSERT_TRUE(form_->shown());
  EXPECT_TRUE(Render());
}

}  // namespace
