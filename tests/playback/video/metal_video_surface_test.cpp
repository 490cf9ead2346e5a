/*
 * Imports hand-made pixel buffers into a MetalVideoSurface and checks what it derives from them:
 * the image, colour description, HDR metadata, source rectangle and aspect. A buffer is wrapped in
 * a retained frame and given to prepare, which either replaces the current picture or throws a
 * runtime_error and leaves it in place. Drawing then goes through a canvas backend, whose pixels
 * are compared. Buffer reference counts show how long a frame is held, and the imported count
 * shows how many frames were accepted.
 */
#include "playback/video/metal_video_surface.h"

#include <gtest/gtest.h>

#include <cstring>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/playback/video/video_frames.h"

namespace {

using tl::platform::DataAttachment;
using tl::platform::MetalVideoFrame;
using tl::platform::MetalVideoSurface;
using tl::platform::PixelBuffer;
using tl::platform::PixelBufferRef;
using tl::platform::PlaneLayout;
using tl::platform::SurfaceBacking;
using tl::platform::TransferFunction;
using tl::platform::YCbCrMatrix;
using tl::platform::kPixelFormat420f;
using tl::platform::kPixelFormat420v;
using tl::platform::kPixelFormatX420;
using tl::platform::kPixelFormatXf20;
using video_test::Canvas;
using video_test::CanvasBackend;

// The tests compare the whole message, so a change of wording in the surface must be made here
// too. Despite its text, three-plane buffers under the Y420 and F420 codes are accepted as well.
constexpr char kRefused[] = "Expected IOSurface NV12/P010; CPU conversion forbidden";

// Returns the message of the runtime_error, or an empty string when the import succeeds. An
// exception of another type is not caught and fails the test. The frame is moved on, so the caller
// holds no wrapper afterwards that could distort a reference count.
std::string ImportError(MetalVideoSurface& surface, tl::skia::GpuBackend& backend,
                        std::unique_ptr<MetalVideoFrame> frame) {
  try {
    surface.prepare(backend, std::move(frame));
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

// The frame takes its own reference to the buffer, so a temporary buffer may be passed in. Samples
// are square unless a test says otherwise.
std::unique_ptr<MetalVideoFrame> Frame(const PixelBufferRef& buffer, uint32_t w, uint32_t h,
                                       uint32_t sarNum = 1, uint32_t sarDen = 1) {
  return MetalVideoFrame::Retain(buffer.get(), w, h, sarNum, sarDen);
}

// The backend is constructed from the canvas, so the canvas must stay the first member.
struct Fixture {
  Canvas canvas{8, 8};
  CanvasBackend backend{canvas};
};

// The format code alone decides depth and range, while the surface's EDR flag alone decides the
// output mode; running both flags for every format shows that they do not affect each other.
TEST(MetalVideoSurface, ImportsEachBiPlanarFormatWithItsDepthAndRange) {
  struct Case {
    uint32_t format;
    bool tenBit, fullRange;
  };
  for (const Case c : {Case{kPixelFormat420v, false, false}, Case{kPixelFormat420f, false, true},
                       Case{kPixelFormatX420, true, false}, Case{kPixelFormatXf20, true, true}}) {
    Fixture f;
    for (bool edr : {false, true}) {
      // A new surface per pass keeps the expected import count at 1.
      MetalVideoSurface surface(nullptr, edr);
      const PixelBufferRef buffer = video_test::QuadrantFrame(c.format, 16, 8);
      surface.prepare(f.backend, Frame(buffer, 16, 8));
      ASSERT_TRUE(surface.image());
      EXPECT_TRUE(surface.hasColor());
      EXPECT_EQ(surface.color().tenBit, c.tenBit);
      EXPECT_EQ(surface.color().fullRange, c.fullRange);
      EXPECT_EQ(surface.color().outputMode, edr ? 1 : 0);
      EXPECT_EQ(surface.imported(), 1u);
      EXPECT_EQ(surface.sourceRect(), (tl::skia::Rect{0, 0, 16, 8}));
      EXPECT_FLOAT_EQ(surface.aspect(), 2.0f);
    }
  }
}

// Software decoders' pictures come as three planes (Cb and Cr apart): the same picture
// draws the same pixels as its two-plane form, in both ranges.
TEST(MetalVideoSurface, ThreePlaneFramesDrawAsTheirTwoPlaneForm) {
  struct Case {
    uint32_t planar, biPlanar;
  };
  for (const Case c : {Case{tl::platform::kPixelFormatY420, kPixelFormat420v},
                       Case{tl::platform::kPixelFormatF420, kPixelFormat420f}}) {
    // Odd dimensions make the chroma planes round up: 17 x 9 luma needs 9 x 5 chroma.
    const PixelBufferRef two = video_test::MakeFrame(c.biPlanar, 17, 9, [](uint32_t x, uint32_t y) {
      // Values stay within a byte; luma peaks at 16 + 176 + 56 = 248. Cb changes only across and
      // Cr only down, so swapped chroma planes would give different pixels.
      return video_test::Yuv{static_cast<int>(16 + 11 * x + 7 * y), static_cast<int>(40 + 9 * x),
                             static_cast<int>(200 - 13 * y)};
    });
    const PlaneLayout layout[] = {{17, 9, 1}, {9, 5, 1}, {9, 5, 1}};
    const PixelBufferRef three = PixelBuffer::Create(c.planar, 17, 9, layout);
    ASSERT_TRUE(three);
    for (uint32_t y = 0; y < 9; ++y) {
      // Copied row by row because the two buffers need not share a stride.
      std::memcpy(three->plane(0).data + y * three->plane(0).stride, two->plane(0).data + y * two->plane(0).stride, 17);
    }
    for (uint32_t y = 0; y < 5; ++y) {
      for (uint32_t x = 0; x < 9; ++x) {
        // The two-plane form stores Cb and Cr alternately: Cb sample x is at byte 2 * x and Cr at
        // the byte after it.
        three->plane(1).data[y * three->plane(1).stride + x] = two->plane(1).data[y * two->plane(1).stride + 2 * x];
        three->plane(2).data[y * three->plane(2).stride + x] = two->plane(1).data[y * two->plane(1).stride + 2 * x + 1];
      }
    }
    std::vector<uint32_t> drawn[2];
    for (int k = 0; k < 2; ++k) {
      // Drawing 17 x 9 into 30 x 20 forces scaling, so the comparison covers chroma and luma
      // sampling between pixels too.
      Canvas canvas(30, 20);
      CanvasBackend backend(canvas);
      MetalVideoSurface surface(nullptr, false);
      surface.prepare(backend, Frame(k == 0 ? two : three, 17, 9));
      EXPECT_EQ(surface.color().fullRange, c.planar == tl::platform::kPixelFormatF420);
      surface.drawRect(backend, {0, 0, 30, 20});
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) drawn[k].push_back(canvas.at(x, y));
    }
    EXPECT_EQ(drawn[0], drawn[1]);
  }
  Fixture f;
  MetalVideoSurface surface(nullptr, false);
  // The code promises three planes and the buffer has two, so the format check refuses it.
  const PlaneLayout twoPlanes[] = {{8, 8, 1}, {4, 4, 2}};
  EXPECT_EQ(ImportError(surface, f.backend, Frame(PixelBuffer::Create(tl::platform::kPixelFormatY420, 8, 8, twoPlanes), 8, 8)),
            kRefused);
  // Here the plane count is right, so the buffer passes the format check and fails later: Cr has 3
  // rows where 8 lines of luma need 4.
  const PlaneLayout shortCr[] = {{8, 8, 1}, {4, 4, 1}, {4, 3, 1}};
  EXPECT_EQ(ImportError(surface, f.backend, Frame(PixelBuffer::Create(tl::platform::kPixelFormatY420, 8, 8, shortCr), 8, 8)),
            "Cannot import IOSurface plane into Metal");
}

// One good frame is imported first, so that each refusal can be checked against a picture, an
// import count and a reference count that must not move.
TEST(MetalVideoSurface, RefusesOtherBuffersAndKeepsThePreviousFrame) {
  Fixture f;
  MetalVideoSurface surface(nullptr, false);
  const PixelBufferRef good = video_test::QuadrantFrame(kPixelFormat420f, 8, 8);
  surface.prepare(f.backend, Frame(good, 8, 8));
  const auto shown = surface.image();

  // This is the layout that belongs to the 4:2:0 two-plane code. The case using it therefore
  // differs from a good buffer just in having no surface behind it.
  const PlaneLayout biPlanar[] = {{8, 8, 1}, {4, 4, 2}};
  const PlaneLayout fullChroma[] = {{8, 8, 1}, {8, 8, 2}};
  const PlaneLayout packed[] = {{8, 8, 4}};
  const PlaneLayout triPlanar[] = {{8, 8, 1}, {4, 4, 1}, {4, 4, 1}};
  struct Case {
    std::string what;
    PixelBufferRef buffer;
  };
  const Case cases[] = {
      {"4:4:4 two-plane format", PixelBuffer::Create(tl::platform::FourCharCode("444f"), 8, 8, fullChroma)},
      {"packed BGRA", PixelBuffer::Create(tl::platform::FourCharCode("BGRA"), 8, 8, packed)},
      {"three planes under a 4:2:0 code", PixelBuffer::Create(kPixelFormat420v, 8, 8, triPlanar)},
      {"one plane under a 4:2:0 code", PixelBuffer::Create(kPixelFormat420v, 8, 8, packed)},
      {"no surface behind it",
       PixelBuffer::Create(kPixelFormat420v, 8, 8, biPlanar, SurfaceBacking::None)},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.buffer) << c.what;
    // Read before the frame takes its reference; an equal count afterwards means that the throw
    // let go of it.
    const uint32_t before = c.buffer->reference_count();
    EXPECT_EQ(ImportError(surface, f.backend, Frame(c.buffer, 8, 8)), kRefused) << c.what;
    EXPECT_EQ(c.buffer->reference_count(), before) << c.what << ": the refused frame is released";
    EXPECT_EQ(surface.image(), shown) << c.what;
    EXPECT_EQ(surface.imported(), 1u) << c.what;
  }
}

// A tag decides whatever the height; without one, up to 576 lines gives matrix 0 (BT.601) and more
// gives 1 (BT.709). The cases at 576 and 577 pin the exact border. BT.2020 is 2 and is reached
// here by its tag.
TEST(MetalVideoSurface, MatrixComesFromTheTagOrFromTheHeight) {
  struct Case {
    std::string what;
    std::optional<YCbCrMatrix> tag;
    uint32_t height;
    int matrix;
  };
  const Case cases[] = {
      {"untagged 576 lines", std::nullopt, 576, 0},
      {"untagged 577 lines", std::nullopt, 577, 1},
      {"untagged 1080 lines", std::nullopt, 1080, 1},
      {"BT.709 tag on SD", YCbCrMatrix::ItuR709, 480, 1},
      {"BT.601 tag on HD", YCbCrMatrix::ItuR601, 1080, 0},
      {"BT.2020 tag", YCbCrMatrix::ItuR2020, 720, 2},
  };
  Fixture f;
  for (const auto& c : cases) {
    MetalVideoSurface surface(nullptr, false);
    // The pixel values do not matter here, since only the colour description is read. The tag has
    // to be set before prepare, which is when it is examined.
    const PixelBufferRef buffer = PixelBuffer::CreateBiPlanar420(kPixelFormat420v, 16, c.height);
    buffer->SetMatrix(c.tag);
    surface.prepare(f.backend, Frame(buffer, 16, c.height));
    EXPECT_EQ(surface.color().matrix, c.matrix) << c.what;
  }
}

TEST(MetalVideoSurface, UnsupportedMatrixThrowsAfterReadingTheMetadataAndKeepsTheColour) {
  Fixture f;
  MetalVideoSurface surface(nullptr, false);
  const PixelBufferRef first = video_test::QuadrantFrame(kPixelFormat420v, 8, 8);
  surface.prepare(f.backend, Frame(first, 8, 8));
  // A copy, because a reference into the surface would follow a change and make the later
  // comparison pass by itself.
  const auto colourBefore = surface.color();

  // The ten-bit format differs from the first frame's, so a colour description taken over too
  // early would show in the comparison below, even apart from the matrix.
  const PixelBufferRef odd = PixelBuffer::CreateBiPlanar420(kPixelFormatX420, 8, 8);
  odd->SetMatrix(YCbCrMatrix::Smpte240M);
  odd->SetTransferFunction(TransferFunction::SmpteSt2084Pq);
  EXPECT_EQ(ImportError(surface, f.backend, Frame(odd, 8, 8)), "Unsupported YUV matrix");
  // The two results differ on purpose: metadata is read before the matrix is checked, so it
  // already belongs to the refused frame, while the colour is replaced only after the check has
  // passed.
  EXPECT_EQ(surface.displayMetadata().kind, 1) << "the metadata is of the frame examined";
  EXPECT_EQ(surface.color(), colourBefore) << "the colour stays with the picture it describes";
  EXPECT_EQ(surface.imported(), 1u);
}

// Each block is accepted at one size: 24 bytes for mastering, 4 for content light and 8 for
// ambient. Anything else counts as absent and does not make the import fail.
TEST(MetalVideoSurface, HdrMetadataBlocksAreCopiedOnlyAtTheirExactSizes) {
  std::vector<uint8_t> mastering(24), light(4), ambient(8);
  // The bytes are distinct and non-zero, so a shifted, shortened or missing copy cannot match.
  for (size_t i = 0; i < mastering.size(); ++i) mastering[i] = static_cast<uint8_t>(i + 1);
  for (size_t i = 0; i < light.size(); ++i) light[i] = static_cast<uint8_t>(0x40 + i);
  for (size_t i = 0; i < ambient.size(); ++i) ambient[i] = static_cast<uint8_t>(0x80 + i);
  // Each is one byte off its proper size, which is the closest miss.
  const std::vector<uint8_t> shortMastering(23, 7), longLight(5, 7), shortAmbient(7, 7);
  struct Case {
    std::string what;
    std::optional<TransferFunction> transfer;
    // A null pointer means that the attachment is not set on the buffer at all.
    const std::vector<uint8_t>* mastering;
    const std::vector<uint8_t>* light;
    const std::vector<uint8_t>* ambient;
    int kind;
    bool hasMastering, hasLight, hasAmbient;
  };
  // Kind is 1 for PQ, 2 for HLG and 0 otherwise. The blocks do not depend on it: the SDR case
  // still keeps its mastering block.
  const Case cases[] = {
      {"PQ without blocks", TransferFunction::SmpteSt2084Pq, nullptr, nullptr, nullptr, 1, false, false, false},
      {"PQ with HDR10 blocks", TransferFunction::SmpteSt2084Pq, &mastering, &light, nullptr, 1, true, true, false},
      {"HLG with ambient", TransferFunction::ItuR2100Hlg, nullptr, nullptr, &ambient, 2, false, false, true},
      {"SDR transfer", TransferFunction::ItuR709, &mastering, nullptr, nullptr, 0, true, false, false},
      {"no transfer tag", std::nullopt, nullptr, nullptr, nullptr, 0, false, false, false},
      {"wrong block sizes", TransferFunction::SmpteSt2084Pq, &shortMastering, &longLight, &shortAmbient, 1,
       false, false, false},
  };
  Fixture f;
  for (const auto& c : cases) {
    MetalVideoSurface surface(nullptr, true);
    const PixelBufferRef buffer = PixelBuffer::CreateBiPlanar420(kPixelFormatX420, 8, 8);
    buffer->SetTransferFunction(c.transfer);
    if (c.mastering) buffer->SetDataAttachment(DataAttachment::MasteringDisplayColorVolume, *c.mastering);
    if (c.light) buffer->SetDataAttachment(DataAttachment::ContentLightLevelInfo, *c.light);
    if (c.ambient) buffer->SetDataAttachment(DataAttachment::AmbientViewingEnvironment, *c.ambient);
    surface.prepare(f.backend, Frame(buffer, 8, 8));
    const auto& m = surface.displayMetadata();
    EXPECT_EQ(m.kind, c.kind) << c.what;
    // The colour description carries the same code as the metadata, so drawing and display
    // signalling agree on the transfer.
    EXPECT_EQ(surface.color().transfer, c.kind) << c.what;
    EXPECT_EQ(m.hasMastering, c.hasMastering) << c.what;
    EXPECT_EQ(m.hasContentLight, c.hasLight) << c.what;
    EXPECT_EQ(m.hasAmbient, c.hasAmbient) << c.what;
    // An absent or rejected block must read as zeros, not as leftovers of the attachment.
    EXPECT_EQ(std::vector<uint8_t>(m.mastering.begin(), m.mastering.end()),
              c.hasMastering ? mastering : std::vector<uint8_t>(24, 0)) << c.what;
    EXPECT_EQ(std::vector<uint8_t>(m.contentLight.begin(), m.contentLight.end()),
              c.hasLight ? light : std::vector<uint8_t>(4, 0)) << c.what;
    EXPECT_EQ(std::vector<uint8_t>(m.ambient.begin(), m.ambient.end()),
              c.hasAmbient ? ambient : std::vector<uint8_t>(8, 0)) << c.what;
  }
}

// The aspect is width / height * sarNum / sarDen, so 16 x 8 at 16:11 gives 2 * 16 / 11, about
// 2.91. Visible sizes must be non-zero and fit in the 16 x 8 buffer, or the import throws.
TEST(MetalVideoSurface, VisibleSizeAndSampleAspect) {
  struct Case {
    std::string what;
    uint32_t w, h, sarNum, sarDen;
    std::string error;
    float aspect;
  };
  // A zero denominator counts as 1, so 3:0 gives 2 * 3 = 6, while 0:0 means square samples. Ratios
  // of 8:1 and 1:8 are kept, but 100:1 and 1:255 fall back to square; the cases do not pin where
  // between them the limit lies.
  const Case cases[] = {
      {"SAR 0:0 is square", 16, 8, 0, 0, "", 2.0f},
      {"SAR 16:11 widens", 16, 8, 16, 11, "", 2.0f * 16 / 11},
      {"SAR 3:0 keeps its width part", 16, 8, 3, 0, "", 6.0f},
      {"SAR 8:1 is still a sample aspect", 16, 8, 8, 1, "", 16.0f},
      {"SAR 1:8 is still a sample aspect", 16, 8, 1, 8, "", 0.25f},
      {"SAR 100:1 is a fault: square samples", 16, 8, 100, 1, "", 2.0f},
      {"SAR 1:255 is a fault: square samples", 16, 8, 1, 255, "", 2.0f},
      {"a display of 1 x 10000 is a fault: square samples", 16, 8, 9, 160000, "", 2.0f},
      {"odd visible size inside the buffer", 15, 7, 1, 1, "", 15.0f / 7},
      {"wider than the buffer", 17, 8, 1, 1, "Invalid visible video dimensions", 0},
      {"taller than the buffer", 16, 9, 1, 1, "Invalid visible video dimensions", 0},
      {"no visible width", 0, 8, 1, 1, "Invalid visible video dimensions", 0},
  };
  Fixture f;
  for (const auto& c : cases) {
    MetalVideoSurface surface(nullptr, false);
    const PixelBufferRef buffer = video_test::QuadrantFrame(kPixelFormat420v, 16, 8);
    EXPECT_EQ(ImportError(surface, f.backend, Frame(buffer, c.w, c.h, c.sarNum, c.sarDen)), c.error) << c.what;
    if (c.error.empty()) {
      EXPECT_FLOAT_EQ(surface.aspect(), c.aspect) << c.what;
      // The source rectangle follows the visible size, not the buffer's: 15 x 7 leaves the last
      // column and row out of the picture.
      EXPECT_EQ(surface.sourceRect(), (tl::skia::Rect{0, 0, float(c.w), float(c.h)})) << c.what;
    } else {
      // After a failed first import the surface still looks unused: no image, no colour and an
      // aspect of 1.
      EXPECT_FALSE(surface.image()) << c.what;
      EXPECT_FLOAT_EQ(surface.aspect(), 1.0f) << c.what;
      EXPECT_FALSE(surface.hasColor()) << c.what;
    }
  }
}

TEST(MetalVideoSurface, PlanesSmallerThanTheBufferAreRefused) {
  Fixture f;
  MetalVideoSurface surface(nullptr, false);
  // An 8 x 8 frame needs 4 x 4 chroma and 8 luma rows. One layout is a chroma column short, the
  // other a luma row short, and both have the right number of planes.
  const PlaneLayout narrowChroma[] = {{8, 8, 1}, {3, 4, 2}};
  const PlaneLayout shortLuma[] = {{8, 7, 1}, {4, 4, 2}};
  for (const auto* layout : {narrowChroma, shortLuma}) {
    // The loop variable is a plain pointer, so the span has to be given its length of 2.
    const PixelBufferRef buffer = PixelBuffer::Create(kPixelFormat420v, 8, 8, std::span(layout, 2));
    ASSERT_TRUE(buffer);
    EXPECT_EQ(ImportError(surface, f.backend, Frame(buffer, 8, 8)), "Cannot import IOSurface plane into Metal");
  }
  EXPECT_FALSE(surface.image());
}

TEST(MetalVideoSurface, TheImageHoldsItsFrameUntilTheNextOneReplacesIt) {
  Fixture f;
  MetalVideoSurface surface(nullptr, false);
  const PixelBufferRef first = video_test::QuadrantFrame(kPixelFormat420v, 8, 8);
  const PixelBufferRef second = video_test::QuadrantFrame(kPixelFormat420v, 8, 8);
  surface.prepare(f.backend, Frame(first, 8, 8));
  // One reference is the test's own and the other is held through the surface's image.
  EXPECT_EQ(first->reference_count(), 2u);
  surface.prepare(f.backend, nullptr);
  EXPECT_EQ(first->reference_count(), 2u) << "no frame changes nothing";
  // Replacing the picture must drop the first buffer at once, because a buffer held longer could
  // not be reused by its producer.
  surface.prepare(f.backend, Frame(second, 8, 8));
  EXPECT_EQ(first->reference_count(), 1u);
  EXPECT_EQ(second->reference_count(), 2u);
  EXPECT_EQ(surface.imported(), 2u);
  {
    // No later frame replaces this one, so the count can return to 1 only through the surface's
    // destructor.
    MetalVideoSurface gone(nullptr, false);
    gone.prepare(f.backend, Frame(first, 8, 8));
  }
  EXPECT_EQ(first->reference_count(), 1u) << "the surface's end releases its frame";
}

TEST(MetalVideoSurface, DrawRectStretchesTheFrameIntoTheRectangleOnly) {
  Fixture f;
  Canvas canvas(40, 20);
  CanvasBackend backend(canvas);
  MetalVideoSurface surface(nullptr, false);
  // Drawing before any frame has arrived must be harmless, as the surface has no image yet.
  surface.drawRect(backend, {0, 0, 40, 20});
  EXPECT_EQ(canvas.at(20, 10), 0xFF000000u) << "nothing before a frame";
  const PixelBufferRef buffer = video_test::QuadrantFrame(kPixelFormat420f, 8, 8);
  surface.prepare(backend, Frame(buffer, 8, 8));
  surface.drawRect(backend, {10, 4, 30, 16});  // 20 x 12: no aspect correction
  // The rectangle covers columns 10 to 29 and rows 4 to 15, so these four pixels are the first
  // ones outside it on each side.
  EXPECT_EQ(canvas.at(9, 10), 0xFF000000u);
  EXPECT_EQ(canvas.at(30, 10), 0xFF000000u);
  EXPECT_EQ(canvas.at(20, 3), 0xFF000000u);
  EXPECT_EQ(canvas.at(20, 16), 0xFF000000u);
  EXPECT_EQ(video_test::Red(canvas.at(11, 5)), video_test::kTopLeft);
  EXPECT_EQ(video_test::Red(canvas.at(28, 5)), video_test::kTopRight);
  EXPECT_EQ(video_test::Red(canvas.at(11, 15)), video_test::kBottomLeft);
  EXPECT_EQ(video_test::Green(canvas.at(28, 15)), video_test::kBottomRight);
}

// Both surfaces import the same ten-bit PQ buffer and differ in the EDR flag alone, so equal
// pixels show that the flag does not change the picture on this backend.
TEST(MetalVideoSurface, EdrSurfaceDrawsTheSdrPictureOnTheStandardRangeWindow) {
  Canvas sdrCanvas(16, 16), edrCanvas(16, 16);
  CanvasBackend sdrBackend(sdrCanvas), edrBackend(edrCanvas);
  MetalVideoSurface sdr(nullptr, false), edr(nullptr, true);
  const PixelBufferRef buffer = video_test::QuadrantFrame(kPixelFormatX420, 16, 16);
  buffer->SetTransferFunction(TransferFunction::SmpteSt2084Pq);
  sdr.prepare(sdrBackend, Frame(buffer, 16, 16));
  edr.prepare(edrBackend, Frame(buffer, 16, 16));
  sdr.drawRect(sdrBackend, {0, 0, 16, 16});
  edr.drawRect(edrBackend, {0, 0, 16, 16});
  // The coordinates 2 and 13 give one sample in each quadrant of the 16 x 16 picture.
  for (int y : {2, 13}) {
    for (int x : {2, 13}) EXPECT_EQ(sdrCanvas.at(x, y), edrCanvas.at(x, y)) << x << "," << y;
  }
  // Guards against an empty success: two canvases left black would also be equal, but their
  // quadrants would not differ in brightness.
  EXPECT_GT(video_test::Red(sdrCanvas.at(13, 13)), video_test::Red(sdrCanvas.at(2, 2)));
}

}  // namespace
