// The window host on SDL's dummy video driver (tests/platform/sdl_dummy_video.cpp): no X
// server, a software renderer whose presented frames land in the window's surface, where
// these tests read them.
#include "playback/window/metal_host.h"

#include <SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "playback/window/metal_host_testing.h"
#include "render/gpu_backend.h"

namespace {

using tl::platform::MetalHost;
using tl::platform::MetalHostInspector;
using tl::skia::GpuBackend;

// These texts are compared with the whole exception message, so a change of wording in the host
// has to be repeated here.
constexpr char kWrongThread[] = "Operacje MetalHost muszą działać na wątku tworzącym okno";
constexpr char kFrameOpen[] = "Współdzielony backend Metal ma już rozpoczętą klatkę";

// The default size of 64 by 48 matters to the pixel checks below, whose coordinates are chosen to
// fit it.
MetalHost::Options Window(int w = 64, int h = 48, bool edr = false) {
  MetalHost::Options o;
  o.title = "test";
  o.width = w;
  o.height = h;
  o.borderless = true;
  o.edr = edr;
  return o;
}

// 0xAARRGGBB of a presented pixel, read from the window's surface.
uint32_t Presented(const MetalHost& host, int x, int y) {
  // The surface is fetched anew on each call, because SDL invalidates a window's surface when the
  // window is resized.
  SDL_Surface* surface = SDL_GetWindowSurface(host.window());
  uint32_t pixel = 0;
  // Rows are `pitch` bytes apart, which can be more than four times the width. The offset takes
  // four bytes per pixel, so this works for 32-bit surfaces.
  std::memcpy(&pixel, static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + 4 * x, 4);
  uint8_t r, g, b, a;
  SDL_GetRGBA(pixel, surface->format, &r, &g, &b, &a);
  // Alpha is set to 0xFF whatever the surface holds, so expected values can be written as opaque
  // colours.
  return (0xFFu << 24) | (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

void Fill(GpuBackend& backend, double x, double y, double w, double h, double r, double g,
          double b, double a = 1.0) {
  cairo_t* cr = backend.target();
  cairo_set_source_rgba(cr, r, g, b, a);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// A red square in the video layer, a half-transparent white bar in the interface layer.
const MetalHost::DrawFunction kSquare = [](GpuBackend& b, int, int) { Fill(b, 8, 8, 16, 16, 1, 0, 0); };
// The bar covers rows 16 to 23 over the full width, the square columns and rows 8 to 23. So (12,
// 10) lies in the square alone, (12, 20) in both, (40, 20) in the bar alone and (40, 40) in
// neither.
const MetalHost::DrawFunction kBar = [](GpuBackend& b, int w, int) { Fill(b, 0, 16, w, 8, 1, 1, 1, 0.5); };

// Gives the message of a thrown standard exception, or an empty string when nothing was thrown.
// Catching it here also lets a test carry on after the failure.
std::string Error(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

TEST(MetalHost, BothLayersArePresentedTogetherOverTheClearColour) {
  for (bool edr : {false, true}) {
    MetalHost host(Window(64, 48, edr));
    ASSERT_TRUE(host.drawFrame(kSquare, 0xFF000080, kBar));
    EXPECT_EQ(Presented(host, 40, 40), 0xFF000080u) << "clear colour, edr " << edr;
    EXPECT_EQ(Presented(host, 12, 10), 0xFFFF0000u) << "video layer, edr " << edr;
    // Half-transparent white over red keeps red at 255 and lifts green from 0 to about 128.
    const uint32_t barOverSquare = Presented(host, 12, 20);
    EXPECT_NEAR((barOverSquare >> 16) & 0xFF, 255, 1) << "interface over video, edr " << edr;
    EXPECT_NEAR((barOverSquare >> 8) & 0xFF, 128, 2) << "interface over video, edr " << edr;
    // Over the clear colour, blue goes from 0x80 halfway to 0xFF: (128 + 255) / 2 is about 192, or
    // 0xC0.
    const uint32_t barOverClear = Presented(host, 40, 20);
    EXPECT_NEAR(barOverClear & 0xFF, 0xC0, 2) << "edr " << edr;
    EXPECT_EQ(host.backend().stats().framesSubmitted, 1u) << "one pass over the frame memory, edr " << edr;
  }
}

TEST(MetalHost, AFrameWithoutAnInterfaceShowsNoneOfTheLastOne) {
  for (bool edr : {false, true}) {
    MetalHost host(Window(64, 48, edr));
    ASSERT_TRUE(host.drawFrame(kSquare, 0xFF000000, kBar));
    // With no interface function, the pixel under the old bar must return to black; a layer kept
    // from the first frame would leave it grey.
    ASSERT_TRUE(host.drawFrame(kSquare, 0xFF000000, nullptr));
    EXPECT_EQ(Presented(host, 40, 20), 0xFF000000u) << "the old interface is not shown, edr " << edr;
  }
}

TEST(MetalHost, HiddenWindowsDrawNothingAndLeaveTheBackendAlone) {
  MetalHost::Options hidden = Window();
  hidden.hidden = true;
  MetalHost host(hidden);
  bool called = false;
  const auto draw = [&](GpuBackend&, int, int) { called = true; };
  EXPECT_FALSE(host.drawFrame(draw, 0, nullptr));
  SDL_ShowWindow(host.window());
  EXPECT_TRUE(host.drawFrame(draw, 0, nullptr));
  SDL_HideWindow(host.window());
  // The visible frame set the flag, so it is reset to show that the last call does not reach the
  // draw function.
  called = false;
  EXPECT_FALSE(host.drawFrame(draw, 0, nullptr));
  EXPECT_FALSE(called);
  // Of the three calls, the one on the shown window is the one that reaches the counters.
  EXPECT_EQ(host.backend().stats(), (tl::skia::GpuBackendStats{1, 1, 0}));
}

TEST(MetalHost, FramesFollowTheWindowSize) {
  MetalHost host(Window(64, 48));
  int seenW = 0, seenH = 0;
  const auto draw = [&](GpuBackend&, int w, int h) { seenW = w, seenH = h; };
  ASSERT_TRUE(host.drawFrame(draw, 0, nullptr));
  EXPECT_EQ(seenW, 64);
  EXPECT_EQ(seenH, 48);
  // No SDL events are pumped between the resize and the next frame, so the host has to pick up the
  // new size while drawing.
  SDL_SetWindowSize(host.window(), 100, 30);
  ASSERT_TRUE(host.drawFrame(draw, 0, nullptr));
  EXPECT_EQ(seenW, 100);
  EXPECT_EQ(seenH, 30);
}

TEST(MetalHost, AWindowTooLargeToDrawIsSkippedUntilItIsSmallerAgain) {
  MetalHost host(Window(64, 48));
  bool called = false;
  const auto draw = [&](GpuBackend&, int, int) { called = true; };
  // Cairo makes no image wider or taller than 32767 pixels.
  const std::pair<int, int> sizes[] = {{40000, 20}, {20, 40000}, {32768, 32768}};
  for (const auto& [w, h] : sizes) {
    SDL_SetWindowSize(host.window(), w, h);
    EXPECT_FALSE(host.drawFrame(draw, 0, nullptr)) << w << " x " << h;
    EXPECT_FALSE(called) << w << " x " << h;
  }
  SDL_SetWindowSize(host.window(), 100, 30);
  EXPECT_TRUE(host.drawFrame(draw, 0, nullptr));
  EXPECT_TRUE(called);
}

TEST(MetalHost, AFailedDrawSettlesTheBackendAndPresentsNothing) {
  MetalHost host(Window());
  ASSERT_TRUE(host.drawFrame(kSquare, 0xFF00FF00, nullptr));
  // The function paints the whole window blue before it throws, so a frame presented by mistake
  // would replace the green left by the first one.
  const auto throwing = [](GpuBackend& b, int, int) {
    Fill(b, 0, 0, 64, 48, 0, 0, 1);
    throw std::runtime_error("draw failed");
  };
  EXPECT_EQ(Error([&] { host.drawFrame(throwing, 0xFF000000, nullptr); }), "draw failed");
  EXPECT_EQ(Presented(host, 40, 40), 0xFF00FF00u) << "the failed frame was not shown";
  // The abandoned frame must still be closed: equal counts show that none stays open to block the
  // next one.
  EXPECT_EQ(host.backend().stats().framesBegun, host.backend().stats().framesSubmitted);
  EXPECT_TRUE(host.drawFrame(kSquare, 0xFF0000FF, nullptr)) << "the next frame works";
  EXPECT_EQ(Presented(host, 40, 40), 0xFF0000FFu);
  const auto throwingOverlay = [](GpuBackend&, int, int) { throw std::runtime_error("overlay failed"); };
  // This host shares the first one's backend. The failure now comes from the interface function,
  // after the video function has run, and the frame that follows must succeed all the same.
  MetalHost edr(Window(64, 48, true), host);
  EXPECT_EQ(Error([&] { edr.drawFrame(kSquare, 0, throwingOverlay); }), "overlay failed");
  EXPECT_TRUE(edr.drawFrame(kSquare, 0, kBar));
}

TEST(MetalHost, OneFrameAtATimeAcrossTheFamily) {
  MetalHost main(Window());
  MetalHost form(Window(), main);
  std::string nested;
  ASSERT_TRUE(main.drawFrame(
      [&](GpuBackend&, int, int) {
        // The nested attempt is caught inside the callback. If its exception escaped, it would
        // abort the outer frame, which is expected to succeed.
        nested = Error([&] { form.drawFrame(kSquare, 0, nullptr); });
        EXPECT_EQ(Error([&] { main.waitForIdle(); }), "Nie można czekać na Metal podczas otwartej klatki");
      },
      0, nullptr));
  EXPECT_EQ(nested, kFrameOpen);
  // The refusal lasts just as long as the outer frame: once that is closed, the second window
  // draws normally.
  EXPECT_TRUE(form.drawFrame(kSquare, 0, nullptr));
  EXPECT_EQ(&main.backend(), &form.backend()) << "one backend for the family";
  EXPECT_EQ(main.metalDevice(), form.metalDevice());
  // A host built without a parent starts its own family, with its own device.
  MetalHost other(Window());
  EXPECT_NE(other.metalDevice(), main.metalDevice());
}

TEST(MetalHost, EveryOperationBelongsToTheCreatingThread) {
  MetalHost host(Window());
  std::string draw, wait, share, metadata;
  // Each call is caught on the new thread, because an exception that leaves a thread function ends
  // the program. The join comes before the strings are read, so they need no lock.
  std::thread([&] {
    draw = Error([&] { host.drawFrame(kSquare, 0, nullptr); });
    wait = Error([&] { host.waitForIdle(); });
    metadata = Error([&] { host.setVideoDisplayMetadata({}); });
    share = Error([&] { MetalHost second(Window(), host); });
  }).join();
  EXPECT_EQ(draw, kWrongThread);
  EXPECT_EQ(wait, kWrongThread);
  EXPECT_EQ(metadata, kWrongThread);
  EXPECT_EQ(share, kWrongThread);
}

TEST(MetalHost, APresentationFailureIsReportedByEveryLaterWait) {
  MetalHost host(Window());
  MetalHost form(Window(), host);
  // This wait runs before the fault is injected and must not throw, which ties the later errors to
  // that fault.
  host.waitForIdle();
  MetalHostInspector::FailNextPresentation(host, "device lost");
  // The frame call still returns true; the failure comes to light at the next wait.
  EXPECT_TRUE(host.drawFrame(kSquare, 0, nullptr)) << "the frame itself went out";
  const std::string want = "Kolejka Metal zgłosiła błąd GPU: device lost";
  EXPECT_EQ(Error([&] { host.waitForIdle(); }), want);
  EXPECT_TRUE(host.drawFrame(kSquare, 0, nullptr));
  EXPECT_EQ(Error([&] { host.waitForIdle(); }), want) << "the failure is never cleared";
  EXPECT_EQ(Error([&] { form.waitForIdle(); }), want) << "it is the family's";
}

TEST(MetalHost, RefusesWhatItCannotBuildOrDraw) {
  MetalHost host(Window());
  // The move leaves `host` without state on purpose: several cases below use it to check that an
  // empty host reports an error.
  MetalHost moved(std::move(host));
  struct Case {
    std::string what;
    std::function<void()> call;
    std::string error;
  };
  const Case cases[] = {
      {"zero width", [] { MetalHost h(Window(0, 10)); }, "MetalHost wymaga dodatniego rozmiaru początkowego okna"},
      {"negative height", [] { MetalHost h(Window(10, -1)); }, "MetalHost wymaga dodatniego rozmiaru początkowego okna"},
      {"empty draw function", [&] { moved.drawFrame(nullptr, 0, nullptr); }, "MetalHost wymaga funkcji rysującej klatkę"},
      {"sharing a host without state", [&] { MetalHost h(Window(), host); }, "Nie można współdzielić kontekstu z pustym MetalHost"},
      {"wrapping no window", [&] { MetalHost h(nullptr, moved); }, "MetalHost requires an SDL Metal window"},
      {"drawing on a host without state", [&] { host.drawFrame(kSquare, 0, nullptr); }, "MetalHost nie ma aktywnego backendu Skia"},
      {"waiting on a host without state", [&] { host.waitForIdle(); }, "MetalHost nie ma aktywnej kolejki GPU"},
  };
  for (const auto& c : cases) EXPECT_EQ(Error(c.call), c.error) << c.what;
  EXPECT_EQ(host.window(), nullptr);
  EXPECT_NE(moved.window(), nullptr);
}

TEST(MetalHost, WindowsAreOfTheKindTheirOptionsAskFor) {
  // The tool option stands for these three flags together, so the case below expects all of them
  // at once.
  constexpr uint32_t kUtility = SDL_WINDOW_UTILITY | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR;
  // The comparison is masked with these flags, since SDL sets others, such as the one for a shown
  // window, that the options do not decide.
  constexpr uint32_t kLooks = kUtility | SDL_WINDOW_BORDERLESS | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
  struct Case {
    std::string what;
    void (*set)(MetalHost::Options&);
    uint32_t want;  // of kLooks
  };
  const Case cases[] = {
      {"plain", [](MetalHost::Options&) {}, 0},
      {"tool: a utility window above the others, out of the task bar",
       [](MetalHost::Options& o) { o.tool = true; }, kUtility},
      {"borderless", [](MetalHost::Options& o) { o.borderless = true; }, SDL_WINDOW_BORDERLESS},
      {"resizable", [](MetalHost::Options& o) { o.resizable = true; }, SDL_WINDOW_RESIZABLE},
      {"hidden", [](MetalHost::Options& o) { o.hidden = true; }, SDL_WINDOW_HIDDEN},
  };
  for (const auto& c : cases) {
    MetalHost::Options options = Window();
    // Window() asks for a borderless window, which would add that flag to every case, so it is
    // switched off before the case sets its own option.
    options.borderless = false;
    c.set(options);
    MetalHost host(options);
    EXPECT_EQ(SDL_GetWindowFlags(host.window()) & kLooks, c.want) << c.what;
  }
}

TEST(MetalHost, NeedsSdlVideoFirst) {
  // This shuts video down for the whole process. The last line of the test has to start it again,
  // or later tests could not open a window.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  EXPECT_EQ(Error([] { MetalHost h(Window()); }), "MetalHost wymaga wcześniej zainicjalizowanego SDL video");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
}

TEST(MetalHost, AWrappedWindowIsDrawnButNotDestroyed) {
  MetalHost main(Window());
  SDL_Window* popup = SDL_CreateWindow("popup", 0, 0, 32, 32, SDL_WINDOW_POPUP_MENU);
  ASSERT_NE(popup, nullptr);
  {
    // The inner scope ends the host's life before the window is looked up again.
    MetalHost host(popup, main);
    EXPECT_EQ(host.window(), popup);
    EXPECT_TRUE(host.drawFrame(kSquare, 0xFF112233, kBar));
    // This point is right of the square and above the bar, so it shows the clear colour.
    EXPECT_EQ(Presented(host, 30, 2), 0xFF112233u);
  }
  EXPECT_EQ(SDL_GetWindowID(popup) != 0, true);
  // SDL finds a window by its id while that window exists, so getting the same pointer back shows
  // that the host left it alone. The test created the window and destroys it itself.
  EXPECT_EQ(SDL_GetWindowFromID(SDL_GetWindowID(popup)), popup);
  SDL_DestroyWindow(popup);
}

TEST(MetalHost, DisplayMetadataReachesOnlyExtendedRangeLayersOncePerValue) {
  MetalHost sdr(Window());
  MetalHost edr(Window(64, 48, true), sdr);
  tl::skia::VideoDisplayMetadata hdr10;
  hdr10.kind = 1;
  hdr10.hasContentLight = true;
  hdr10.contentLight = {0x03, 0xE8, 0x01, 0x90};
  sdr.setVideoDisplayMetadata(hdr10);
  // A host without extended range accepts the call but applies nothing.
  EXPECT_EQ(MetalHostInspector::MetadataApplications(sdr), 0u);
  edr.setVideoDisplayMetadata(hdr10);
  edr.setVideoDisplayMetadata(hdr10);
  // The same value was set twice and counts once.
  EXPECT_EQ(MetalHostInspector::MetadataApplications(edr), 1u);
  // A change in a single byte makes a new value, and so does the empty metadata set below: 1 + 1 +
  // 1 = 3 applications.
  hdr10.contentLight[3] = 0x91;
  edr.setVideoDisplayMetadata(hdr10);
  edr.setVideoDisplayMetadata({});
  EXPECT_EQ(MetalHostInspector::MetadataApplications(edr), 3u);
  EXPECT_EQ(edr.edrHeadroom(), 1.0);
  EXPECT_EQ(edr.potentialEdrHeadroom(), 1.0);
}

}  // namespace
