/*
 * Translates a video format's colour fields and HDR numbers into the forms a pixel buffer takes.
 * The lookup functions and block builders return an empty optional where the format gives nothing
 * usable, and the two attach functions skip those, so nothing is invented for an undefined field.
 * Colour values overwrite what the buffer holds while HDR blocks only fill gaps, so with several
 * formats the last defined colour wins but the first HDR block stays.
 */
#include "modules/shared/vlc_color_attachments.h"

namespace tl::vlc_plugins {
namespace {

using tl::platform::ColorPrimaries;
using tl::platform::TransferFunction;
using tl::platform::YCbCrMatrix;

void PutBigEndian16(uint8_t* out, uint16_t value) {
  out[0] = static_cast<uint8_t>(value >> 8);
  out[1] = static_cast<uint8_t>(value);
}

// High half first, so 10000000 (0x00989680) is written as 00 98 96 80 whatever the host's byte
// order.
void PutBigEndian32(uint8_t* out, uint32_t value) {
  PutBigEndian16(out, static_cast<uint16_t>(value >> 16));
  PutBigEndian16(out + 2, static_cast<uint16_t>(value));
}

}  // namespace

std::optional<YCbCrMatrix> MatrixOf(video_color_space_t space) {
  switch (space) {
    case COLOR_SPACE_BT601: return YCbCrMatrix::ItuR601;
    case COLOR_SPACE_BT709: return YCbCrMatrix::ItuR709;
    case COLOR_SPACE_BT2020: return YCbCrMatrix::ItuR2020;
    default: return std::nullopt;
  }
}

std::optional<TransferFunction> TransferOf(video_transfer_func_t transfer) {
  switch (transfer) {
    case TRANSFER_FUNC_LINEAR: return TransferFunction::Linear;
    case TRANSFER_FUNC_SRGB: return TransferFunction::Srgb;
    // The two BT.470 systems differ in gamma: 2.8 for B/G, 2.2 for M.
    case TRANSFER_FUNC_BT470_BG: return TransferFunction::Gamma28;
    case TRANSFER_FUNC_BT470_M: return TransferFunction::Gamma22;
    case TRANSFER_FUNC_BT709: return TransferFunction::ItuR709;
    case TRANSFER_FUNC_SMPTE_ST2084: return TransferFunction::SmpteSt2084Pq;
    case TRANSFER_FUNC_SMPTE_240: return TransferFunction::Smpte240M;
    case TRANSFER_FUNC_HLG: return TransferFunction::ItuR2100Hlg;
    default: return std::nullopt;
  }
}

std::optional<ColorPrimaries> PrimariesOf(video_color_primaries_t primaries) {
  switch (primaries) {
    case COLOR_PRIMARIES_BT601_525: return ColorPrimaries::SmpteC;
    case COLOR_PRIMARIES_BT601_625: return ColorPrimaries::Ebu3213;
    case COLOR_PRIMARIES_BT709: return ColorPrimaries::ItuR709;
    case COLOR_PRIMARIES_BT2020: return ColorPrimaries::ItuR2020;
    case COLOR_PRIMARIES_DCI_P3: return ColorPrimaries::DciP3;
    default: return std::nullopt;  // FCC 1953 has no CoreVideo name
  }
}

std::optional<std::array<uint8_t, 24>> MasteringBlock(const video_format_t& format) {
  // Maximum luminance alone decides whether the block exists; a minimum of 0 is still written as a
  // value.
  if (format.mastering.max_luminance == 0) return std::nullopt;
  std::array<uint8_t, 24> block{};
  // Six 16-bit coordinates fill bytes 0 to 11, which is why the white point starts at 12 and the
  // luminances at 16 and 20.
  for (int i = 0; i < 6; ++i) PutBigEndian16(&block[2 * i], format.mastering.primaries[i]);
  PutBigEndian16(&block[12], format.mastering.white_point[0]);
  PutBigEndian16(&block[14], format.mastering.white_point[1]);
  PutBigEndian32(&block[16], format.mastering.max_luminance);
  PutBigEndian32(&block[20], format.mastering.min_luminance);
  return block;
}

std::optional<std::array<uint8_t, 4>> ContentLightBlock(const video_format_t& format) {
  if (format.lighting.MaxCLL == 0) return std::nullopt;
  std::array<uint8_t, 4> block{};
  // MaxCLL 1000 and MaxFALL 400 give 03 E8 01 90. A MaxFALL of 0 is written as it is.
  PutBigEndian16(&block[0], format.lighting.MaxCLL);
  PutBigEndian16(&block[2], format.lighting.MaxFALL);
  return block;
}

// The three fields are independent: a format with a known matrix but undefined primaries changes
// just the matrix.
void AttachColor(const video_format_t& format, tl::platform::PixelBuffer& buffer) {
  if (auto matrix = MatrixOf(format.space)) buffer.SetMatrix(matrix);
  if (auto transfer = TransferOf(format.transfer)) buffer.SetTransferFunction(transfer);
  if (auto primaries = PrimariesOf(format.primaries)) buffer.SetColorPrimaries(primaries);
}

void AttachHdrMetadata(const video_format_t& format, tl::platform::PixelBuffer& buffer) {
  using tl::platform::DataAttachment;
  if (auto block = MasteringBlock(format)) {
    buffer.SetDataAttachmentIfAbsent(DataAttachment::MasteringDisplayColorVolume, *block);
  }
  if (auto block = ContentLightBlock(format)) {
    buffer.SetDataAttachmentIfAbsent(DataAttachment::ContentLightLevelInfo, *block);
  }
}

}  // namespace tl::vlc_plugins
