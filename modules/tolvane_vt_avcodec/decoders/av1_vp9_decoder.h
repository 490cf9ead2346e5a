// The video decoder "tolvane_vt_avcodec", the plug-in's main module: AV1 and VP9 decoded on a
// hardware device into pictures that carry our pixel buffers (av1_vp9_decoder.cpp).
#pragma once

#include <vlc_common.h>

// The private options of the tests: FFmpeg's software decoders in the device's place, and the
// packet whose sending is made to fail (0: none).
inline constexpr char kAv1Vp9SoftwareTest[] = "tl-vt-avcodec-software-test";
inline constexpr char kAv1Vp9FailAtPacket[] = "tl-vt-avcodec-fail-at-packet";

int OpenAv1Vp9Decoder(vlc_object_t* object);
void CloseAv1Vp9Decoder(vlc_object_t* object);
