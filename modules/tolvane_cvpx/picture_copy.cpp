/*
 * Turns the visible area of a 4:2:0 picture in CPU memory into a pixel buffer in one of two ways.
 * LendVisibleArea wraps the picture's own three planes and keeps the picture held until the buffer
 * lets it go; CopyVisibleArea fills a two-plane buffer, interleaving planar chroma and moving
 * planar 10-bit samples to the high bits. Both round the area's origin down to even and check
 * every plane they use with Holds before touching pixels, and report a mismatch by an empty buffer
 * or false.
 */
#include "modules/tolvane_cvpx/picture_copy.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tl::vlc_plugins {
namespace {

enum class Layout { BiPlanar, Planar };

// `word` is the bytes per sample, which turns sample positions into byte offsets later on. Both
// outputs stay unset when this returns false, so they may be read only after a true result.
bool Describe(vlc_fourcc_t chroma, Layout& layout, unsigned& word) {
  switch (chroma) {
    case VLC_CODEC_NV12: layout = Layout::BiPlanar; word = 1; return true;
    case VLC_CODEC_P010: layout = Layout::BiPlanar; word = 2; return true;
    case VLC_CODEC_I420:
    case VLC_CODEC_J420: layout = Layout::Planar; word = 1; return true;
    case VLC_CODEC_I420_10L: layout = Layout::Planar; word = 2; return true;
    default: return false;
  }
}

// Cb and Cr rows of `pairs` 8-bit samples into one row of pairs.
void Interleave8(const uint8_t* u, const uint8_t* v, uint8_t* dst, unsigned pairs) {
  unsigned i = 0;
#if defined(__SSE2__)
  // Each step turns 16 Cb and 16 Cr bytes into 32 output bytes: the low halves give the first 8
  // pairs, the high halves the next 8. The plain loop below takes the rest, so 35 pairs are two
  // steps and 3 single pairs. Unaligned loads are needed because a cropped row can start at any
  // byte.
  for (; i + 16 <= pairs; i += 16) {
    const __m128i cb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i));
    const __m128i cr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 2 * i), _mm_unpacklo_epi8(cb, cr));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 2 * i + 16), _mm_unpackhi_epi8(cb, cr));
  }
#endif
  for (; i < pairs; ++i) {
    dst[2 * i] = u[i];
    dst[2 * i + 1] = v[i];
  }
}

// Cb and Cr rows of `pairs` 10-bit samples in the low bits into one row of pairs in the
// high bits.
void Interleave10(const uint16_t* u, const uint16_t* v, uint16_t* dst, unsigned pairs) {
  unsigned i = 0;
#if defined(__SSE2__)
  for (; i + 8 <= pairs; i += 8) {
    // The shift by 6 puts 10 bits at the top of a 16-bit word: 1023 becomes 65472. `dst` counts
    // 16-bit samples here, so the second store lies 8 samples, not 16, after the first.
    const __m128i cb = _mm_slli_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i)), 6);
    const __m128i cr = _mm_slli_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i)), 6);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 2 * i), _mm_unpacklo_epi16(cb, cr));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 2 * i + 8), _mm_unpackhi_epi16(cb, cr));
  }
#endif
  for (; i < pairs; ++i) {
    dst[2 * i] = static_cast<uint16_t>(u[i] << 6);
    dst[2 * i + 1] = static_cast<uint16_t>(v[i] << 6);
  }
}

// Whether `plane` holds `rows` rows from `row`, each `bytes` long from byte `offset`.
bool Holds(const plane_t& plane, size_t offset, size_t bytes, unsigned row, unsigned rows) {
  // The width check is in bytes against the pitch, so callers multiply sample counts by the sample
  // size first. The row check is in rows of this plane, which for chroma means halved values.
  return offset + bytes <= static_cast<size_t>(plane.i_pitch) &&
         size_t{row} + rows <= static_cast<size_t>(plane.i_lines);
}

void ReleaseLentPicture(void* picture) { picture_Release(static_cast<picture_t*>(picture)); }

}  // namespace

bool IsLendableChroma(vlc_fourcc_t chroma) {
  return chroma == VLC_CODEC_I420 || chroma == VLC_CODEC_J420;
}

tl::platform::PixelBufferRef LendVisibleArea(picture_t& picture, vlc_fourcc_t chroma, VisibleArea area,
                                             bool full_range) {
  if (!IsLendableChroma(chroma) || picture.i_planes < 3 || area.width == 0 || area.height == 0) return {};
  // One chroma sample covers two luma columns and two rows, so an odd origin has no chroma sample
  // of its own. An x of 5 becomes 4: the area moves by one pixel and keeps its size.
  const unsigned x = area.x & ~1u;
  const unsigned y = area.y & ~1u;
  // Rounded up so that an odd last column or row still has chroma: a width of 5 needs 3 samples.
  const unsigned pairs = (area.width + 1) / 2;
  const unsigned chroma_rows = (area.height + 1) / 2;
  if (!Holds(picture.p[0], x, area.width, y, area.height)) return {};
  for (int p = 1; p <= 2; ++p) {
    if (!Holds(picture.p[p], x / 2, pairs, y / 2, chroma_rows)) return {};
  }
  auto view = [&](int p, unsigned px, unsigned py, unsigned w, unsigned h) {
    const plane_t& plane = picture.p[p];
    // `px` is added as bytes, which holds because the lendable chromas have 8-bit samples.
    return tl::platform::PixelBuffer::Plane{plane.p_pixels + size_t{py} * plane.i_pitch + px, w, h,
                                            static_cast<uint32_t>(plane.i_pitch)};
  };
  const tl::platform::PixelBuffer::Plane planes[] = {view(0, x, y, area.width, area.height),
                                                     view(1, x / 2, y / 2, pairs, chroma_rows),
                                                     view(2, x / 2, y / 2, pairs, chroma_rows)};
  // The hold keeps the picture from being reused while the buffer points into its planes;
  // ReleaseLentPicture gives it back.
  picture_t* held = picture_Hold(&picture);
  auto buffer = tl::platform::PixelBuffer::Wrap(
      full_range ? tl::platform::kPixelFormatF420 : tl::platform::kPixelFormatY420, area.width, area.height,
      planes, ReleaseLentPicture, held);
  // Without a buffer nothing will call ReleaseLentPicture, so the hold is dropped here.
  if (!buffer) picture_Release(held);
  return buffer;
}

