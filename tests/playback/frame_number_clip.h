// A clip whose every frame shows its own number as a bar code, so a test can tell which
// frame a preview captured: ten vertical bands across the picture, band b light when bit b
// of the frame number is set.
#pragma once

#include <filesystem>

namespace tl::platform {
class PixelBuffer;
}

namespace preview_test {

inline constexpr int kClipFramesPerSecond = 25;

// H.264 in Matroska, `seconds` long at 25 frames a second, a key frame every `gop` frames.
std::filesystem::path FrameNumberClip(int width, int height, int seconds, int gop);
// The number the frame shows, read from the luma plane of an 8-bit two-plane buffer; -1
// when a band is neither clearly light nor clearly dark.
int FrameNumberOf(const tl::platform::PixelBuffer& buffer, unsigned visible_width, unsigned visible_height);
// The media time of a frame number, in milliseconds.
inline long long FrameTimeMs(int frame_number) { return frame_number * 1000LL / kClipFramesPerSecond; }

}  // namespace preview_test
