// A clip whose every frame shows its own number as a bar code, so a test can tell which
// frame a preview captured: ten vertical bands across the picture, band b light when bit b
// of the frame number is set.
#pragma once

#include <filesystem>
#include <string>

namespace tl::platform {
class PixelBuffer;
}

namespace preview_test {

inline constexpr int kClipFramesPerSecond = 25;

// H.264 in Matroska, `seconds` long at 25 frames a second, a key frame every `gop` frames.
std::filesystem::path FrameNumberClip(int width, int height, int seconds, int gop);
// The same code in AV1, `container` "mkv" or "mp4", 8 or 10 bits, a key frame every second,
// with a tone half a second longer than the picture so the input never ends before it.
std::filesystem::path FrameNumberAv1Clip(const std::string& container, int bits, int seconds);
// The number the frame shows, read from the luma plane of an 8-bit two-plane buffer; -1
// when a band is neither clearly light nor clearly dark.
int FrameNumberOf(const tl::platform::PixelBuffer& buffer, unsigned visible_width, unsigned visible_height);
// The media time of a frame number, in milliseconds.
inline long long FrameTimeMs(int frame_number) { return frame_number * 1000LL / kClipFramesPerSecond; }

}  // namespace preview_test
