/*
 * Builds pixel buffers from formats, explicit plane layouts and lent memory, then checks their
 * geometry, reference counts and attachments. A handle owns one reference, and dropping the last
 * one frees the buffer, calls the lender's release function or returns the buffer to its pool. The
 * pool tests cover reuse, the limit on idle buffers, buffers that outlive their pool and use from
 * several threads. Refused requests show up as empty handles.
 */
#include "platform/pixel_buffer.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/pixel_buffer_pool.h"

namespace tl::platform {
namespace {

// Odd sizes round up for chroma: 321 by 241 gives 161 by 121, and 3 by 1 gives 2 by 1, so the last
// column and row still have a chroma sample.
TEST(PixelBuffer, BiPlanarFormatsHaveALumaPlaneAndAHalfSizeChromaPlane) {
  struct Case {
    uint32_t format;
    uint32_t width, height;
    uint32_t chroma_width, chroma_height, word_bytes;
    bool ten_bit, full_range;
  };
  const Case cases[] = {
      {kPixelFormat420v, 320, 240, 160, 120, 1, false, false},
      {kPixelFormat420f, 321, 241, 161, 121, 1, false, true},
      {kPixelFormatX420, 1920, 1080, 960, 540, 2, true, false},
      {kPixelFormatXf20, 3, 1, 2, 1, 2, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    auto buffer = PixelBuffer::CreateBiPlanar420(c.format, c.width, c.height);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->format(), c.format);
    EXPECT_TRUE(buffer->has_surface());
    ASSERT_EQ(buffer->plane_count(), 2u);
    EXPECT_EQ(buffer->plane(0).width, c.width);
    EXPECT_EQ(buffer->plane(0).height, c.height);
    EXPECT_EQ(buffer->plane(1).width, c.chroma_width);
    EXPECT_EQ(buffer->plane(1).height, c.chroma_height);
    // Strides are checked as minimums because rows may be padded. A chroma row holds two samples
    // per position: 1920 wide at ten bits needs 960 * 2 * 2 = 3840 bytes.
    EXPECT_GE(buffer->plane(0).stride, c.width * c.word_bytes);
    EXPECT_GE(buffer->plane(1).stride, c.chroma_width * 2 * c.word_bytes);
    EXPECT_EQ(IsTenBit(c.format), c.ten_bit);
    EXPECT_EQ(IsFullRange(c.format), c.full_range);
    // Goes the other way, from bit depth and range back to the format, so the mapping must agree
    // in both directions.
    EXPECT_EQ(BiPlanar420Format(c.ten_bit ? 10 : 8, c.full_range), c.format);
    // Every byte of both planes is writable: the last row's last sample included.
    for (size_t p = 0; p < 2; ++p) {
      const auto& plane = buffer->plane(p);
      // The stride is widened to size_t before multiplying, which keeps the offset out of 32-bit
      // arithmetic. The index is the final byte of the last row, padding included.
      plane.data[size_t{plane.stride} * (plane.height - 1) + plane.stride - 1] = 0xAB;
    }
  }
}

TEST(PixelBuffer, RefusesOtherFormatsAndEmptySizesForBiPlanarBuffers) {
  EXPECT_FALSE(PixelBuffer::CreateBiPlanar420(FourCharCode("y420"), 16, 16));
  EXPECT_FALSE(PixelBuffer::CreateBiPlanar420(kPixelFormat420v, 0, 16));
  EXPECT_FALSE(PixelBuffer::CreateBiPlanar420(kPixelFormat420v, 16, 0));
  EXPECT_FALSE(IsBiPlanar420(FourCharCode("BGRA")));
}

TEST(PixelBuffer, ExplicitLayoutsStandInForFormatsTheImportMustRefuse) {
  // A layout gives width, height and bytes per position, so 64 positions of 4 bytes need a stride
  // of at least 256.
  const PlaneLayout packed[] = {{64, 32, 4}};
  auto bgra = PixelBuffer::Create(FourCharCode("BGRA"), 64, 32, packed);
  ASSERT_TRUE(bgra);
  EXPECT_EQ(bgra->plane_count(), 1u);
  EXPECT_GE(bgra->plane(0).stride, 256u);

  const PlaneLayout tri[] = {{16, 16, 1}, {16, 16, 1}, {16, 16, 1}};
  auto yuv444 = PixelBuffer::Create(FourCharCode("444v"), 16, 16, tri);
  ASSERT_TRUE(yuv444);
  EXPECT_EQ(yuv444->plane_count(), 3u);

  const PlaneLayout two[] = {{16, 16, 1}, {8, 8, 2}};
  // Format and planes are those of an ordinary 4:2:0 buffer, so the lack of a surface is what sets
  // this one apart.
  auto bare = PixelBuffer::Create(kPixelFormat420v, 16, 16, two, SurfaceBacking::None);
  ASSERT_TRUE(bare);
  EXPECT_FALSE(bare->has_surface());

  // A valid overall size is not enough: an empty plane list is refused, and so is a plane with no
  // rows.
  EXPECT_FALSE(PixelBuffer::Create(kPixelFormat420v, 16, 16, {}));
  const PlaneLayout empty_plane[] = {{16, 0, 1}};
  EXPECT_FALSE(PixelBuffer::Create(kPixelFormat420v, 16, 16, empty_plane));
}

// Lent planes: the owner's release runs once, after the last reference, and never for a
// buffer that was refused.
TEST(PixelBuffer, WrappedPlanesGoBackToTheirOwnerOnceAfterTheLastReference) {
  // Room for 64 * 8 = 512 bytes of the first plane and two planes of 32 * 4 = 128, which puts the
  // later planes at offsets 512 and 640.
  std::vector<uint8_t> memory(64 * 8 + 2 * 32 * 4);
  int released = 0;
  // The lambda captures nothing, so it converts to a plain function pointer. The counter reaches
  // it through the context argument given to Wrap.
  auto release = [](void* count) { ++*static_cast<int*>(count); };
  const PixelBuffer::Plane planes[] = {{memory.data(), 8, 8, 64},
                                       {memory.data() + 512, 4, 4, 32},
                                       {memory.data() + 640, 4, 4, 32}};
  {
    PixelBufferRef buffer = PixelBuffer::Wrap(kPixelFormatY420, 8, 8, planes, release, &released);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->plane_count(), 3u);
    EXPECT_EQ(buffer->plane(2).data, memory.data() + 640);
    EXPECT_TRUE(buffer->has_surface());
    EXPECT_TRUE(IsPlanar420(buffer->format()));
    EXPECT_FALSE(IsTenBit(buffer->format()));
    PixelBufferRef second = buffer;
    // The second handle still holds the buffer, so clearing the first must not release the memory.
    // That happens when the block ends.
    buffer = {};
    EXPECT_EQ(released, 0);
  }
  EXPECT_EQ(released, 1);

