/*
 * Copies a decoded 4:2:0 frame from CPU memory into a newly created two-plane pixel buffer. The
 * frame's pixel format is first reduced to a layout, which decides both the buffer's format and
 * the way its rows are copied: straight, interleaved, or interleaved and shifted. Colour
 * attachments and HDR blocks are added once the pixels are in place. Failure yields a null buffer,
 * and the frame itself is only read.
 */
#include "modules/tolvane_vt_avcodec/decoders/frame_buffer.h"

#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/mastering_display_metadata.h>
#include <libavutil/pixfmt.h>
#include <libavutil/rational.h>
}

namespace tl::vlc_plugins {
namespace {

using tl::platform::ColorPrimaries;
using tl::platform::DataAttachment;
using tl::platform::TransferFunction;
using tl::platform::YCbCrMatrix;

// Groups pixel formats by how their bytes lie in memory; range is no part of it and is worked out
// in BufferFormatForFrame.
enum class Layout { Nv12, P010, Planar8, Planar10, Unsupported };

Layout LayoutOf(int pixel_format) {
  switch (pixel_format) {
    case AV_PIX_FMT_NV12: return Layout::Nv12;
    case AV_PIX_FMT_P010LE: return Layout::P010;
    case AV_PIX_FMT_YUV420P:
    // The same three planes as YUV420P: the format differs only in implying full range.
    case AV_PIX_FMT_YUVJ420P: return Layout::Planar8;
    case AV_PIX_FMT_YUV420P10LE: return Layout::Planar10;
    default: return Layout::Unsupported;
  }
}

// Writes the low 16 bits and drops the rest, so a 32-bit value takes two calls, the first with the
// value shifted right by 16.
void PutBigEndian16(uint8_t* out, uint32_t value) {
  out[0] = static_cast<uint8_t>(value >> 8);
  out[1] = static_cast<uint8_t>(value);
}

// Turns a rational into a whole number of 1/scale units, rounded to nearest: 3127/10000 at scale
// 50000 gives 15635. A zero denominator, which FFmpeg uses for an unset value, gives 0 instead of
// a division by zero.
uint32_t Scaled(AVRational value, int64_t scale) {
  if (value.den == 0) return 0;
  return static_cast<uint32_t>(av_rescale(value.num, scale, value.den));
}

// The three properties are set independently, and one that is unspecified or has no case here is
// left unset on the buffer.
void AttachColor(const AVFrame& frame, tl::platform::PixelBuffer& buffer) {
  switch (frame.colorspace) {
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M: buffer.SetMatrix(YCbCrMatrix::ItuR601); break;
    case AVCOL_SPC_BT709: buffer.SetMatrix(YCbCrMatrix::ItuR709); break;
    case AVCOL_SPC_BT2020_NCL: buffer.SetMatrix(YCbCrMatrix::ItuR2020); break;
    case AVCOL_SPC_SMPTE240M: buffer.SetMatrix(YCbCrMatrix::Smpte240M); break;
    default: break;
  }
  switch (frame.color_trc) {
    // BT.601, BT.709 and 10-bit BT.2020 define the same transfer curve, so one attachment serves
    // all three.
    case AVCOL_TRC_BT709:
    case AVCOL_TRC_SMPTE170M:
    case AVCOL_TRC_BT2020_10: buffer.SetTransferFunction(TransferFunction::ItuR709); break;
    case AVCOL_TRC_SMPTE2084: buffer.SetTransferFunction(TransferFunction::SmpteSt2084Pq); break;
    case AVCOL_TRC_ARIB_STD_B67: buffer.SetTransferFunction(TransferFunction::ItuR2100Hlg); break;
    case AVCOL_TRC_SMPTE240M: buffer.SetTransferFunction(TransferFunction::Smpte240M); break;
    case AVCOL_TRC_LINEAR: buffer.SetTransferFunction(TransferFunction::Linear); break;
    case AVCOL_TRC_IEC61966_2_1: buffer.SetTransferFunction(TransferFunction::Srgb); break;
    case AVCOL_TRC_GAMMA22: buffer.SetTransferFunction(TransferFunction::Gamma22); break;
    case AVCOL_TRC_GAMMA28: buffer.SetTransferFunction(TransferFunction::Gamma28); break;
    default: break;
  }
  switch (frame.color_primaries) {
    case AVCOL_PRI_BT709: buffer.SetColorPrimaries(ColorPrimaries::ItuR709); break;
    case AVCOL_PRI_BT470BG: buffer.SetColorPrimaries(ColorPrimaries::Ebu3213); break;
    case AVCOL_PRI_SMPTE170M: buffer.SetColorPrimaries(ColorPrimaries::SmpteC); break;
    case AVCOL_PRI_BT2020: buffer.SetColorPrimaries(ColorPrimaries::ItuR2020); break;
    case AVCOL_PRI_SMPTE431: buffer.SetColorPrimaries(ColorPrimaries::DciP3); break;
    case AVCOL_PRI_SMPTE432: buffer.SetColorPrimaries(ColorPrimaries::P3D65); break;
    default: break;
  }
}

// The frame's HDR side data as the same blocks the video output writes from a format:
// SMPTE ST 2086 order (green, blue, red), chromaticities in 0.00002, luminance in 0.0001.
void AttachHdr(const AVFrame& frame, tl::platform::PixelBuffer& buffer) {
  if (const AVFrameSideData* side = av_frame_get_side_data(&frame, AV_FRAME_DATA_MASTERING_DISPLAY_METADATA)) {
    const auto* m = reinterpret_cast<const AVMasteringDisplayMetadata*>(side->data);
    // Zero stands for both a missing and a zero peak; either way the whole mastering block is left
    // out below.
    const uint32_t max_luminance = m->has_luminance ? Scaled(m->max_luminance, 10000) : 0;
    if (m->has_primaries && max_luminance != 0) {
      // 24 bytes: three primaries of 4 bytes each (x, then y), 4 for the white point, then 4 each
      // for the highest and lowest luminance.
      uint8_t block[24];
      // FFmpeg stores red, green, blue at 0, 1, 2; the block starts with green, so red is read
      // last and lands in bytes 8 to 11.
      const int order[3] = {1, 2, 0};
      for (int i = 0; i < 3; ++i) {
        PutBigEndian16(&block[4 * i], Scaled(m->display_primaries[order[i]][0], 50000));
        PutBigEndian16(&block[4 * i + 2], Scaled(m->display_primaries[order[i]][1], 50000));
      }
      PutBigEndian16(&block[12], Scaled(m->white_point[0], 50000));
      PutBigEndian16(&block[14], Scaled(m->white_point[1], 50000));
      // High half first: 1000 cd/m2 is 10000000 units, 0x00989680, written as 00 98 96 80.
      PutBigEndian16(&block[16], max_luminance >> 16);
      PutBigEndian16(&block[18], max_luminance);
      // No flag check is needed here, since a non-zero peak already means has_luminance was set.
      const uint32_t min_luminance = Scaled(m->min_luminance, 10000);
      PutBigEndian16(&block[20], min_luminance >> 16);
      PutBigEndian16(&block[22], min_luminance);
      buffer.SetDataAttachment(DataAttachment::MasteringDisplayColorVolume, block);
    }
  }
  if (const AVFrameSideData* side = av_frame_get_side_data(&frame, AV_FRAME_DATA_CONTENT_LIGHT_LEVEL)) {
    const auto* light = reinterpret_cast<const AVContentLightMetadata*>(side->data);
    // A MaxCLL of 0 means unknown, so no block is written; MaxFALL is passed on even when it is 0.
    if (light->MaxCLL != 0) {
      uint8_t block[4];
      PutBigEndian16(&block[0], light->MaxCLL);
      PutBigEndian16(&block[2], light->MaxFALL);
      buffer.SetDataAttachment(DataAttachment::ContentLightLevelInfo, block);
    }
  }
}

// Only the visible bytes of each row are copied, because the two strides may differ through
// padding. The row number is made signed before it meets src_stride: FFmpeg allows a negative
// linesize, and an unsigned product would wrap.
void CopyRows(uint8_t* dst, size_t dst_stride, const uint8_t* src, int src_stride,
              size_t bytes, unsigned rows) {
  for (unsigned r = 0; r < rows; ++r) {
    std::memcpy(dst + r * dst_stride, src + static_cast<ptrdiff_t>(r) * src_stride, bytes);
  }
}

}  // namespace

// Full range can be signalled by the frame's range field or by the J pixel format alone, so either
// is enough; an unspecified range counts as limited.
uint32_t BufferFormatForFrame(int pixel_format, int color_range) {
  const bool full = color_range == AVCOL_RANGE_JPEG || pixel_format == AV_PIX_FMT_YUVJ420P;
  switch (LayoutOf(pixel_format)) {
    case Layout::Nv12:
    case Layout::Planar8: return tl::platform::BiPlanar420Format(8, full);
    case Layout::P010:
    case Layout::Planar10: return tl::platform::BiPlanar420Format(10, full);
    case Layout::Unsupported: break;
  }
  return 0;
}

tl::platform::PixelBufferRef BufferFromFrame(const AVFrame& frame) {
  const uint32_t format = BufferFormatForFrame(frame.format, frame.color_range);
  // Sizes are checked while still signed, as a negative one would become huge in the casts below.
  if (format == 0 || frame.width <= 0 || frame.height <= 0) return {};
  auto buffer = tl::platform::PixelBuffer::CreateBiPlanar420(
      format, static_cast<uint32_t>(frame.width), static_cast<uint32_t>(frame.height));
  if (!buffer) return {};
  const auto& luma = buffer->plane(0);
  const auto& chroma = buffer->plane(1);
  // Loop bounds come from the buffer's planes. The chroma width counts Cb Cr pairs: a 1920 x 1080
  // frame has 960 pairs in 540 rows, so an 8-bit chroma row takes 1920 bytes.
  const unsigned width = luma.width;
  const unsigned height = luma.height;
  const unsigned pairs = chroma.width;
  const unsigned chroma_rows = chroma.height;
  switch (LayoutOf(frame.format)) {
    case Layout::Nv12:
      CopyRows(luma.data, luma.stride, frame.data[0], frame.linesize[0], width, height);
      CopyRows(chroma.data, chroma.stride, frame.data[1], frame.linesize[1], pairs * 2, chroma_rows);
      break;
    case Layout::P010:
      // Two bytes a sample, four a pair. P010 already keeps its samples in the high bits, so rows
      // are copied unshifted.
      CopyRows(luma.data, luma.stride, frame.data[0], frame.linesize[0], width * 2, height);
      CopyRows(chroma.data, chroma.stride, frame.data[1], frame.linesize[1], pairs * 4, chroma_rows);
      break;
    case Layout::Planar8:
      CopyRows(luma.data, luma.stride, frame.data[0], frame.linesize[0], width, height);
      // Cb and Cr are separate planes with their own linesize, so each row pointer is worked out
      // on its own; pair i goes to bytes 2i and 2i + 1.
      for (unsigned r = 0; r < chroma_rows; ++r) {
        const uint8_t* cb = frame.data[1] + static_cast<ptrdiff_t>(r) * frame.linesize[1];
        const uint8_t* cr = frame.data[2] + static_cast<ptrdiff_t>(r) * frame.linesize[2];
        uint8_t* out = chroma.data + size_t{r} * chroma.stride;
        for (unsigned i = 0; i < pairs; ++i) {
          out[2 * i] = cb[i];
          out[2 * i + 1] = cr[i];
        }
      }
      break;
    case Layout::Planar10: {
      // Samples sit in the low 10 bits of each word; CoreVideo's 10-bit formats keep them
      // in the high bits.
      for (unsigned r = 0; r < height; ++r) {
        const auto* in = reinterpret_cast<const uint16_t*>(
            frame.data[0] + static_cast<ptrdiff_t>(r) * frame.linesize[0]);
        auto* out = reinterpret_cast<uint16_t*>(luma.data + size_t{r} * luma.stride);
        // The top value 1023 becomes 65472, which still fits the 16-bit word; video black, 64,
        // becomes 4096.
        for (unsigned i = 0; i < width; ++i) out[i] = static_cast<uint16_t>(in[i] << 6);
      }
      for (unsigned r = 0; r < chroma_rows; ++r) {
        const auto* cb = reinterpret_cast<const uint16_t*>(
            frame.data[1] + static_cast<ptrdiff_t>(r) * frame.linesize[1]);
        const auto* cr = reinterpret_cast<const uint16_t*>(
            frame.data[2] + static_cast<ptrdiff_t>(r) * frame.linesize[2]);
        auto* out = reinterpret_cast<uint16_t*>(chroma.data + size_t{r} * chroma.stride);
        for (unsigned i = 0; i < pairs; ++i) {
          out[2 * i] = static_cast<uint16_t>(cb[i] << 6);
          out[2 * i + 1] = static_cast<uint16_t>(cr[i] << 6);
        }
      }
      break;
    }
    // Not reached in practice, as format 0 has already returned above; it keeps the switch
    // complete.
    case Layout::Unsupported:
      return {};
  }
  AttachColor(frame, *buffer);
  AttachHdr(frame, *buffer);
  return buffer;
}

}  // namespace tl::vlc_plugins
