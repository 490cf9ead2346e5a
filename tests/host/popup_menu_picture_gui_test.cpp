// The player's context menu with a submenu open, drawn by the real scene renderer into real
// popup windows on a private X server, photographed there, and drawn again only when it changed.
#include <SDL.h>
#include <cairo.h>

#include <functional>
#include <memory>
#include <gtest/gtest.h>

#include "core/popup_menu_controller.h"
#include "host/display_scale.h"
#include "host/metal_popup_surface.h"
#include "host/sdl_popup_windows.h"
#include "platform/sdl_compat_popup.h"
#include "render/font_manager.h"
#include "render/shared_fmx_renderer.h"
#include "tests/assets/asset_scenes.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"
#include "tests/support/wait.h"

namespace tl {
namespace {

uint32_t Pixel(cairo_surface_t* picture, int x, int y) {
  const unsigned char* row = cairo_image_surface_get_data(picture) + y * cairo_image_surface_get_stride(picture);
  return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
}

// The main window, the renderer and the player's context menu over one private X server.
class PopupMenuPicture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    xvfb_ = std::make_unique<test::PrivateXvfb>(1024, 600);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("TOLVANE_DISPLAY_SCALE");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  static void TearDownTestSuite() {
    SDL_Quit();
    xvfb_.reset();
  }

  void SetUp() override {
    tl::platform::MetalHost::Options options;
    options.title = "TolvaneX";
    options.width = 800;
    options.height = 450;
    options.borderless = true;
    main = std::make_unique<tl::platform::MetalHost>(options);
    SDL_SetWindowPosition(main->window(), 40, 40);
    auto fonts = tl::skia::FontManager::create(test::AssetsFolder() / "fonts" / "fonts.conf");
    tl::skia::SharedFmxHostCallbacks callbacks;
    callbacks.clock = [] { return uint64_t{0}; };
    callbacks.read_clipboard = [](std::wstring*) { return false; };
    callbacks.write_clipboard = [](const std::wstring&) { return false; };
    renderer = std::make_unique<tl::skia::SharedFmxRenderer>(
        main->backend(), test::AssetsFolder(), fonts->matchFamilyStyle("Helvetica Neue", false), fonts,
        std::move(callbacks));
    scene = test::LoadAssetScene(*renderer, test::kMainForm, "PanelTopMenu");
    ASSERT_TRUE(ui::fmx::find_popup_menu(scene.get(), "PopupMenu", &menu));
    controller = std::make_unique<player_core::PopupMenuController>(*renderer);
    popups = std::make_unique<SdlPopupWindows>(*controller);
    popups->Configure(
        sdlcompat::kWindowMetal,
        [this](SDL_Window* window) { return std::make_unique<MetalPopupSurface>(window, *main, *renderer); },
        sdlcompat::kWindowNotFocusable);
  }
  void TearDown() override {
    if (popups) popups->Close();
    popups.reset();
    controller.reset();
    scene.reset();
    renderer.reset();
    main.reset();
  }

  // Hovers the row of that name, opening its submenu.
  void Hover(const char* name) {
    float x = 0, y = 0;
    ASSERT_TRUE(controller->ItemCenter(name, &x, &y)) << name;
    controller->Move(x, y);
    popups->Sync();
  }