bool IsCopyableChroma(vlc_fourcc_t chroma) {
  Layout layout;
  unsigned word;
  return Describe(chroma, layout, word);
}

bool CopyVisibleArea(const picture_t& picture, vlc_fourcc_t chroma, VisibleArea area,
                     tl::platform::PixelBuffer& out) {
  Layout layout;
  unsigned word;
  if (!Describe(chroma, layout, word)) return false;
  // The loops below write area.height rows of area.width samples without looking at the buffer's
  // size again, so size and sample depth must match exactly.
  if (out.plane_count() != 2 || out.width() != area.width || out.height() != area.height ||
      (tl::platform::IsTenBit(out.format()) ? 2u : 1u) != word) {
    return false;
  }
  const int planes_needed = layout == Layout::BiPlanar ? 2 : 3;
  if (picture.i_planes < planes_needed) return false;

  const unsigned x = area.x & ~1u;
  const unsigned y = area.y & ~1u;
  const auto& out_luma = out.plane(0);
  const auto& out_chroma = out.plane(1);
  // Chroma counts come from the destination plane, so the loops fill just that plane; the source
  // is then checked against the same counts.
  const unsigned pairs = out_chroma.width;
  const unsigned chroma_rows = out_chroma.height;
  if (!Holds(picture.p[0], size_t{x} * word, size_t{area.width} * word, y, area.height)) return false;
  if (layout == Layout::BiPlanar) {
    // In an interleaved row pair x / 2 starts at sample x, so the luma byte offset serves
    // unchanged: with x = 4 and 2-byte samples, byte 8 is the start of pair 2. Only the row is
    // halved.
    if (!Holds(picture.p[1], size_t{x} * word, size_t{pairs} * 2 * word, y / 2, chroma_rows)) return false;
  } else {
    for (int p = 1; p <= 2; ++p) {
      if (!Holds(picture.p[p], size_t{x / 2} * word, size_t{pairs} * word, y / 2, chroma_rows)) return false;
    }
  }

  const plane_t& luma = picture.p[0];
  // P010 samples already sit in the high bits and are copied as they are; only planar 10-bit input
  // needs the shift.
  const unsigned shift = word == 2 && layout == Layout::Planar ? 6 : 0;
  for (unsigned row = 0; row < area.height; ++row) {
    const uint8_t* in = luma.p_pixels + size_t{y + row} * luma.i_pitch + size_t{x} * word;
    uint8_t* dst = out_luma.data + size_t{row} * out_luma.stride;
    if (shift == 0) {
      std::memcpy(dst, in, size_t{area.width} * word);
    } else {
      // 10-bit planar samples sit in the low bits; the buffer keeps them in the high bits.
      const auto* in16 = reinterpret_cast<const uint16_t*>(in);
      auto* out16 = reinterpret_cast<uint16_t*>(dst);
      for (unsigned i = 0; i < area.width; ++i) out16[i] = static_cast<uint16_t>(in16[i] << shift);
    }
  }
  for (unsigned row = 0; row < chroma_rows; ++row) {
    uint8_t* dst = out_chroma.data + size_t{row} * out_chroma.stride;
    if (layout == Layout::BiPlanar) {
      const plane_t& uv = picture.p[1];
      std::memcpy(dst, uv.p_pixels + size_t{y / 2 + row} * uv.i_pitch + size_t{x} * word,
                  size_t{pairs} * 2 * word);
      continue;
    }
    const plane_t& cb = picture.p[1];
    const plane_t& cr = picture.p[2];
    // Each planar chroma row has one sample per two luma columns, so the column is halved before
    // scaling to bytes: x = 4 with 2-byte samples gives byte 4.
    const size_t at = size_t{x / 2} * word;
    const uint8_t* u = cb.p_pixels + size_t{y / 2 + row} * cb.i_pitch + at;
    const uint8_t* v = cr.p_pixels + size_t{y / 2 + row} * cr.i_pitch + at;
    if (word == 1) {
      Interleave8(u, v, dst, pairs);
    } else {
      Interleave10(reinterpret_cast<const uint16_t*>(u), reinterpret_cast<const uint16_t*>(v),
                   reinterpret_cast<uint16_t*>(dst), pairs);
    }
  }
  return true;
}

}  // namespace tl::vlc_plugins