  const PixelBuffer::Plane narrow[] = {{memory.data(), 8, 8, 4}};  // stride below the width
  const PixelBuffer::Plane empty[] = {{nullptr, 8, 8, 64}};
  // A refused Wrap leaves the memory with the caller, so the count must stay at 1. The reasons in
  // turn are a stride of 4 for a width of 8, a null plane, a zero width and a missing release
  // function.
  EXPECT_FALSE(PixelBuffer::Wrap(kPixelFormatY420, 8, 8, narrow, release, &released));
  EXPECT_FALSE(PixelBuffer::Wrap(kPixelFormatY420, 8, 8, empty, release, &released));
  EXPECT_FALSE(PixelBuffer::Wrap(kPixelFormatY420, 0, 8, planes, release, &released));
  EXPECT_FALSE(PixelBuffer::Wrap(kPixelFormatY420, 8, 8, planes, nullptr, &released));
  EXPECT_EQ(released, 1);
  EXPECT_TRUE(IsFullRange(kPixelFormatF420));
  EXPECT_FALSE(IsBiPlanar420(kPixelFormatF420));
}

TEST(PixelBuffer, HandlesCountReferences) {
  auto a = PixelBuffer::CreateBiPlanar420(kPixelFormat420v, 8, 8);
  EXPECT_EQ(a->reference_count(), 1u);
  {
    PixelBufferRef b = a;
    EXPECT_EQ(a->reference_count(), 2u);
    // A move hands over the reference without counting: b becomes empty and the total stays 2.
    PixelBufferRef c = std::move(b);
    EXPECT_FALSE(b);
    EXPECT_EQ(a->reference_count(), 2u);
  }
  EXPECT_EQ(a->reference_count(), 1u);
  PixelBuffer* raw = a.get();
  // Adopt takes over a reference that already exists, so one is added by hand first. Without it,
  // two handles would own the same single reference and release it twice.
  raw->Retain();
  auto adopted = PixelBufferRef::Adopt(raw);
  EXPECT_EQ(raw->reference_count(), 2u);
  // Detach empties the handle without releasing, so the count stays 2 and the raw pointer owes the
  // Release below.
  PixelBuffer* detached = adopted.Detach();
  EXPECT_EQ(raw->reference_count(), 2u);
  detached->Release();
  EXPECT_EQ(raw->reference_count(), 1u);
  {
    // Unlike Adopt, Share adds its own reference and gives it back at the end of the block.
    auto shared = PixelBufferRef::Share(raw);
    EXPECT_EQ(raw->reference_count(), 2u);
  }
  EXPECT_EQ(raw->reference_count(), 1u);
  EXPECT_FALSE(PixelBufferRef::Share(nullptr));
}

TEST(PixelBuffer, ColourAndDataAttachmentsReadBackAsSetAndDataIsNeverReplacedByIfAbsent) {
  auto buffer = PixelBuffer::CreateBiPlanar420(kPixelFormatX420, 16, 16);
  EXPECT_FALSE(buffer->matrix());
  EXPECT_EQ(buffer->data_attachment(DataAttachment::MasteringDisplayColorVolume), nullptr);

  buffer->SetMatrix(YCbCrMatrix::ItuR2020);
  buffer->SetTransferFunction(TransferFunction::SmpteSt2084Pq);
  buffer->SetColorPrimaries(ColorPrimaries::ItuR2020);
  const uint8_t first[4] = {0x03, 0xE8, 0x01, 0x90};
  const uint8_t second[4] = {0, 1, 0, 1};
  EXPECT_TRUE(buffer->SetDataAttachmentIfAbsent(DataAttachment::ContentLightLevelInfo, first));
  // The refusal is reported as false, and the comparison further down shows the first block still
  // in place.
  EXPECT_FALSE(buffer->SetDataAttachmentIfAbsent(DataAttachment::ContentLightLevelInfo, second));
  // A block of an unusual size is kept as given, so the import can refuse it.
  const uint8_t short_block[23] = {};
  buffer->SetDataAttachment(DataAttachment::MasteringDisplayColorVolume, short_block);

  EXPECT_EQ(buffer->matrix(), YCbCrMatrix::ItuR2020);
  EXPECT_EQ(buffer->transfer_function(), TransferFunction::SmpteSt2084Pq);
  EXPECT_EQ(buffer->color_primaries(), ColorPrimaries::ItuR2020);
  ASSERT_NE(buffer->data_attachment(DataAttachment::ContentLightLevelInfo), nullptr);
  EXPECT_EQ(*buffer->data_attachment(DataAttachment::ContentLightLevelInfo),
            std::vector<uint8_t>(first, first + 4));
  EXPECT_EQ(buffer->data_attachment(DataAttachment::MasteringDisplayColorVolume)->size(), 23u);
  // An attachment that was never set reads as null, not as an empty block.
  EXPECT_EQ(buffer->data_attachment(DataAttachment::AmbientViewingEnvironment), nullptr);

  buffer->RemoveAllAttachments();
  EXPECT_FALSE(buffer->transfer_function());
  EXPECT_EQ(buffer->data_attachment(DataAttachment::ContentLightLevelInfo), nullptr);
}

TEST(PixelBufferPool, ReleasedBuffersComeBackWithoutTheirAttachments) {
  PixelBufferPool pool(kPixelFormat420f, 64, 48, 2);
  PixelBuffer* first_address = nullptr;
  {
    auto first = pool.Get();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->format(), kPixelFormat420f);
    EXPECT_EQ(first->width(), 64u);
    first->SetMatrix(YCbCrMatrix::ItuR709);
    // A bare address for later comparison, which holds no reference and so does not keep the
    // buffer out of the pool.
    first_address = first.get();
    EXPECT_EQ(pool.idle_count(), 0u);
  }
  EXPECT_EQ(pool.idle_count(), 1u);
  auto again = pool.Get();
  // The same address proves reuse. The cleared matrix matters because a frame must not inherit the
  // colour settings of the one before it.
  EXPECT_EQ(again.get(), first_address);
  EXPECT_EQ(again->reference_count(), 1u);
  EXPECT_FALSE(again->matrix());
}

