// The window host on a private X server, where SDL's software renderer presents through
// the window system: what reaches the screen is read back from the X server.
#include <SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/sdl_compat.h"
#include "platform/sdl_compat_x11.h"
#include "playback/window/metal_host.h"
#include "render/gpu_backend.h"
#include "tests/support/wait.h"
#include "tests/support/x11_sdl_video.h"

// Last: it brings Xlib's macros (None, Bool, Status), which nothing above should see.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using tl::platform::MetalHost;
using tl::skia::GpuBackend;

const auto* const kVideo = ::testing::AddGlobalTestEnvironment(new test::X11SdlVideo);

// 0x00RRGGBB of a pixel of the window as the X server shows it.
uint32_t OnScreen(const MetalHost& host, int x, int y) {
  Display* display = tl::sdlcompat::X11DisplayOf(host.window());
  XSync(display, False);
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return 0xDEADBEEF;
  const auto pixel = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
  XDestroyImage(image);
  return pixel;
}

MetalHost::DrawFunction Fill(double r, double g, double b, bool fail = false) {
  return [=](GpuBackend& backend, int w, int h) {
    cairo_t* cr = backend.target();
    cairo_set_source_rgb(cr, r, g, b);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    if (fail) throw std::runtime_error("draw failed");
  };
}

TEST(MetalHostX11, FramesReachTheScreenAndAFailedOneNever) {
  MetalHost::Options options;
  options.title = "x11";
  options.width = 64;
  options.height = 48;
  options.borderless = true;
  MetalHost host(options);
  SDL_SetWindowPosition(host.window(), 0, 0);
  SDL_ShowWindow(host.window());
  // Frames reach the screen once the server shows the window.
  Display* display = tl::sdlcompat::X11DisplayOf(host.window());
  const auto id = static_cast<::Window>(tl::sdlcompat::X11WindowId(host.window()));
  ASSERT_TRUE(test::WaitUntil([&] {
    SDL_PumpEvents();
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, id, &attributes) != 0 && attributes.map_state == IsViewable;
  }));

  ASSERT_TRUE(host.drawFrame(Fill(1, 0, 0), 0xFF000000, nullptr));
  EXPECT_EQ(OnScreen(host, 32, 24), 0xFF0000u);
  std::string error;
  try {
    host.drawFrame(Fill(0, 0, 1, true), 0xFF000000, nullptr);
  } catch (const std::runtime_error& e) {
    error = e.what();
  }
  EXPECT_EQ(error, "draw failed");
  EXPECT_EQ(OnScreen(host, 32, 24), 0xFF0000u) << "the failed frame was not shown";
  ASSERT_TRUE(host.drawFrame(Fill(0, 1, 0), 0xFF000000, nullptr));
  EXPECT_EQ(OnScreen(host, 32, 24), 0x00FF00u);

  // A larger window gets frames of its new size, once the server has resized it.
  SDL_SetWindowSize(host.window(), 96, 64);
  int width = 0, height = 0;
  test::WaitUntil(
      [&] {
        SDL_PumpEvents();
        SDL_GetWindowSizeInPixels(host.window(), &width, &height);
        return width == 96 && height == 64;
      },
      test::kHangBound, std::chrono::milliseconds(2));
  ASSERT_EQ(width, 96);
  ASSERT_EQ(height, 64);
  ASSERT_TRUE(host.drawFrame(Fill(0, 0, 1), 0xFF000000, nullptr));
  EXPECT_EQ(OnScreen(host, 90, 60), 0x0000FFu);
}

}  // namespace
