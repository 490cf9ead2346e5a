// Colour description and HDR metadata of a playback-core video format, written onto one
// of our pixel buffers as the attachments CoreVideo would carry.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include <vlc_common.h>
#include <vlc_es.h>

#include "platform/pixel_buffer.h"

namespace tl::vlc_plugins {

std::optional<tl::platform::YCbCrMatrix> MatrixOf(video_color_space_t space);
std::optional<tl::platform::TransferFunction> TransferOf(video_transfer_func_t transfer);
std::optional<tl::platform::ColorPrimaries> PrimariesOf(video_color_primaries_t primaries);

// The SMPTE ST 2086 block (24 bytes, big-endian: the six primary coordinates in the order
// the format stores them, white point, maximum then minimum luminance); none when the
// format's maximum luminance is 0.
std::optional<std::array<uint8_t, 24>> MasteringBlock(const video_format_t& format);
// MaxCLL then MaxFALL, big-endian; none when MaxCLL is 0.
std::optional<std::array<uint8_t, 4>> ContentLightBlock(const video_format_t& format);

// Sets matrix, transfer function and primaries where the format defines them (others are
// left as they are).
void AttachColor(const video_format_t& format, tl::platform::PixelBuffer& buffer);
// Adds the two HDR blocks of the format where the buffer has none yet, so a value already
// present (the picture's own) wins over a later, more general one.
void AttachHdrMetadata(const video_format_t& format, tl::platform::PixelBuffer& buffer);

}  // namespace tl::vlc_plugins
