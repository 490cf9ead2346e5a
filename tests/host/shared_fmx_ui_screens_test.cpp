// The form user interface drawn by the real scene renderer into real windows on a private X
// server, as the root draws them, read back from the screen: pictures of the main window with
// its bars at scale 1 and 2, the message box in the settings and main windows and the URL
// dialog with its history (written into the build tree, for a person to look at), and a
// click that xdotool gives the play button.
#include <SDL.h>
#include <cairo.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "form/fmx.h"
#include "host/form_names.h"
#include "host/shared_fmx_ui.h"
#include "platform/sdl_compat.h"
#include "playback/window/metal_host.h"
#include "render/font_manager.h"
#include "render/gpu_backend.h"
#include "render/shared_fmx_renderer.h"
#include "tests/assets/asset_scenes.h"
#include "tests/assets/form_painter.h"
#include "tests/host/shared_fmx_ui_fixture.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"
#include "tests/support/wait.h"

namespace test {
namespace {

namespace fn = tl::form_names;
namespace main_form = ui::fmx::main_form;
namespace message_form = tl::message_form;
namespace url_form = tl::url_form;
using tl::SharedUiPanel;
using tl::platform::MetalHost;

constexpr uint32_t kMainClear = 0xFF12141A;
constexpr uint32_t kFormClear = 0xFF191919;

struct Rgb {
  int r = 0, g = 0, b = 0;
  // The sum of the three channel differences, from 0 to 765: (10, 20, 30) against (20, 20, 10)
  // gives 10 + 0 + 20 = 30.
  int distance(const Rgb& o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
};

// What the screen shows in the top-left width x height pixels.
class Shot {
 public:
  // Captures the X root window, not one SDL window, so a window must lie at (0, 0) and on top to
  // be in the picture. The output is raw RGB without a header, three bytes a pixel.
  Shot(int width, int height) : width_(width), height_(height) {
    rgb_ = RunProcess({"import", "-window", "root", "-crop",
                       std::to_string(width) + "x" + std::to_string(height) + "+0+0", "-depth", "8", "rgb:-"})
               .output;
  }
  // A failed or cut capture has another length: 1280 x 720 needs exactly 2,764,800 bytes. Pixel
  // reads do not check their range, so tests ask this before they sample.
  bool complete() const { return rgb_.size() == static_cast<size_t>(width_) * height_ * 3; }
  bool same(const Shot& other) const { return rgb_ == other.rgb_; }
  Rgb at(int x, int y) const {
    // Rows follow each other from the top without padding. In a shot 640 wide, pixel (2, 1) starts
    // at byte (640 + 2) * 3 = 1926.
    const size_t i = (static_cast<size_t>(y) * width_ + x) * 3;
    // The string's char may be signed, and a full channel would then read as -1; the cast brings
    // it back to 255.
    return {static_cast<uint8_t>(rgb_[i]), static_cast<uint8_t>(rgb_[i + 1]), static_cast<uint8_t>(rgb_[i + 2])};
  }
  // The mean colour of a rectangle.
  Rgb mean(int x0, int y0, int x1, int y1) const {
    // The right and bottom edges are exclusive, and the division drops fractions. An empty
    // rectangle gives black rather than a division by zero.
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x, ++n) {
        const Rgb p = at(x, y);
        r += p.r, g += p.g, b += p.b;
      }
    }
    return n == 0 ? Rgb{} : Rgb{static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
  }
  // How many distinct colours the rectangle holds (a plain fill has one).
  size_t colours(int x0, int y0, int x1, int y1) const {
    std::vector<int> seen;
    // Looks at every second pixel in both directions, so the result is a lower bound: a colour
    // that falls between the samples is not counted.
    for (int y = y0; y < y1; y += 2) {
      for (int x = x0; x < x1; x += 2) {
        const Rgb p = at(x, y);
        const int key = (p.r << 16) | (p.g << 8) | p.b;
        if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
      }
    }
    return seen.size();
  }
  void save(const std::string& name) const {
    const auto folder = std::filesystem::path(TL_BINARY_DIR) / "form-ui-screens";
    std::filesystem::create_directories(folder);
    // The picture goes to convert by way of a raw temporary file, which is removed afterwards. The
    // extension of the given name selects the format that is written.
    const std::string raw = TempFile();
    RunProcess({"convert", "-size", std::to_string(width_) + "x" + std::to_string(height_), "-depth", "8",
                "rgb:" + raw, (folder / name).string()});
    std::filesystem::remove(raw);
  }

