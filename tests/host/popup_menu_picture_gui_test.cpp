// The player's context menu with a submenu open, drawn by the real scene renderer into real
// popup windows on a private X server, and photographed there.
#include <SDL.h>
#include <cairo.h>

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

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

namespace tl {
namespace {

uint32_t Pixel(cairo_surface_t* picture, int x, int y) {
  const unsigned char* row = cairo_image_surface_get_data(picture) + y * cairo_image_surface_get_stride(picture);
  return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
}

TEST(PopupMenuPicture, TheOpenContextMenuIsDrawnInItsWindows) {
  test::PrivateXvfb xvfb(1024, 600);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  {
    tl::platform::MetalHost::Options options;
    options.title = "TolvaneX";
    options.width = 800;
    options.height = 450;
    options.borderless = true;
    tl::platform::MetalHost main(options);
    SDL_SetWindowPosition(main.window(), 40, 40);
    auto fonts = tl::skia::FontManager::create(test::AssetsFolder() / "fonts" / "fonts.conf");
    tl::skia::SharedFmxHostCallbacks callbacks;
    callbacks.clock = [] { return uint64_t{0}; };
    callbacks.read_clipboard = [](std::wstring*) { return false; };
    callbacks.write_clipboard = [](const std::wstring&) { return false; };
    tl::skia::SharedFmxRenderer renderer(main.backend(), test::AssetsFolder(),
                                         fonts->matchFamilyStyle("Helvetica Neue", false), fonts,
                                         std::move(callbacks));
    auto scene = test::LoadAssetScene(renderer, test::kMainForm, "PanelTopMenu");
    ui::fmx::PopupMenu menu;
    ASSERT_TRUE(ui::fmx::find_popup_menu(scene.get(), "PopupMenu", &menu));

    player_core::PopupMenuController controller(renderer);
    SdlPopupWindows popups(controller);
    popups.Configure(
        sdlcompat::kWindowMetal,
        [&](SDL_Window* window) { return std::make_unique<MetalPopupSurface>(window, main, renderer); },
        sdlcompat::kWindowNotFocusable);
    popups.Open(main.window(), menu, 60, 30, false);
    float x = 0, y = 0;
    ASSERT_TRUE(controller.ItemCenter("MScreenMode", &x, &y));
    controller.Move(x, y);
    popups.Sync();
    ASSERT_EQ(popups.entries().size(), 2u);

    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < end) {
      SDL_PumpEvents();
      main.drawFrame([](tl::skia::GpuBackend&, int, int) {}, 0xFF101820, {});
      for (size_t i = 0; i < popups.entries().size(); ++i) {
        const auto& entry = popups.entries()[i];
        EXPECT_TRUE(entry.surface->Render(*controller.layers()[i].scene,
                                          DisplayScale::ForWindow(entry.window.get()).pixelScale));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    main.waitForIdle();

    const std::filesystem::path folder = std::filesystem::path(TL_BINARY_DIR) / "form-pictures";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "popup-menu-open.png";
    ASSERT_EQ(test::RunProcess({"import", "-window", "root", file.string()}).exit_code, 0);
    cairo_surface_t* picture = cairo_image_surface_create_from_png(file.c_str());
    ASSERT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS);

    const auto& first = controller.layers()[0];
    const auto& second = controller.layers()[1];
    // The padding below the last row is the menu's background; the owner shows its own.
    EXPECT_EQ(Pixel(picture, static_cast<int>(first.x) + 3, static_cast<int>(first.y + first.height) - 2), 0x262626u);
    EXPECT_EQ(Pixel(picture, static_cast<int>(second.x + second.width) - 3,
                    static_cast<int>(second.y + second.height) - 2),
              0x262626u);
    EXPECT_EQ(Pixel(picture, 40 + 790, 40 + 440), 0x101820u);
    // Text was drawn on the rows: light pixels inside the first menu.
    int light = 0;
    for (int py = static_cast<int>(first.y); py < static_cast<int>(first.y + first.height); ++py) {
      for (int px = static_cast<int>(first.x); px < static_cast<int>(first.x + first.width); ++px) {
        if ((Pixel(picture, px, py) & 0xFF) > 0xC0) ++light;
      }
    }
    EXPECT_GT(light, 200);
    cairo_surface_destroy(picture);
    popups.Close();
  }
  SDL_Quit();
}

}  // namespace
}  // namespace tl
