/*
 * Checks the helpers between VLC's decoder interface and FFmpeg: which picture sizes are decoded
 * one at a time, how a VLC format's colour fields become FFmpeg's, how large extra data may be,
 * and how a decoded AVFrame becomes a two-plane pixel buffer with its colour and HDR data. The
 * buffer tests fill frames with a pattern computed from plane, row and column, then recompute it
 * for each visible sample, so a swapped plane or a wrong stride shows as a wrong value.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/mastering_display_metadata.h>
#include <libavutil/pixdesc.h>
}

#include "modules/tolvane_vt_avcodec/decoders/color_description.h"
#include "modules/tolvane_vt_avcodec/decoders/frame_buffer.h"
#include "modules/tolvane_vt_avcodec/decoders/large_picture_threads.h"

namespace tl::vlc_plugins {
namespace {

using tl::platform::DataAttachment;

// The limit lies between 4096x2304, still decoded normally, and 5120x2880. Portrait sizes answer
// as their landscape twins do, and an unknown size of 0x0 counts as small. 65535x65535 has more
// pixels than a signed 32-bit int can hold, so an overflowing product would show here.
TEST(LargePictureThreads, OnlyPicturesBeyondFourKAreDecodedOneAtATime) {
  const struct {
    unsigned width, height;
    bool want;
  } cases[] = {
      {1920, 1080, false}, {3840, 2160, false}, {4096, 2160, false}, {2160, 3840, false}, {4096, 2304, false},
      {0, 0, false},       {5120, 2880, true},  {7680, 4320, true},  {4320, 7680, true},  {65535, 65535, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecodesOnePictureAtATime(c.width, c.height), c.want) << c.width << "x" << c.height;
  }
}

TEST(VtColorDescription, MapsEveryPropertyAsTheDecoderTableSays) {
  struct Case {
    const char* what;
    video_color_space_t space;
    video_transfer_func_t transfer;
    video_color_primaries_t primaries;
    video_chroma_location_t location;
    bool full;
    // Filled by position below: range, matrix, transfer, primaries, chroma location. The rows
    // depend on the order of that struct's members.
    FfmpegColorDescription want;
  };
  // Some mappings are not one to one: sRGB and BT.470 M transfer both become gamma 2.2, and the
  // BT.601 matrix becomes BT470BG whether the primaries are the 525-line or the 625-line ones.
  // DCI-P3 primaries come out as unspecified, while an undefined range flag simply means limited
  // range.
  const Case cases[] = {
      {"undefined", COLOR_SPACE_UNDEF, TRANSFER_FUNC_UNDEF, COLOR_PRIMARIES_UNDEF,
       CHROMA_LOCATION_UNDEF, false,
       {AVCOL_RANGE_MPEG, AVCOL_SPC_UNSPECIFIED, AVCOL_TRC_UNSPECIFIED, AVCOL_PRI_UNSPECIFIED,
        AVCHROMA_LOC_UNSPECIFIED}},
      {"hdr10", COLOR_SPACE_BT2020, TRANSFER_FUNC_SMPTE_ST2084, COLOR_PRIMARIES_BT2020,
       CHROMA_LOCATION_TOP_LEFT, false,
       {AVCOL_RANGE_MPEG, AVCOL_SPC_BT2020_NCL, AVCOL_TRC_SMPTE2084, AVCOL_PRI_BT2020,
        AVCHROMA_LOC_TOPLEFT}},
      {"full-range 601", COLOR_SPACE_BT601, TRANSFER_FUNC_SRGB, COLOR_PRIMARIES_BT601_525,
       CHROMA_LOCATION_CENTER, true,
       {AVCOL_RANGE_JPEG, AVCOL_SPC_BT470BG, AVCOL_TRC_GAMMA22, AVCOL_PRI_SMPTE170M,
        AVCHROMA_LOC_CENTER}},
      {"hlg 709", COLOR_SPACE_BT709, TRANSFER_FUNC_HLG, COLOR_PRIMARIES_BT709,
       CHROMA_LOCATION_BOTTOM_CENTER, false,
       {AVCOL_RANGE_MPEG, AVCOL_SPC_BT709, AVCOL_TRC_ARIB_STD_B67, AVCOL_PRI_BT709,
        AVCHROMA_LOC_BOTTOM}},
      {"old", COLOR_SPACE_BT601, TRANSFER_FUNC_BT470_BG, COLOR_PRIMARIES_BT601_625,
       CHROMA_LOCATION_LEFT, false,
       {AVCOL_RANGE_MPEG, AVCOL_SPC_BT470BG, AVCOL_TRC_GAMMA28, AVCOL_PRI_BT470BG,
        AVCHROMA_LOC_LEFT}},
      {"others", COLOR_SPACE_BT709, TRANSFER_FUNC_SMPTE_240, COLOR_PRIMARIES_DCI_P3,
       CHROMA_LOCATION_BOTTOM_LEFT, false,
       {AVCOL_RANGE_MPEG, AVCOL_SPC_BT709, AVCOL_TRC_SMPTE240M, AVCOL_PRI_UNSPECIFIED,
        AVCHROMA_LOC_BOTTOMLEFT}},
      {"fcc", COLOR_SPACE_BT709, TRANSFER_FUNC_BT470_M, COLOR_PRIMARIES_FCC1953,
       CHROMA_LOCATION_TOP_CENTER, false,
       {AVCOL_RANGE_MPEG, AVCOL_SPC_BT709, AVCOL_TRC_GAMMA22, AVCOL_PRI_BT470M,
        AVCHROMA_LOC_TOP}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    video_format_t format;
    // Clears the whole format first, so that only the five fields set below differ between cases.
    video_format_Init(&format, VLC_CODEC_VP9);
    format.space = c.space;
    format.transfer = c.transfer;
    format.primaries = c.primaries;
    format.chroma_location = c.location;
    format.b_color_range_full = c.full;
    const auto d = ColorDescriptionFor(format);
    EXPECT_EQ(d.range, c.want.range);
    EXPECT_EQ(d.matrix, c.want.matrix);
    EXPECT_EQ(d.transfer, c.want.transfer);
    EXPECT_EQ(d.primaries, c.want.primaries);
    EXPECT_EQ(d.chroma_location, c.want.chroma_location);
  }
}

TEST(VtColorDescription, ExtraDataUpToTheLargestPaddedSizeFits) {
  EXPECT_TRUE(ExtraDataSizeFits(0));
  // INT_MAX less FFmpeg's 64 bytes of input padding: 2147483583 + 64 is exactly 2147483647, and
  // one byte more would overflow an int.
  EXPECT_TRUE(ExtraDataSizeFits(2147483583u));
  EXPECT_FALSE(ExtraDataSizeFits(2147483584u));
}

struct FrameDeleter {
  // av_frame_free wants the address of a pointer, to null it; here that is the parameter's own
  // copy, and unique_ptr looks after its own.
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

// A frame whose sample at (x, y) of plane p is p * 50 + y * 9 + x (10-bit: times 3).
FramePtr PatternFrame(AVPixelFormat format, int width, int height) {
  FramePtr frame(av_frame_alloc());
  frame->format = format;
  frame->width = width;
  frame->height = height;
  // Format and size must be set before this call, which works out the planes and line sizes from
  // them. An alignment of 0 lets FFmpeg choose, so rows may be longer than the picture is wide.
  EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
  const bool wide = format == AV_PIX_FMT_YUV420P10LE || format == AV_PIX_FMT_P010LE;
  for (int p = 0; p < 3 && frame->data[p] != nullptr; ++p) {
    // Chroma rows round up: 5 luma rows have 3 chroma rows.
    const int rows = p == 0 ? height : (height + 1) / 2;
    // Runs to the end of the line, padding included, and counts single components, so in an
    // interleaved plane Cb and Cr each take an x of their own.
    const int samples = frame->linesize[p] / (wide ? 2 : 1);
    for (int y = 0; y < rows; ++y) {
      for (int x = 0; x < samples; ++x) {
        const int v = p * 50 + y * 9 + x;
        if (wide) {
          // Plane 1, row 2, x 3 gives v = 50 + 18 + 3 = 71 and a ten-bit sample of 213. P010 keeps
          // it in the upper ten bits, as 213 << 6 = 13632; the planar format keeps plain 213.
          const int ten = (v * 3) & 1023;
          reinterpret_cast<uint16_t*>(frame->data[p] + y * frame->linesize[p])[x] =
              static_cast<uint16_t>(format == AV_PIX_FMT_P010LE ? ten << 6 : ten);
        } else {
          frame->data[p][y * frame->linesize[p] + x] = static_cast<uint8_t>(v);
        }
      }
    }
  }
  return frame;
}

TEST(VtFrameBuffer, WritesPlanarAndBiPlanarFramesAsTwoPlaneBuffers) {
  struct Case {
    AVPixelFormat format;
    AVColorRange range;
    uint32_t want_format;
  };
  // The range picks between the limited and full variants of a format, except that YUVJ420P is
  // full range by its pixel format even when the frame leaves the range unspecified.
  const Case cases[] = {
      {AV_PIX_FMT_YUV420P, AVCOL_RANGE_MPEG, tl::platform::kPixelFormat420v},
      {AV_PIX_FMT_YUVJ420P, AVCOL_RANGE_UNSPECIFIED, tl::platform::kPixelFormat420f},
      {AV_PIX_FMT_NV12, AVCOL_RANGE_JPEG, tl::platform::kPixelFormat420f},
      {AV_PIX_FMT_YUV420P10LE, AVCOL_RANGE_MPEG, tl::platform::kPixelFormatX420},
      {AV_PIX_FMT_P010LE, AVCOL_RANGE_JPEG, tl::platform::kPixelFormatXf20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(av_get_pix_fmt_name(c.format));
    // Odd on both sides, so the chroma planes must round up to 4x3; halving downwards would lose
    // the last column and row.
    auto frame = PatternFrame(c.format, 7, 5);
    frame->color_range = c.range;
    auto buffer = BufferFromFrame(*frame);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->format(), c.want_format);
    EXPECT_EQ(buffer->width(), 7u);
    EXPECT_EQ(buffer->height(), 5u);
    const bool wide = tl::platform::IsTenBit(c.want_format);
    const bool planar = c.format != AV_PIX_FMT_NV12 && c.format != AV_PIX_FMT_P010LE;
    // The expected sample, from the same formula as PatternFrame. Ten-bit buffers hold samples in
    // the upper bits whichever layout the source had, so planar ten-bit input must be shifted on
    // the way.
    auto value = [&](int p, int x, int y) {
      const int v = p * 50 + y * 9 + x;
      return wide ? unsigned((v * 3) & 1023) << 6 : unsigned(v & 255);
    };
    // Here x counts components, not pixels: in plane 1, Cb is at 2 * i and Cr at 2 * i + 1. The
    // stride is in bytes, so it is applied before the cast to 16 bits.
    auto sample = [&](size_t p, unsigned x, unsigned y) {
      const auto& plane = buffer->plane(p);
      const uint8_t* row = plane.data + size_t{y} * plane.stride;
      return wide ? unsigned{reinterpret_cast<const uint16_t*>(row)[x]} : unsigned{row[x]};
    };
    for (unsigned y = 0; y < 5; ++y) {
      for (unsigned x = 0; x < 7; ++x) ASSERT_EQ(sample(0, x, y), value(0, x, y));
    }
    // For i = 2, y = 1, planar input must give 50 + 9 + 2 = 61 from plane 1, then 100 + 9 + 2 =
    // 111 from plane 2. Interleaved input keeps its neighbours, 63 and 64, both from plane 1.
    for (unsigned y = 0; y < 3; ++y) {
      for (unsigned i = 0; i < 4; ++i) {
        ASSERT_EQ(sample(1, 2 * i, y), planar ? value(1, i, y) : value(1, 2 * i, y));
        ASSERT_EQ(sample(1, 2 * i + 1, y), planar ? value(2, i, y) : value(1, 2 * i + 1, y));
      }
    }
  }
  // Layouts other than 4:2:0 are refused: no buffer for RGB, and 0 as the buffer format for 4:4:4.
  auto rgb = PatternFrame(AV_PIX_FMT_RGB24, 4, 4);
  EXPECT_FALSE(BufferFromFrame(*rgb));
  EXPECT_EQ(BufferFormatForFrame(AV_PIX_FMT_YUV444P, AVCOL_RANGE_MPEG), 0u);
}

TEST(VtFrameBuffer, CarriesTheFramesColourAndHdrSideData) {
  auto frame = PatternFrame(AV_PIX_FMT_YUV420P10LE, 8, 8);
  frame->color_trc = AVCOL_TRC_SMPTE2084;
  frame->colorspace = AVCOL_SPC_BT2020_NCL;
  frame->color_primaries = AVCOL_PRI_BT2020;
  // The side data belongs to the frame and is freed with it; the pointer is only for filling it
  // in.
  AVMasteringDisplayMetadata* m = av_mastering_display_metadata_create_side_data(frame.get());
  // FFmpeg keeps red, green, blue; the block is green, blue, red in 0.00002 units.
  m->display_primaries[0][0] = av_make_q(34000, 50000);
  m->display_primaries[0][1] = av_make_q(16000, 50000);
  m->display_primaries[1][0] = av_make_q(13250, 50000);
  m->display_primaries[1][1] = av_make_q(34500, 50000);
  m->display_primaries[2][0] = av_make_q(7500, 50000);
  m->display_primaries[2][1] = av_make_q(3000, 50000);
  m->white_point[0] = av_make_q(15635, 50000);
  m->white_point[1] = av_make_q(16450, 50000);
  m->max_luminance = av_make_q(1000, 1);
  m->min_luminance = av_make_q(1, 10000);
  // These flags say which values are filled in; the second half of the test leaves out the
  // luminance one.
  m->has_primaries = 1;
  m->has_luminance = 1;
  AVContentLightMetadata* light = av_content_light_metadata_create_side_data(frame.get());
  light->MaxCLL = 1000;
  light->MaxFALL = 400;

  auto buffer = BufferFromFrame(*frame);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(buffer->transfer_function(), tl::platform::TransferFunction::SmpteSt2084Pq);
  EXPECT_EQ(buffer->matrix(), tl::platform::YCbCrMatrix::ItuR2020);
  EXPECT_EQ(buffer->color_primaries(), tl::platform::ColorPrimaries::ItuR2020);
  // Big-endian, 16 bits per coordinate: green 13250 is 0x33c2, while red 34000, first in FFmpeg's
  // order, comes third as 0x84d0. Then the white point, and luminance as 32 bits in units of
  // 0.0001: 1000 becomes 10000000, or 0x00989680, and 1/10000 becomes 1.
  const std::vector<uint8_t> mastering = {0x33, 0xc2, 0x86, 0xc4, 0x1d, 0x4c, 0x0b, 0xb8,
                                          0x84, 0xd0, 0x3e, 0x80, 0x3d, 0x13, 0x40, 0x42,
                                          0x00, 0x98, 0x96, 0x80, 0x00, 0x00, 0x00, 0x01};
  ASSERT_NE(buffer->data_attachment(DataAttachment::MasteringDisplayColorVolume), nullptr);
  // Two big-endian 16-bit values follow for the light levels, MaxCLL first: 1000 is 0x03e8 and 400
  // is 0x0190.
  EXPECT_EQ(*buffer->data_attachment(DataAttachment::MasteringDisplayColorVolume), mastering);
  EXPECT_EQ(*buffer->data_attachment(DataAttachment::ContentLightLevelInfo),
            (std::vector<uint8_t>{0x03, 0xe8, 0x01, 0x90}));

  // Side data without luminance says nothing about the display: no block.
  auto plain = PatternFrame(AV_PIX_FMT_YUV420P, 8, 8);
  av_mastering_display_metadata_create_side_data(plain.get())->has_primaries = 1;
  // MaxCLL stays 0 here, and a MaxFALL on its own is not enough for a content light block.
  av_content_light_metadata_create_side_data(plain.get())->MaxFALL = 400;
  auto none = BufferFromFrame(*plain);
  EXPECT_EQ(none->data_attachment(DataAttachment::MasteringDisplayColorVolume), nullptr);
  EXPECT_EQ(none->data_attachment(DataAttachment::ContentLightLevelInfo), nullptr);
}

}  // namespace
}  // namespace tl::vlc_plugins