 private:
  std::string TempFile() const {
    // The process id keeps test processes that run side by side from writing to the same file.
    const auto path = std::filesystem::temp_directory_path() / ("tolvane-shot-" + std::to_string(getpid()) + ".rgb");
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(rgb_.data(), 1, rgb_.size(), f);
    std::fclose(f);
    return path.string();
  }

  int width_, height_;
  std::string rgb_;
};

class Screens : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    home_ = std::make_unique<TempDir>();
    UsePrivateHome(*home_);
    // The display has to hold the largest window of these tests, 2560 x 1440 pixels for scale 2,
    // since a shot reads what is on the root window.
    xvfb_ = std::make_unique<PrivateXvfb>(2600, 1500);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() {
    SDL_Quit();
    xvfb_.reset();
    home_.reset();
  }

  // The main window at the top left, width x height pixels for scale x (width, height) units.
  void Start(int width, int height, float scale) {
    scale_ = scale;
    main_ = std::make_unique<MetalHost>(MetalHost::Options{"TolvaneX", width, height, true, true});
    SDL_SetWindowPosition(main_->window(), 0, 0);
    auto fonts = tl::skia::FontManager::create(AssetsFolder() / "fonts" / "fonts.conf");
    tl::skia::SharedFmxHostCallbacks callbacks;
    // The clock stands at zero, so whatever the renderer times by it looks the same in each frame,
    // and two shots can agree.
    callbacks.clock = [] { return uint64_t{0}; };
    // Both clipboard callbacks report failure, which keeps these tests away from a real clipboard.
    callbacks.read_clipboard = [](std::wstring*) { return false; };
    callbacks.write_clipboard = [](const std::wstring&) { return false; };
    renderer_ = std::make_unique<tl::skia::SharedFmxRenderer>(
        main_->backend(), AssetsFolder(), fonts->matchFamilyStyle("Helvetica Neue", false), fonts, callbacks);
    ui_ = std::make_unique<tl::SharedFmxUi>(*renderer_, main_->window(), AssetPath(fn::kMainFormFile),
                                            AssetPath(fn::kUrlFormFile));
    // Windows are measured in pixels and forms in units: 2560 x 1440 pixels at scale 2 are laid
    // out as 1280 x 720 units.
    ui_->layout(width / scale, height / scale, scale);
  }
  void TearDown() override {
    // Users go before what they use: the interface holds the renderer and the windows, the form
    // windows were made from the main one, and the renderer draws through the main window's
    // backend.
    ui_.reset();
    forms_.clear();
    renderer_.reset();
    main_.reset();
  }

  // A form window of the main window's family at the top left, bound to its panel.
  MetalHost& FormWindow(SharedUiPanel panel, const char* title) {
    // The window's size comes from the form, so the form is loaded here if nothing has used it
    // yet.
    ui::fmx::Scene* scene = ui_->loadedScene(panel);
    const int width = static_cast<int>(std::lround(scene->client_width * scale_));
    const int height = static_cast<int>(std::lround(scene->client_height * scale_));
    forms_.push_back(std::make_unique<MetalHost>(MetalHost::Options{title, width, height, false, false, true}, *main_));
    SDL_SetWindowPosition(forms_.back()->window(), 0, 0);
    ui_->bindFormWindow(panel, forms_.back()->window());
    return *forms_.back();
  }

