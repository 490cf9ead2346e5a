// Decoded FFmpeg frames in CPU memory (transferred from the device, or from the software
// decoders of the test mode) written into our pixel buffers, with the colour attachments
// and HDR blocks the frame carries.
#pragma once

#include <cstdint>

#include "platform/pixel_buffer.h"

struct AVFrame;

namespace tl::vlc_plugins {

// The buffer format for a frame's pixel format and range: '420v'/'420f' for 8-bit
// 4:2:0, 'x420'/'xf20' for 10-bit; 0 for anything else.
uint32_t BufferFormatForFrame(int pixel_format, int color_range);

// A buffer of the frame's visible size (FFmpeg has applied the cropping) holding the frame
// as two-plane 4:2:0, the Cb Cr planes interleaved and 10-bit samples in the high bits of
// their words. Null for an unsupported pixel format or when memory runs out.
tl::platform::PixelBufferRef BufferFromFrame(const AVFrame& frame);

}  // namespace tl::vlc_plugins
