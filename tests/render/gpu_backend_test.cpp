// The drawing target's frame life cycle: call orders it refuses (with their texts, changing
// nothing), counters, and frames landing in the memory the host gave.
#include <cairo.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/gpu_context.h"
#include "render/metal_backend.h"

namespace {

using tl::skia::DrawableTexture;
using tl::skia::GpuBackendStats;
using tl::skia::MetalBackend;

// Stands for the host's side: it owns the pixels that a backend draws into. A new Cairo image
// starts zeroed, so a pixel nothing has touched reads as 0.
struct Memory {
  Memory(int width, int height)
      : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}
  ~Memory() { cairo_surface_destroy(surface); }
  uint32_t pixel(int x, int y) const {
    cairo_surface_flush(surface);
    // The stride counts bytes, so the row is found on the byte pointer before the cast to whole
    // pixels.
    const auto* row = cairo_image_surface_get_data(surface) +
                      static_cast<size_t>(y) * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t*>(row)[x];
  }
  cairo_surface_t* surface;
};

// Gives the text of the runtime_error the call throws, or an empty string if it returns normally.
// Any other exception type passes through and fails the test.
std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "";
}

TEST(GpuBackend, RefusesCallsOutOfOrderWithTheirTexts) {
  struct Case {
    const char* what;
    // Brings a fresh backend into the state the case starts from; it must not throw, as nothing
    // here catches it.
    std::function<void(MetalBackend&, cairo_surface_t*)> setUp;
    std::function<void(MetalBackend&, cairo_surface_t*)> call;
    const char* error;
  };
  const auto set = [](MetalBackend& b, cairo_surface_t* s) { b.setDrawableTexture({s}, false); };
  // Leaves a frame open on the 8 by 8 drawable. It captures set by reference, so set has to
  // outlive it.
  const auto open = [&](MetalBackend& b, cairo_surface_t* s) {
    set(b, s);
    b.beginFrame(8, 8);
  };
  const auto nothing = [](MetalBackend&, cairo_surface_t*) {};
  const std::vector<Case> cases = {
      {"begin twice", open, [](MetalBackend& b, cairo_surface_t*) { b.beginFrame(8, 8); },
       "Skia Metal: brak drawable dla klatki"},
      {"begin without drawable", nothing,
       [](MetalBackend& b, cairo_surface_t*) { b.beginFrame(8, 8); },
       "Skia Metal: brak drawable dla klatki"},
      {"begin of zero width", set, [](MetalBackend& b, cairo_surface_t*) { b.beginFrame(0, 8); },
       "Skia Metal: brak drawable dla klatki"},
      {"begin of negative height", set,
       [](MetalBackend& b, cairo_surface_t*) { b.beginFrame(8, -1); },
       "Skia Metal: brak drawable dla klatki"},
      {"drawable twice", set, set, "Skia Metal: nieprawidłowy drawable"},
      {"drawable during a frame", open, set, "Skia Metal: nieprawidłowy drawable"},
      {"null drawable", nothing,
       [](MetalBackend& b, cairo_surface_t*) { b.setDrawableTexture({nullptr}, true); },
       "Skia Metal: nieprawidłowy drawable"},
      {"target outside a frame", set, [](MetalBackend& b, cairo_surface_t*) { b.target(); },
       "Skia Metal: rysowanie poza klatką"},
      {"submit outside a frame", set, [](MetalBackend& b, cairo_surface_t*) { b.submitFrame(); },
       "Skia Metal: brak klatki do wysłania"},
      {"release during a frame", open,
       [](MetalBackend& b, cairo_surface_t*) { b.releaseCurrentTarget(); },
       "Skia Metal: zwalnianie celu podczas klatki"},
      {"frame larger than the drawable", set,
       [](MetalBackend& b, cairo_surface_t*) { b.beginFrame(9, 8); },
       "Skia Metal: nie można opakować tekstury drawable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The size sets the limit for the cases: a frame of 8 by 8 just fits, and one of 9 by 8 does
    // not.
    Memory memory(8, 8);
    auto backend = tl::skia::makeMetalBackend();
    c.setUp(*backend, memory.surface);
    // Taken after setUp, so that a frame opened there is already counted and only the refused call
    // could change the numbers.
    const GpuBackendStats before = backend->stats();
    EXPECT_EQ(ErrorOf([&] { c.call(*backend, memory.surface); }), c.error);
    EXPECT_EQ(backend->stats(), before);
  }
}

TEST(GpuBackend, CountsCompleteFramesAndReturnsToIdle) {
  Memory memory(16, 16);
  auto backend = tl::skia::makeMetalBackend();
  for (int i = 0; i < 3; ++i) {
    // The second argument alternates false, true, false, so both values pass through a whole frame
    // on the same backend.
    backend->setDrawableTexture({memory.surface}, i % 2 == 1);
    backend->beginFrame(16, 16);
    ASSERT_NE(backend->target(), nullptr);
    backend->submitFrame();
  }
  // Each of the three rounds adds one to the first two counters; the third stays at zero.
  EXPECT_EQ(backend->stats(), (GpuBackendStats{3, 3, 0}));
  EXPECT_EQ(ErrorOf([&] { backend->target(); }), "Skia Metal: rysowanie poza klatką");
  // A prepared drawable can be let go without drawing, and a new one taken.
  backend->setDrawableTexture({memory.surface}, false);
  // Without this release the next setDrawableTexture() would be refused, as the "drawable twice"
  // case shows.
  backend->releaseCurrentTarget();
  backend->setDrawableTexture({memory.surface}, false);
  EXPECT_EQ(backend->stats(), (GpuBackendStats{3, 3, 0}));
}

TEST(GpuBackend, FailedWrapLeavesTheDrawableForARetryOrARelease) {
  Memory memory(10, 10);
  auto backend = tl::skia::makeMetalBackend();
  backend->setDrawableTexture({memory.surface}, false);
  // The drawable is 10 pixels wide, so a frame of 20 cannot be wrapped.
  EXPECT_EQ(ErrorOf([&] { backend->beginFrame(20, 10); }),
            "Skia Metal: nie można opakować tekstury drawable");
  backend->beginFrame(10, 10);  // the drawable is still set and no frame is open
  backend->submitFrame();
  // Only the successful retry is counted; the failed beginFrame() left no trace in the counters.
  EXPECT_EQ(backend->stats(), (GpuBackendStats{1, 1, 0}));

  // A recording surface has no pixel memory to wrap. It is accepted as a drawable, and the refusal
  // comes only from beginFrame().
  cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  backend->setDrawableTexture({recording}, false);
  EXPECT_EQ(ErrorOf([&] { backend->beginFrame(4, 4); }),
            "Skia Metal: nie można opakować tekstury drawable");
  backend->releaseCurrentTarget();
  cairo_surface_destroy(recording);
}

TEST(GpuBackend, DrawingLandsInTheHostsMemoryWithinTheFrameSize) {
  Memory memory(20, 20);
  auto backend = tl::skia::makeMetalBackend();
  backend->setDrawableTexture({memory.surface}, false);
  // The frame is smaller than the 20 by 20 drawable, so pixels 10 to 19 in each direction must
  // stay untouched.
  backend->beginFrame(10, 10);
  cairo_t* canvas = backend->target();
  cairo_set_source_rgb(canvas, 1, 0, 0);
  cairo_paint(canvas);
  // The canvas keeps its state between draw calls of one frame, as one shared canvas does.
  cairo_translate(canvas, 5, 5);
  EXPECT_EQ(backend->target(), canvas);
  double x = 0, y = 0;
  // Maps the user-space origin through the canvas's current matrix; it gives 5 only if the earlier
  // translation survived the second target() call.
  cairo_user_to_device(backend->target(), &x, &y);
  EXPECT_EQ(x, 5);
  backend->submitFrame();
  EXPECT_EQ(memory.pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(memory.pixel(9, 9), 0xFFFF0000u);
  EXPECT_EQ(memory.pixel(10, 9), 0u);  // beyond the frame's width
  EXPECT_EQ(memory.pixel(19, 19), 0u);
}

// The frame's clear is put off until the canvas is asked for; a first user that paints a
// rectangle itself keeps the clear out of it, and gets it back if it could not paint.
TEST(GpuBackend, ClearIsPutOffAndLeavesOutTheRectangleThePainterCovers) {
  // kOld is what the memory holds before the frame and kClear is the frame's clear colour, so each
  // checked pixel tells whether the clear reached it.
  constexpr uint32_t kOld = 0xFF123456u, kClear = 0xFF000080u;
  struct Case {
    const char* what;
    std::function<void(MetalBackend&)> draw;
    int insideX, insideY;     // a pixel inside the painter's rectangle
    uint32_t inside, outside;  // what that pixel and pixel (0, 0) hold after the frame
  };
  const Case cases[] = {
      {"target() clears everything", [](MetalBackend& b) { b.target(); }, 5, 5, kClear, kClear},
      {"nothing drawn: the frame is the clear", [](MetalBackend&) {}, 5, 5, kClear, kClear},
      {"the painter's rectangle is left alone", [](MetalBackend& b) { b.targetPainting(2, 3, 6, 4); }, 5, 5, kOld,
       kClear},
      {"a painter that failed gets the clear back",
       [](MetalBackend& b) {
         // The arguments are left, top, width and height: columns 2 to 7 and rows 3 to 6, which
         // takes in pixel (5, 5) but not (0, 0).
         b.targetPainting(2, 3, 6, 4);
         // Called after targetPainting(), within the same frame, to fill in the rectangle that the
         // clear had left out.
         b.clearSkipped();
       },
       5, 5, kClear, kClear},
      {"a rectangle partly outside the frame", [](MetalBackend& b) { b.targetPainting(-4, -4, 10, 10); }, 0, 5,
       kOld, kOld},
  };
  for (const auto& c : cases) {
    Memory memory(10, 10);
    cairo_t* fill = cairo_create(memory.surface);
    // The same bytes as kOld, written as fractions of 255 because Cairo takes colours from 0 to 1.
    cairo_set_source_rgb(fill, 0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0);
    cairo_paint(fill);
    cairo_destroy(fill);
    auto backend = tl::skia::makeMetalBackend();
    backend->setDrawableTexture({memory.surface}, false);
    backend->beginFrame(10, 10);
    // Has to come after beginFrame(); the check at the end of this test shows it refused without
    // an open frame.
    backend->clearFrame(kClear);
    c.draw(*backend);
    // Submitting also carries out a clear that is still waiting, which the case that draws nothing
    // relies on.
    backend->submitFrame();
    EXPECT_EQ(memory.pixel(c.insideX, c.insideY), c.inside) << c.what;
    EXPECT_EQ(memory.pixel(0, 0), c.outside) << c.what;
    // Even the rectangle that starts at (-4, -4) and is 10 wide and high ends at pixel 5, well
    // short of this corner.
    EXPECT_EQ(memory.pixel(9, 9), kClear) << c.what;  // outside every painter's rectangle
  }
  auto backend = tl::skia::makeMetalBackend();
  EXPECT_EQ(ErrorOf([&] { backend->clearFrame(kClear); }), "Skia Metal: rysowanie poza klatką");
}

TEST(GpuBackend, HoldsItsOwnReferenceToTheDrawable) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
  auto backend = tl::skia::makeMetalBackend();
  backend->setDrawableTexture({surface}, false);
  // One reference belongs to this test and one to the backend.
  EXPECT_EQ(cairo_surface_get_reference_count(surface), 2u);
  cairo_surface_destroy(surface);  // the host lets go first
  // From here the surface lives only through the backend's reference, so the whole frame would use
  // freed memory without it.
  backend->beginFrame(4, 4);
  cairo_set_source_rgb(backend->target(), 0, 1, 0);
  cairo_paint(backend->target());
  backend->submitFrame();  // drops the last reference
}

TEST(GpuContext, CopiesPixelsRowByRowAndRefusesWhatCairoCannotHold) {
  tl::skia::GpuContext context;
  // Two rows of two pixels, 12 bytes apart: blue, green / red, half-transparent white.
  const uint8_t pixels[24] = {255, 0,   0,   255, 0,   255, 0,   255, 9, 9, 9, 9,
                              0,   0,   255, 255, 128, 128, 128, 128, 9, 9, 9, 9};
  // Each row has 8 bytes of pixels and 4 of filler with the value 9, so a copy that ignored the
  // 12-byte step would bring 9s into the second row.
  auto image = context.makeTextureImage(pixels, 2, 2, 12);
  ASSERT_NE(image, nullptr);
  const auto* data = cairo_image_surface_get_data(image.get());
  const int stride = cairo_image_surface_get_stride(image.get());
  // Uses the stride of the new image, which need not equal the 12 bytes of the source.
  const auto at = [&](int x, int y) { return reinterpret_cast<const uint32_t*>(data + y * stride)[x]; };
  // The bytes 255, 0, 0, 255 are blue, green, red, alpha in memory, and read as one little-endian
  // number they give 0xFF0000FF.
  EXPECT_EQ(at(0, 0), 0xFF0000FFu);
  EXPECT_EQ(at(1, 0), 0xFF00FF00u);
  EXPECT_EQ(at(0, 1), 0xFFFF0000u);
  EXPECT_EQ(at(1, 1), 0x80808080u);
  EXPECT_EQ(context.imagesMade(), 1u);

  EXPECT_EQ(context.makeTextureImage(nullptr, 2, 2, 8), nullptr);
  EXPECT_EQ(context.makeTextureImage(pixels, 0, 2, 8), nullptr);
  // Two pixels need 8 bytes, so a row step of 7 would make the rows overlap.
  EXPECT_EQ(context.makeTextureImage(pixels, 2, 2, 7), nullptr);
  // Static, to keep its 160000 bytes off the stack. The memory is valid and large enough, so only
  // the width can be the cause of the refusal.
  static const uint8_t row[4 * 40000] = {};
  EXPECT_EQ(context.makeTextureImage(row, 40000, 1, sizeof row), nullptr);  // beyond Cairo
  // The refused calls did not count as images made.
  EXPECT_EQ(context.imagesMade(), 1u);
}

}  // namespace