  // The message box over a window's layers, when it belongs to that window.
  void DrawMessage(SDL_Window* window) {
    // Both the main and the form drawing call this, and the box belongs to one window at a time;
    // without the check it would appear in the wrong one as well.
    if (!ui_->messageVisible() || ui_->windowForPanel(SharedUiPanel::GenericMessage) != window) return;
    // Offsets are in units and become pixels here. The box's own shrink factor multiplies the
    // window's scale.
    renderer_->render(*ui_->messageScene(), ui_->messageOffsetX() * scale_, ui_->messageOffsetY() * scale_,
                      scale_ * ui_->messageScale());
  }

  void DrawMain() {
    const auto video = [](tl::skia::GpuBackend& backend, int width, int height) {
      PaintVideoStandIn(backend.target(), width, height);
    };
    const auto overlay = [this](tl::skia::GpuBackend&, int, int) {
      // The interface hands over its layers with their shifts in units, so the order and choice of
      // layers are the interface's and not this test's.
      ui_->forEachMainLayer([this](ui::fmx::Scene& scene, float dx, float dy) {
        renderer_->render(scene, dx * scale_, dy * scale_, scale_);
      });
      DrawMessage(main_->window());
    };
    // An ASSERT in a helper leaves the helper, not the test; the calling test goes on and its
    // later checks run too.
    ASSERT_TRUE(main_->drawFrame(video, kMainClear, overlay));
    main_->waitForIdle();
  }

  void DrawForm(MetalHost& host, SharedUiPanel panel) {
    const auto form = [&](tl::skia::GpuBackend&, int, int) { renderer_->render(*ui_->formScene(panel), 0, 0, scale_); };
    const auto overlay = [&](tl::skia::GpuBackend&, int, int) { DrawMessage(host.window()); };
    // Form windows lie at (0, 0) over the main window, and the shot reads the screen, so the form
    // has to be on top.
    SDL_RaiseWindow(host.window());
    ASSERT_TRUE(host.drawFrame(form, kFormClear, overlay));
    host.waitForIdle();
  }

  // The screen once the window system has shown the last frame: two looks in a row that
  // agree.
  Shot Take(SDL_Window* window, int width, int height) {
    tl::sdlcompat::SyncWindow(window);
    Shot shot(width, height);
    EXPECT_TRUE(WaitUntil([&] {
      Shot next(width, height);
      // An incomplete capture never counts as settled, even when two failed ones are equal.
      const bool settled = next.complete() && next.same(shot);
      // Each look is compared with the one just before it, so a late change merely costs further
      // rounds until the time limit.
      shot = std::move(next);
      return settled;
    }));
    return shot;
  }

  void ExpectBarsOverTheVideo(const Shot& shot, int width, int height, const std::string& name) {
    ASSERT_TRUE(shot.complete());
    shot.save(name);
    const int s = static_cast<int>(scale_);
    // The sampled strips avoid the window's sides. At 1280 x 720 and scale 1 they span x 320 to
    // 960, with y 690 to 710 for the bottom bar, 4 to 22 for the top bar and 240 to 260 for the
    // video.
    const Rgb bottomBar = shot.mean(width / 4, height - 30 * s, width * 3 / 4, height - 10 * s);
    const Rgb topBar = shot.mean(width / 4, 4 * s, width * 3 / 4, 22 * s);
    const Rgb video = shot.mean(width / 4, height / 3, width * 3 / 4, height / 3 + 20 * s);
    EXPECT_GT(bottomBar.distance(video), 40) << name << ": the bottom bar is drawn over the video";
    EXPECT_GT(topBar.distance(video), 40) << name << ": the top bar is drawn over the video";
    EXPECT_GT(shot.colours(0, height - 60 * s, width, height), 20u) << name << ": the bar has its controls";
  }