  static std::unique_ptr<test::PrivateXvfb> xvfb_;
  std::unique_ptr<tl::platform::MetalHost> main;
  std::unique_ptr<tl::skia::SharedFmxRenderer> renderer;
  test::SceneHandle scene{nullptr, &ui::fmx::destroy_scene};
  ui::fmx::PopupMenu menu;
  std::unique_ptr<player_core::PopupMenuController> controller;
  std::unique_ptr<SdlPopupWindows> popups;
};

std::unique_ptr<test::PrivateXvfb> PopupMenuPicture::xvfb_;

TEST_F(PopupMenuPicture, TheOpenContextMenuIsDrawnInItsWindows) {
  popups->Open(main->window(), menu, 60, 30, false);
  Hover("MScreenMode");
  ASSERT_EQ(popups->entries().size(), 2u);

  const std::filesystem::path folder = std::filesystem::path(TL_BINARY_DIR) / "form-pictures";
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "popup-menu-open.png";
  const auto& first = controller->layers()[0];
  const auto& second = controller->layers()[1];
  // The windows draw what they are given once the window system shows them, which a busy
  // machine may take a while to do: frames are drawn and the screen read until it shows the
  // menus drawn, or a hang.
  struct Seen {
    uint32_t firstPadding = 0, secondPadding = 0, owner = 0;
    int light = 0;  // light pixels inside the first menu: its rows' text
  } seen;
  const auto drawn = [&] {
    // The window system's exposures reach the menu's surfaces, as in the frame loop.
    SDL_Event event;
    while (SDL_PollEvent(&event)) popups->Event(event, nullptr);
    main->drawFrame([](tl::skia::GpuBackend&, int, int) {}, 0xFF101820, {});
    for (size_t i = 0; i < popups->entries().size(); ++i) {
      const auto& entry = popups->entries()[i];
      EXPECT_TRUE(entry.surface->Render(*controller->layers()[i].scene,
                                        DisplayScale::ForWindow(entry.window.get()).pixelScale));
    }
    main->waitForIdle();
    if (test::RunProcess({"import", "-window", "root", file.string()}).exit_code != 0) return false;
    cairo_surface_t* picture = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(picture);
      return false;
    }
    seen.firstPadding = Pixel(picture, static_cast<int>(first.x) + 3, static_cast<int>(first.y + first.height) - 2);
    seen.secondPadding =
        Pixel(picture, static_cast<int>(second.x + second.width) - 3, static_cast<int>(second.y + second.height) - 2);
    seen.owner = Pixel(picture, 40 + 790, 40 + 440);
    seen.light = 0;
    for (int py = static_cast<int>(first.y); py < static_cast<int>(first.y + first.height); ++py) {
      for (int px = static_cast<int>(first.x); px < static_cast<int>(first.x + first.width); ++px) {
        if ((Pixel(picture, px, py) & 0xFF) > 0xC0) ++seen.light;
      }
    }
    cairo_surface_destroy(picture);
    return seen.firstPadding == 0x262626u && seen.secondPadding == 0x262626u && seen.owner == 0x101820u &&
           seen.light > 200;
  };
  test::WaitUntil(drawn);
  // The padding below the last row is the menu's background; the owner shows its own.
  EXPECT_EQ(seen.firstPadding, 0x262626u);
  EXPECT_EQ(seen.secondPadding, 0x262626u);
  EXPECT_EQ(seen.owner, 0x101820u);
  // Text was drawn on the rows.
  EXPECT_GT(seen.light, 200);
}

// An open menu level is drawn again only when it may look different: a hover that lights
// another row (the level is built anew), its window's pixels lost, another scale. A level
// that stands still is not drawn at every pass.
TEST_F(PopupMenuPicture, AnOpenLevelIsDrawnAgainOnlyWhenItMayLookDifferent) {
  popups->Open(main->window(), menu, 60, 30, false);
  ASSERT_EQ(popups->entries().size(), 1u);
  auto& surface = static_cast<MetalPopupSurface&>(*popups->entries()[0].surface);
  float scale = 1;
  const auto render = [&] { return surface.Render(*controller->layers()[0].scene, scale); };
  ASSERT_TRUE(render());
  ASSERT_EQ(surface.framesDrawn(), 1u) << "the first frame of a new level";
  const struct {
    const char* what;
    std::function<void()> change;
    bool draws;
  } cases[] = {
      {"nothing", [] {}, false},
      {"a hover that lights a row", [&] { Hover("MPlayList"); }, true},
      {"the pointer still on that row", [&] { Hover("MPlayList"); }, false},
      {"a hover on another row", [&] { Hover("MScreenMode"); }, true},
      {"the window's pixels lost", [&] { surface.Invalidate(); }, true},
      {"another scale", [&] { scale = 2; }, true},
  };
  for (const auto& c : cases) {
    const uint64_t before = surface.framesDrawn();
    c.change();
    EXPECT_TRUE(render()) << c.what << ": the window shows the level";
    EXPECT_EQ(surface.framesDrawn(), before + (c.draws ? 1 : 0)) << c.what;
    EXPECT_TRUE(render());
    EXPECT_EQ(surface.framesDrawn(), before + (c.draws ? 1 : 0)) << c.what << ": drawn again with nothing new";
  }
}

}  // namespace
}  // namespace tl
