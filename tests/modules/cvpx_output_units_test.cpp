/*
 * Checks the helpers behind the cvpx output without playing any media: the tests build small VLC
 * pictures or overlay regions in memory, call a helper and compare the result with values worked
 * out here. The overlay tests cover the hash and the tracker that uses it to choose between
 * delivering, clearing and doing nothing. The picture tests fill planes with values computed from
 * plane, row and column, so a sample taken from the wrong place shows up as a wrong value, whether
 * it was copied or lent. The rest cover colour and HDR attachments and the reference counts that
 * tie a buffer to its picture.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <vlc_common.h>
#include <vlc_picture.h>

#include "modules/shared/buffer_picture_context.h"
#include "modules/shared/vlc_color_attachments.h"
#include "modules/tolvane_cvpx/overlay_tracker.h"
#include "modules/tolvane_cvpx/picture_copy.h"
#include "platform/pixel_buffer.h"

namespace tl::vlc_plugins {
namespace {

using tl::platform::DataAttachment;
using tl::platform::PixelBuffer;

// The baseline is one region of 40 by 10 pixels with four bytes each, so a row takes 160 bytes and
// the whole 1600. The variants start as copies of it, and a failure therefore points at the part
// that was altered.
TEST(OverlayHash, NewTextAtTheSameGeometryChangesTheHash) {
  std::vector<uint8_t> one(40 * 10 * 4, 0x11);
  std::vector<uint8_t> two = one;
  // Row 5 starts at byte 800, so this is byte 817, the second byte of pixel 4. Place and size stay
  // equal, which leaves the pixels as the only difference.
  two[40 * 4 * 5 + 17] = 0x12;  // one byte of one pixel differs
  OverlayRegionView a{10, 200, 40, 10, 255, one.data(), 160, 40, 10};
  OverlayRegionView b = a;
  b.pixels = two.data();
  const OverlayRegionView as[] = {a};
  const OverlayRegionView bs[] = {b};
  // The same pixels in other memory hash alike: the hash reads the pixels, not their address.
  std::vector<uint8_t> copy = one;
  OverlayRegionView elsewhere = a;
  elsewhere.pixels = copy.data();
  const OverlayRegionView elsewheres[] = {elsewhere};
  EXPECT_EQ(OverlayHash(320, 240, elsewheres), OverlayHash(320, 240, as));
  EXPECT_NE(OverlayHash(320, 240, as), OverlayHash(320, 240, bs));

  // These changes leave the pixel bytes alone, so the hash has to take in placement, alpha and
  // rendering size too. Otherwise a subtitle that only moved would count as unchanged.
  struct Change {
    const char* what;
    OverlayRegionView region;
    uint32_t width, height;
  };
  OverlayRegionView moved = a;
  moved.y = 201;
  OverlayRegionView faded = a;
  faded.alpha = 128;
  OverlayRegionView wider = a;
  wider.width = 41;
  const Change changes[] = {
      {"moved", moved, 320, 240}, {"faded", faded, 320, 240}, {"wider", wider, 320, 240},
      {"other rendering size", a, 640, 480}};
  for (const auto& c : changes) {
    const OverlayRegionView changed[] = {c.region};
    EXPECT_NE(OverlayHash(c.width, c.height, changed), OverlayHash(320, 240, as)) << c.what;
  }
  // Bytes beyond a row's visible pixels (the pitch's padding) do not count.
  std::vector<uint8_t> padded(48 * 10 * 4, 0x11);
  // The pitch grows from 160 to 192 bytes while 40 pixels stay visible. Byte 176, altered below,
  // belongs to pixel 44 of the first row and so lies in the padding. Equal hashes also show that
  // the pitch itself does not count.
  OverlayRegionView with_padding = a;
  with_padding.pixels = padded.data();
  with_padding.pitch = 48 * 4;
  padded[44 * 4] = 0x99;
  const OverlayRegionView ps[] = {with_padding};
  EXPECT_EQ(OverlayHash(320, 240, ps), OverlayHash(320, 240, as));
}

// The loop asks Next what to do and then confirms it with Delivered or Cleared; Nothing needs no
// confirmation. Hash 2 appears on both sides of the clear and must be delivered both times, so
// clearing has to forget the last delivered hash.
TEST(OverlayTracker, DeliversEachChangeOnceAndClearsOnce) {
  using Step = OverlayTracker::Step;
  // One question to the tracker and the answer it must give; the hash is 0 where no regions are
  // shown.
  struct Event {
    bool regions;
    uint64_t hash;
    Step want;
  };
  const Event events[] = {
      {false, 0, Step::Nothing},  // nothing shown yet: no clearing call
      {true, 1, Step::Deliver},  {true, 1, Step::Nothing}, {true, 2, Step::Deliver},
      {false, 0, Step::Clear},   {false, 0, Step::Nothing}, {true, 2, Step::Deliver},
  };
  OverlayTracker tracker;
  int index = 0;
  for (const auto& e : events) {
    const Step step = tracker.Next(e.regions, e.hash);
    EXPECT_EQ(step, e.want) << "event " << index++;
    if (step == Step::Deliver) tracker.Delivered(e.hash);
    if (step == Step::Clear) tracker.Cleared();
  }
}

// A picture whose sample at (x, y) of plane p holds a value that names its place.
picture_t* PatternPicture(vlc_fourcc_t chroma, unsigned width, unsigned height) {
  // The caller holds the reference made here and must release it.
  picture_t* picture = picture_New(chroma, width, height, 1, 1);
  const bool wide = chroma == VLC_CODEC_P010 || chroma == VLC_CODEC_I420_10L;
  for (int p = 0; p < picture->i_planes; ++p) {
    plane_t& plane = picture->p[p];
    for (int y = 0; y < plane.i_lines; ++y) {
      // The pitch is in bytes, so two-byte samples halve the count. The loop covers the whole
      // pitch, which gives the padding known values too. In an interleaved chroma plane x counts
      // single samples: Cb at even x, Cr at odd x.
      for (int x = 0; x < plane.i_pitch / (wide ? 2 : 1); ++x) {
        const unsigned value = static_cast<unsigned>(p * 61 + y * 7 + x * 3);
        if (wide) {
          // P010 keeps its ten bits at the top of the 16-bit word, I420_10L at the bottom. Plane
          // 1, row 2, column 5 gives 61 + 14 + 15 = 90, stored as 5760 for P010 and as 90 for
          // I420_10L.
          reinterpret_cast<uint16_t*>(plane.p_pixels + y * plane.i_pitch)[x] =
              static_cast<uint16_t>(chroma == VLC_CODEC_P010 ? (value & 1023) << 6 : value & 1023);
        } else {
          // The cast wraps the value modulo 256, which the comparisons repeat with & 255.
          plane.p_pixels[y * plane.i_pitch + x] = static_cast<uint8_t>(value);
        }
      }
    }
  }
  return picture;
}

// Each area goes into a two-plane buffer of exactly its size, and each visible sample is then
// compared with the pattern at the shifted position. The 31 by 17 area covers odd sizes, where
// chroma does not divide evenly.
TEST(PictureCopy, TakesTheVisibleAreaOfEveryFourTwoZeroLayout) {
  struct Case {
    vlc_fourcc_t chroma;
    uint32_t format;
    VisibleArea area;
  };
  const Case cases[] = {
      {VLC_CODEC_NV12, tl::platform::kPixelFormat420v, {0, 0, 64, 32}},
      {VLC_CODEC_NV12, tl::platform::kPixelFormat420v, {6, 4, 30, 18}},
      {VLC_CODEC_P010, tl::platform::kPixelFormatX420, {2, 2, 40, 20}},
      {VLC_CODEC_I420, tl::platform::kPixelFormat420v, {4, 2, 31, 17}},
      {VLC_CODEC_J420, tl::platform::kPixelFormat420f, {0, 0, 64, 32}},
      {VLC_CODEC_I420_10L, tl::platform::kPixelFormatXf20, {8, 6, 22, 10}},
  };
  for (const auto& c : cases) {
    // The four bytes of a fourcc are its characters in memory order, so they can be printed as
    // text.
    SCOPED_TRACE(std::string(reinterpret_cast<const char*>(&c.chroma), 4) + " at " +
                 std::to_string(c.area.x) + "," + std::to_string(c.area.y));
    picture_t* picture = PatternPicture(c.chroma, 64, 32);
    auto buffer = PixelBuffer::CreateBiPlanar420(c.format, c.area.width, c.area.height);
    ASSERT_TRUE(CopyVisibleArea(*picture, c.chroma, c.area, *buffer));
    const bool wide = tl::platform::IsTenBit(c.format);
    // The buffer has interleaved chroma in every case, so the source layout alone decides where
    // the expected Cb and Cr come from.
    const bool planar = c.chroma == VLC_CODEC_I420 || c.chroma == VLC_CODEC_J420 ||
                        c.chroma == VLC_CODEC_I420_10L;
    // Gives the value as the destination stores it: ten-bit samples sit in the upper bits even
    // when the source was I420_10L, so the copy has to shift those by six.
    auto expected = [&](int p, unsigned x, unsigned y) {
      const unsigned v = static_cast<unsigned>(p * 61 + y * 7 + x * 3);
      return wide ? (v & 1023) << 6 : v & 255;
    };
    // The stride is in bytes, so the row is found before the cast to 16-bit samples. On plane 1, x
    // counts single samples and not pairs.
    auto sample = [&](size_t p, unsigned x, unsigned y) {
      const auto& plane = buffer->plane(p);
      const uint8_t* row = plane.data + size_t{y} * plane.stride;
      return wide ? unsigned{reinterpret_cast<const uint16_t*>(row)[x]} : unsigned{row[x]};
    };
    for (unsigned y = 0; y < c.area.height; ++y) {
      for (unsigned x = 0; x < c.area.width; ++x) {
        ASSERT_EQ(sample(0, x, y), expected(0, c.area.x + x, c.area.y + y)) << x << "," << y;
      }
    }
    // Chroma has half the resolution both ways. For NV12 at 6,4 this gives 3,2, so the first Cb is
    // sample 6 of row 2, 61 + 14 + 18 = 93, and Cr is the next one, 96. For I420 at 4,2 it gives
    // 2,1, so Cb is 74 from plane 1 and Cr 135 from plane 2.
    const unsigned cx = c.area.x / 2;
    const unsigned cy = c.area.y / 2;
    for (unsigned y = 0; y < buffer->plane(1).height; ++y) {
      for (unsigned i = 0; i < buffer->plane(1).width; ++i) {
        const unsigned cb = planar ? expected(1, cx + i, cy + y) : expected(1, 2 * (cx + i), cy + y);
        const unsigned cr = planar ? expected(2, cx + i, cy + y) : expected(1, 2 * (cx + i) + 1, cy + y);
        ASSERT_EQ(sample(1, 2 * i, y), cb) << i << "," << y;
        ASSERT_EQ(sample(1, 2 * i + 1, y), cr) << i << "," << y;
      }
    }
    picture_Release(picture);
  }
}

TEST(PictureCopy, RefusesAreasOutsideThePictureAndMismatchedBuffers) {
  picture_t* nv12 = PatternPicture(VLC_CODEC_NV12, 64, 32);
  auto fits = PixelBuffer::CreateBiPlanar420(tl::platform::kPixelFormat420v, 32, 16);
  // The core pads its planes; only an area past the allocated rows and bytes is refused.
  const unsigned pitch = static_cast<unsigned>(nv12->p[0].i_pitch);
  const unsigned lines = static_cast<unsigned>(nv12->p[0].i_lines);
  // The area ends at pitch - 30 + 32, two bytes past the row.
  EXPECT_FALSE(CopyVisibleArea(*nv12, VLC_CODEC_NV12, {pitch - 30, 0, 32, 16}, *fits));
  // The area ends at lines - 14 + 16, two rows past the allocation.
  EXPECT_FALSE(CopyVisibleArea(*nv12, VLC_CODEC_NV12, {0, lines - 14, 32, 16}, *fits));
  EXPECT_FALSE(CopyVisibleArea(*nv12, VLC_CODEC_NV12, {0, 0, 30, 16}, *fits));  // size differs
  auto ten_bit = PixelBuffer::CreateBiPlanar420(tl::platform::kPixelFormatX420, 32, 16);
  // The size fits here, so the sample depth alone must cause the refusal.
  EXPECT_FALSE(CopyVisibleArea(*nv12, VLC_CODEC_NV12, {0, 0, 32, 16}, *ten_bit));
  // The picture is still NV12; naming a chroma that is not 4:2:0 is enough to be refused.
  EXPECT_FALSE(CopyVisibleArea(*nv12, VLC_CODEC_YUYV, {0, 0, 32, 16}, *fits));
  // This area ends exactly at the picture's corner, 64,32, which must still be accepted.
  EXPECT_TRUE(CopyVisibleArea(*nv12, VLC_CODEC_NV12, {32, 16, 32, 16}, *fits));
  picture_Release(nv12);
}

// An 8-bit planar picture over memory of the test's own, which notes when the core lets it go.
struct OwnedPlanarPicture {
  static constexpr unsigned kWidth = 64, kHeight = 32;
  std::vector<uint8_t> planes[3];
  // Set by the destroy callback, so it stays false as long as anything holds a reference.
  bool destroyed = false;
  // Null if creation failed. Otherwise the test owns the first reference and has to release it, as
  // this struct has no destructor that does.
  picture_t* picture = nullptr;

  explicit OwnedPlanarPicture(vlc_fourcc_t chroma) {
    video_format_t format;
    video_format_Init(&format, chroma);
    video_format_Setup(&format, chroma, kWidth, kHeight, kWidth, kHeight, 1, 1);
    picture_resource_t resource{};
    // The destroy callback finds this object through the pointer, so the object must stay at its
    // address and outlive the picture.
    resource.p_sys = reinterpret_cast<picture_sys_t*>(this);
    resource.pf_destroy = [](picture_t* p) {
      reinterpret_cast<OwnedPlanarPicture*>(p->p_sys)->destroyed = true;
      std::free(p);  // a picture with its own destroy function is freed by it
    };
    for (int p = 0; p < 3; ++p) {
      const unsigned width = p == 0 ? kWidth : kWidth / 2, lines = p == 0 ? kHeight : kHeight / 2;
      // The 16 spare bytes make the pitch 80 for luma and 48 for chroma, so code that mistook the
      // width for the pitch would read shifted rows.
      const unsigned pitch = width + 16;
      planes[p].resize(size_t{pitch} * lines);
      for (unsigned y = 0; y < lines; ++y) {
        for (unsigned x = 0; x < pitch; ++x) planes[p][y * pitch + x] = static_cast<uint8_t>(p * 61 + y * 7 + x * 3);
      }
      // The picture uses this memory directly, so the vectors must not be resized from here on.
      resource.p[p].p_pixels = planes[p].data();
      resource.p[p].i_lines = static_cast<int>(lines);
      resource.p[p].i_pitch = static_cast<int>(pitch);
    }
    picture = picture_NewFromResource(&format, &resource);
    video_format_Clean(&format);
  }
};

TEST(PictureLending, ViewsTheVisibleAreaInPlaceAndHoldsThePictureUntilTheLastReference) {
  struct Case {
    vlc_fourcc_t chroma;
    bool full_range;
    uint32_t format;
    VisibleArea area;
  };
  const Case cases[] = {
      {VLC_CODEC_I420, false, tl::platform::kPixelFormatY420, {0, 0, 64, 32}},
      {VLC_CODEC_I420, false, tl::platform::kPixelFormatY420, {5, 3, 31, 17}},  // odd origin: down to even
      {VLC_CODEC_J420, true, tl::platform::kPixelFormatF420, {2, 2, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.area.x) + "," + std::to_string(c.area.y));
    // Declared before the buffer and so destroyed after it: dropping the last reference writes to
    // this object.
    OwnedPlanarPicture owned(c.chroma);
    ASSERT_NE(owned.picture, nullptr);
    tl::platform::PixelBufferRef buffer = LendVisibleArea(*owned.picture, c.chroma, c.area, c.full_range);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->format(), c.format);
    ASSERT_EQ(buffer->plane_count(), 3u);
    EXPECT_EQ(buffer->width(), c.area.width);
    EXPECT_EQ(buffer->height(), c.area.height);
    // Rounding the origin down to even keeps luma and chroma aligned, since one chroma sample
    // serves two columns and two rows. An origin of 5,3 becomes 4,2 while the size stays 31 by 17.
    const unsigned x0 = c.area.x & ~1u, y0 = c.area.y & ~1u;
    for (size_t p = 0; p < 3; ++p) {
      const auto& plane = buffer->plane(p);
      const unsigned shift = p == 0 ? 0 : 1;
      // Half sizes round up, so 31 by 17 has 16 by 9 chroma samples and a single pixel still has
      // one.
      EXPECT_EQ(plane.width, p == 0 ? c.area.width : (c.area.width + 1) / 2);
      EXPECT_EQ(plane.height, p == 0 ? c.area.height : (c.area.height + 1) / 2);
      for (unsigned y = 0; y < plane.height; ++y) {
        for (unsigned x = 0; x < plane.width; ++x) {
          // With the origin at 4,2 the first luma sample is 14 + 12 = 26 and the first Cb sample,
          // at chroma position 2,1, is 61 + 7 + 6 = 74.
          const unsigned want = (p * 61 + ((y0 >> shift) + y) * 7 + ((x0 >> shift) + x) * 3) & 255;
          ASSERT_EQ(plane.data[size_t{y} * plane.stride + x], want) << p << " " << x << "," << y;
        }
      }
    }
    // The decoder's picture outlives the core's reference while the screen holds it.
    picture_Release(owned.picture);
    EXPECT_FALSE(owned.destroyed);
    // The copy counts as a reference of its own, so emptying the first handle must not end the
    // picture.
    tl::platform::PixelBufferRef copy = buffer;
    buffer = {};
    EXPECT_FALSE(owned.destroyed);
    // The destroy callback runs within this assignment, so the flag can be read straight after it.
    copy = {};
    EXPECT_TRUE(owned.destroyed);
  }
}

TEST(PictureLending, RefusesOtherChromasAndAreasPastThePlanesWithoutHolding) {
  OwnedPlanarPicture owned(VLC_CODEC_I420);
  ASSERT_NE(owned.picture, nullptr);
  // The picture is I420 and the area fits, so the chroma argument alone causes this refusal and
  // the next.
  EXPECT_FALSE(LendVisibleArea(*owned.picture, VLC_CODEC_NV12, {0, 0, 64, 32}, false));
  EXPECT_FALSE(LendVisibleArea(*owned.picture, VLC_CODEC_I420_10L, {0, 0, 64, 32}, false));
  EXPECT_FALSE(LendVisibleArea(*owned.picture, VLC_CODEC_I420, {0, 0, 0, 32}, false));
  // Rows 2 + 32 = 34 exceed the 32 there are; in the next case 80 + 16 = 96 exceeds the luma pitch
  // of 80.
  EXPECT_FALSE(LendVisibleArea(*owned.picture, VLC_CODEC_I420, {0, 2, 64, 32}, false));  // rows past the end
  EXPECT_FALSE(LendVisibleArea(*owned.picture, VLC_CODEC_I420, {80, 0, 16, 16}, false));  // bytes past the pitch
  picture_Release(owned.picture);
  EXPECT_TRUE(owned.destroyed) << "a refusal holds nothing";
}

video_format_t Hdr10Format() {
  video_format_t format;
  video_format_Init(&format, VLC_CODEC_I420_10L);
  format.space = COLOR_SPACE_BT2020;
  format.transfer = TRANSFER_FUNC_SMPTE_ST2084;
  format.primaries = COLOR_PRIMARIES_BT2020;
  // x and y pairs in the order green, blue, red, which the expected block keeps.
  const uint16_t primaries[6] = {13250, 34500, 7500, 3000, 34000, 16000};
  std::memcpy(format.mastering.primaries, primaries, sizeof primaries);
  format.mastering.white_point[0] = 15635;
  format.mastering.white_point[1] = 16450;
  format.mastering.max_luminance = 10000000;
  format.mastering.min_luminance = 1;
  format.lighting.MaxCLL = 1000;
  format.lighting.MaxFALL = 400;
  return format;
}

TEST(ColorAttachments, HdrBlocksAreBigEndianInTheFormatsOrderAndNeverReplaced) {
  const video_format_t format = Hdr10Format();
  const auto mastering = MasteringBlock(format);
  ASSERT_TRUE(mastering);
  // Six primaries and two white point values take two bytes each, the two luminances four each: 16
  // + 8 = 24. The first value, 13250, is 0x33c2 and is written high byte first; the maximum
  // luminance comes before the minimum.
  const std::array<uint8_t, 24> want = {0x33, 0xc2, 0x86, 0xc4, 0x1d, 0x4c, 0x0b, 0xb8,
                                        0x84, 0xd0, 0x3e, 0x80, 0x3d, 0x13, 0x40, 0x42,
                                        0x00, 0x98, 0x96, 0x80, 0x00, 0x00, 0x00, 0x01};
  EXPECT_EQ(*mastering, want);
  EXPECT_EQ(ContentLightBlock(format), (std::array<uint8_t, 4>{0x03, 0xe8, 0x01, 0x90}));

  // A zero maximum means the value is unknown, so no block is made even though MaxFALL and the
  // primaries are still set.
  video_format_t fall_only = format;
  fall_only.lighting.MaxCLL = 0;
  fall_only.mastering.max_luminance = 0;
  EXPECT_FALSE(ContentLightBlock(fall_only));
  EXPECT_FALSE(MasteringBlock(fall_only));

  auto buffer = PixelBuffer::CreateBiPlanar420(tl::platform::kPixelFormatX420, 16, 16);
  // The buffer already carries levels of 50 and 20. They must survive the format's 1000 and 400,
  // while the missing mastering block is still added.
  const uint8_t own[4] = {0, 50, 0, 20};
  buffer->SetDataAttachment(DataAttachment::ContentLightLevelInfo, own);
  AttachHdrMetadata(format, *buffer);
  AttachColor(format, *buffer);
  EXPECT_EQ(*buffer->data_attachment(DataAttachment::ContentLightLevelInfo),
            std::vector<uint8_t>(own, own + 4));
  EXPECT_EQ(buffer->data_attachment(DataAttachment::MasteringDisplayColorVolume)->size(), 24u);
  EXPECT_EQ(buffer->transfer_function(), tl::platform::TransferFunction::SmpteSt2084Pq);
  EXPECT_EQ(buffer->matrix(), tl::platform::YCbCrMatrix::ItuR2020);
  EXPECT_EQ(buffer->color_primaries(), tl::platform::ColorPrimaries::ItuR2020);
}

TEST(ColorAttachments, UndefinedValuesAttachNothing) {
  // An empty result lets the caller leave the attachment off instead of recording a guess.
  EXPECT_FALSE(MatrixOf(COLOR_SPACE_UNDEF));
  EXPECT_FALSE(TransferOf(TRANSFER_FUNC_UNDEF));
  EXPECT_FALSE(PrimariesOf(COLOR_PRIMARIES_UNDEF));
  EXPECT_EQ(TransferOf(TRANSFER_FUNC_HLG), tl::platform::TransferFunction::ItuR2100Hlg);
  EXPECT_EQ(MatrixOf(COLOR_SPACE_BT601), tl::platform::YCbCrMatrix::ItuR601);
  EXPECT_EQ(PrimariesOf(COLOR_PRIMARIES_BT601_625), tl::platform::ColorPrimaries::Ebu3213);
}

TEST(BufferPictureContext, PicturesKeepTheirBufferUntilTheLastCopyIsReleased) {
  video_format_t format;
  video_format_Init(&format, VLC_CODEC_CVPX_NV12);
  format.i_width = format.i_visible_width = 32;
  format.i_height = format.i_visible_height = 16;
  picture_t* picture = picture_NewFromFormat(&format);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(PictureBuffer(picture), nullptr);
  auto buffer = PixelBuffer::CreateBiPlanar420(tl::platform::kPixelFormat420v, 32, 16);
  // The test's handle is one reference and the picture's context the second.
  ASSERT_TRUE(AttachPixelBuffer(picture, buffer));
  EXPECT_EQ(PictureBuffer(picture), buffer.get());
  EXPECT_EQ(buffer->reference_count(), 2u);

  // VLC copies the context when one picture takes over another's, so the copy must hold the buffer
  // by itself until it is destroyed.
  picture_context_t* copy = picture->context->copy(picture->context);
  EXPECT_EQ(buffer->reference_count(), 3u);
  copy->destroy(copy);
  EXPECT_EQ(buffer->reference_count(), 2u);

  // Attaching another buffer lets go of the first.
  ASSERT_TRUE(AttachPixelBuffer(picture, PixelBuffer::CreateBiPlanar420(
                                             tl::platform::kPixelFormat420v, 32, 16)));
  EXPECT_EQ(buffer->reference_count(), 1u);
  picture_Release(picture);
}

}  // namespace
}  // namespace tl::vlc_plugins