  static std::unique_ptr<PrivateXvfb> xvfb_;
  static std::unique_ptr<TempDir> home_;
  float scale_ = 1;
  std::unique_ptr<MetalHost> main_;
  std::unique_ptr<tl::skia::SharedFmxRenderer> renderer_;
  std::unique_ptr<tl::SharedFmxUi> ui_;
  std::vector<std::unique_ptr<MetalHost>> forms_;
};

std::unique_ptr<PrivateXvfb> Screens::xvfb_;
std::unique_ptr<TempDir> Screens::home_;

TEST_F(Screens, TheMainWindowWithItsBarsAt1280By720) {
  Start(1280, 720, 1);
  ui_->setStatusText(L"Pauza");
  DrawMain();
  ExpectBarsOverTheVideo(Take(main_->window(), 1280, 720), 1280, 720, "main-1280x720@1x.png");
}

TEST_F(Screens, TheMainWindowWithItsBarsAtScaleTwo) {
  Start(2560, 1440, 2);
  ui_->setStatusText(L"Pauza");
  DrawMain();
  const Shot shot = Take(main_->window(), 2560, 1440);
  ExpectBarsOverTheVideo(shot, 2560, 1440, "main-1280x720@2x.png");
  // Laid out in units and drawn twice as large: the blue play button sits at twice its place.
  float l = 0, t = 0, r = 0, b = 0;
  ASSERT_TRUE(ui::fmx::get_node_bounds(ui_->bottomMenuScene(), main_form::kBtPlay, &l, &t, &r, &b));
  // The centre in units is (l + r) / 2, and at scale 2 it is doubled, which leaves l + r as the
  // pixel position.
  const int x = static_cast<int>(l + r), y = static_cast<int>(t + b);
  const Rgb play = shot.mean(x - 12, y + 14, x + 12, y + 20);
  EXPECT_GT(play.b, play.r + 60) << "the play button's blue";
}

TEST_F(Screens, AConfirmationInTheSettingsWindowAsksTakOrNie) {
  Start(1280, 720, 1);
  MetalHost& settings = FormWindow(SharedUiPanel::SettingsForm, "Tolvane - Ustawienia");
  // The settings form is shown before the message, because the box takes its window from the forms
  // that are open at that moment.
  ui_->setSettingsVisible(true);
  ui_->showMessage(L"Zmienić język usług napisów?", true);
  ASSERT_EQ(ui_->messageWindow(), settings.window());
  DrawForm(settings, SharedUiPanel::SettingsForm);
  const Shot shot = Take(settings.window(), 640, 480);
  ASSERT_TRUE(shot.complete());
  shot.save("settings-confirm-tak-nie.png");
  std::wstring accept, cancel;
  ui::fmx::get_node_text(ui_->messageScene(), message_form::kConfirmAccept, &accept);
  ui::fmx::get_node_text(ui_->messageScene(), message_form::kConfirmCancel, &cancel);
  EXPECT_EQ(accept, L"Tak");
  EXPECT_EQ(cancel, L"Nie");
  // The box covers the middle of the form, which has a picture of its own around it.
  EXPECT_GT(shot.colours(40, 110, 600, 370), 10u);
  // The box of 560 x 260 is centred in 640 x 480, so it spans (40, 110) to (600, 370). This sample
  // lies inside it, the next one in the corner outside.
  const Rgb box = shot.mean(300, 150, 340, 160);
  const Rgb edge = shot.mean(2, 2, 30, 30);
  EXPECT_GT(box.distance(edge), 10);
}

TEST_F(Screens, APlainMessageInTheMainWindowSaysOk) {
  Start(1280, 720, 1);
  ui_->showMessage(L"Nie można otworzyć pliku.", false);
  ASSERT_EQ(ui_->windowForPanel(SharedUiPanel::GenericMessage), main_->window());
  DrawMain();
  const Shot shot = Take(main_->window(), 1280, 720);
  ASSERT_TRUE(shot.complete());
  shot.save("main-message-ok.png");
  // With a box of 560 x 260 the offsets are (1280 - 560) / 2 = 360 and (720 - 260) / 2 = 230. At
  // scale 1 they are pixels too.
  const int x0 = static_cast<int>(ui_->messageOffsetX()), y0 = static_cast<int>(ui_->messageOffsetY());
  EXPECT_EQ(x0, 360);
  EXPECT_EQ(y0, 230);
  // The box replaces the video under it with a panel of its own.
  const Rgb inside = shot.mean(x0 + 20, y0 + 20, x0 + 60, y0 + 30);
  // The same rows, 20 to 60 pixels to the left of the box, so that height in the picture plays no
  // part in the difference.
  const Rgb outside = shot.mean(x0 - 60, y0 + 20, x0 - 20, y0 + 30);
  EXPECT_GT(inside.distance(outside), 20);
}

TEST_F(Screens, TheUrlDialogWithItsHistory) {
  Start(1280, 720, 1);
  MetalHost& url = FormWindow(SharedUiPanel::OpenUrlDialog, "Tolvane - Otwórz URL");
  ui_->setDialogVisible(true);
  ui_->refreshUrlHistory({L"https://127.0.0.1/radio/stacja.m3u", L"http://127.0.0.1:8080/film.mkv",
                          L"rtsp://127.0.0.1/kamera"});
  ui_->setUrlText(L"https://127.0.0.1/radio/stacja.m3u");
  ui_->setUrlStatus(L"", false);
  // Start laid the forms out before the dialog was shown and filled, so they are laid out again
  // before the drawing.
  ui_->layout(1280, 720, 1);
  DrawForm(url, SharedUiPanel::OpenUrlDialog);
  const Shot shot = Take(url.window(), 600, 268);
  ASSERT_TRUE(shot.complete());
  shot.save("url-dialog-history.png");
  float l = 0, t = 0, r = 0, b = 0;
  // The window is at (0, 0) and the scale is 1, so the node's bounds can be used directly as
  // pixels of the shot.
  ASSERT_TRUE(ui::fmx::get_node_bounds(ui_->urlScene(), url_form::kUrlHistory, &l, &t, &r, &b));
  EXPECT_GT(shot.colours(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b)), 4u)
      << "the history rows are written";
}