TEST(PixelBufferPool, KeepsNoMoreIdleBuffersThanAsked) {
  PixelBufferPool pool(kPixelFormat420v, 16, 16, 2);
  {
    std::vector<PixelBufferRef> out;
    // All five are held at once, so the idle limit of 2 does not restrict Get. When the vector
    // goes, two buffers are kept and the other three are not.
    for (int i = 0; i < 5; ++i) out.push_back(pool.Get());
  }
  EXPECT_EQ(pool.idle_count(), 2u);
  // The pool can be constructed with an unsupported format, and the failure appears as an empty
  // handle from Get.
  EXPECT_FALSE(PixelBufferPool(FourCharCode("BGRA"), 16, 16, 2).Get());
}

TEST(PixelBufferPool, BuffersOutliveTheirPoolAndReleaseFromOtherThreads) {
  std::vector<PixelBufferRef> out;
  {
    PixelBufferPool pool(kPixelFormatX420, 32, 32, 4);
    for (int i = 0; i < 8; ++i) out.push_back(pool.Get());
  }
  // The pool is gone; the buffers still hold valid memory and free themselves.
  for (auto& b : out) b->plane(1).data[0] = 1;
  std::vector<std::thread> threads;
  // Moving the handle into the thread makes that thread drop the last reference. The lambda is
  // mutable because it clears its own capture.
  for (auto& b : out) threads.emplace_back([ref = std::move(b)]() mutable { ref = {}; });
  for (auto& t : threads) t.join();

  PixelBufferPool pool(kPixelFormat420v, 32, 32, 64);
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&pool] {
      for (int i = 0; i < 500; ++i) {
        auto b = pool.Get();
        // A failed ASSERT inside the lambda returns from that lambda only, so the other workers
        // carry on.
        ASSERT_TRUE(b);
        // A count above one here would mean that a buffer still in use had been handed out again.
        EXPECT_EQ(b->reference_count(), 1u);
        PixelBufferRef copy = b;
      }
    });
  }
  for (auto& w : workers) w.join();
  // Each worker holds one buffer at a time, with copy sharing it, so four workers never need more
  // than four buffers. The limit of 64 plays no part.
  EXPECT_LE(pool.idle_count(), 4u);
}

}  // namespace
}  // namespace tl::platform
