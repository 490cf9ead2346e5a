/*
 * Turns the colour fields of a playback core video format into FFmpeg's enum values, each field
 * through its own switch, so an unknown value in one leaves the others intact. A value without a
 * case becomes FFmpeg's "unspecified", not a guess. The size check for extra data stands apart
 * from this; neither function keeps state.
 */
#include "modules/tolvane_vt_avcodec/decoders/color_description.h"

#include <climits>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixfmt.h>
}

namespace tl::vlc_plugins {

// Each switch needs its default: the zeros set at the start are not neutral, since 0 in
// AVColorSpace means RGB.
FfmpegColorDescription ColorDescriptionFor(const video_format_t& format) {
  FfmpegColorDescription d{};
  d.range = format.b_color_range_full ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
  switch (format.space) {
    // FFmpeg has two BT.601 matrices with the same coefficients; AttachColor in frame_buffer.cpp
    // takes either to ItuR601.
    case COLOR_SPACE_BT601: d.matrix = AVCOL_SPC_BT470BG; break;
    case COLOR_SPACE_BT709: d.matrix = AVCOL_SPC_BT709; break;
    case COLOR_SPACE_BT2020: d.matrix = AVCOL_SPC_BT2020_NCL; break;
    default: d.matrix = AVCOL_SPC_UNSPECIFIED; break;
  }
  switch (format.transfer) {
    case TRANSFER_FUNC_LINEAR: d.transfer = AVCOL_TRC_LINEAR; break;
    case TRANSFER_FUNC_SRGB: d.transfer = AVCOL_TRC_GAMMA22; break;
    case TRANSFER_FUNC_BT470_BG: d.transfer = AVCOL_TRC_GAMMA28; break;
    case TRANSFER_FUNC_BT470_M: d.transfer = AVCOL_TRC_GAMMA22; break;
    case TRANSFER_FUNC_BT709: d.transfer = AVCOL_TRC_BT709; break;
    case TRANSFER_FUNC_SMPTE_ST2084: d.transfer = AVCOL_TRC_SMPTE2084; break;
    case TRANSFER_FUNC_SMPTE_240: d.transfer = AVCOL_TRC_SMPTE240M; break;
    case TRANSFER_FUNC_HLG: d.transfer = AVCOL_TRC_ARIB_STD_B67; break;
    default: d.transfer = AVCOL_TRC_UNSPECIFIED; break;
  }
  switch (format.primaries) {
    case COLOR_PRIMARIES_BT601_525: d.primaries = AVCOL_PRI_SMPTE170M; break;
    case COLOR_PRIMARIES_BT601_625: d.primaries = AVCOL_PRI_BT470BG; break;
    case COLOR_PRIMARIES_BT709: d.primaries = AVCOL_PRI_BT709; break;
    case COLOR_PRIMARIES_BT2020: d.primaries = AVCOL_PRI_BT2020; break;
    case COLOR_PRIMARIES_FCC1953: d.primaries = AVCOL_PRI_BT470M; break;
    default: d.primaries = AVCOL_PRI_UNSPECIFIED; break;  // DCI-P3 included
  }
  switch (format.chroma_location) {
    case CHROMA_LOCATION_LEFT: d.chroma_location = AVCHROMA_LOC_LEFT; break;
    case CHROMA_LOCATION_CENTER: d.chroma_location = AVCHROMA_LOC_CENTER; break;
    case CHROMA_LOCATION_TOP_LEFT: d.chroma_location = AVCHROMA_LOC_TOPLEFT; break;
    case CHROMA_LOCATION_TOP_CENTER: d.chroma_location = AVCHROMA_LOC_TOP; break;
    case CHROMA_LOCATION_BOTTOM_LEFT: d.chroma_location = AVCHROMA_LOC_BOTTOMLEFT; break;
    case CHROMA_LOCATION_BOTTOM_CENTER: d.chroma_location = AVCHROMA_LOC_BOTTOM; break;
    default: d.chroma_location = AVCHROMA_LOC_UNSPECIFIED; break;
  }
  return d;
}

bool ExtraDataSizeFits(size_t size) {
  // The padding is taken off the limit instead of added to size, where a huge size_t could wrap
  // round to a small sum and pass.
  return size <= static_cast<size_t>(INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE);
}

}  // namespace tl::vlc_plugins