TEST_F(Screens, XdotoolsClickOnPlayReachesTheBottomBar) {
  Start(1280, 720, 1);
  DrawMain();
  tl::sdlcompat::SyncWindow(main_->window());
  float l = 0, t = 0, r = 0, b = 0;
  ASSERT_TRUE(ui::fmx::get_node_bounds(ui_->bottomMenuScene(), main_form::kBtPlay, &l, &t, &r, &b));
  // xdotool moves the pointer in screen coordinates. They equal layout units here because the
  // window is at (0, 0) and the scale is 1.
  const auto clicked = RunProcess({"xdotool", "mousemove", std::to_string(static_cast<int>((l + r) / 2)),
                                   std::to_string(static_cast<int>((t + b) / 2)), "click", "1"},
                                  true);
  ASSERT_EQ(clicked.exit_code, 0) << clicked.output;
  std::vector<std::string> seen;
  const auto deadline = std::chrono::steady_clock::now() + kHangBound;
  while (std::chrono::steady_clock::now() < deadline) {
    SDL_Event event;
    // Everything the X server sent goes to the interface, pointer motion and window events
    // included, so an action caused by any of those would show up in the list too.
    while (SDL_PollEvent(&event)) {
      for (const tl::SharedUiAction& action : ui_->dispatch(event, 0, 0)) {
        seen.push_back(std::to_string(static_cast<int>(action.panel)) + " " + action.action.name);
      }
    }
    // Checked after the queue is drained, so actions from one batch are collected together.
    // Without a click the loop ends at the time limit and the comparison below fails.
    if (!seen.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_THAT(seen, ::testing::ElementsAre("3 BtPlay"));
  EXPECT_FALSE(ui_->hasPointerCapture()) << "the release ended the press";
}

}  // namespace
}  // namespace test
