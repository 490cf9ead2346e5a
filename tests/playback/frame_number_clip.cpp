/*
 * Generates clips whose picture spells the frame number in light and dark bands, and reads that
 * number back from a decoded buffer. Both clip functions use the same FFmpeg filter graph, so one
 * band layout serves H.264 and AV1.
 */
#include "tests/playback/frame_number_clip.h"

#include <string>

#include "platform/pixel_buffer.h"
#include "tests/support/generated_media.h"

namespace preview_test {
namespace {

// Ten bits count from 0 to 1023, about 40 seconds at 25 frames a second. The graph's 10x1 source
// has to change together with this.
constexpr int kBands = 10;

// The code is drawn one pixel per band and scaled up, which keeps generation cheap.
std::string FrameNumberGraph(int width, int height, int seconds) {
  // Column X is light when bit X of N is set: frame 5 lights columns 0 and 2. The backslashes keep
  // commas inside the expression from ending the filter. Neighbour scaling adds no grey between
  // bands.
  return "color=c=black:s=10x1:r=" + std::to_string(kClipFramesPerSecond) + ":d=" + std::to_string(seconds) +
         ",format=gray,geq=lum='if(eq(mod(floor(N/pow(2\\,X))\\,2)\\,1)\\,235\\,16)',scale=" +
         std::to_string(width) + ":" + std::to_string(height) + ":flags=neighbor,format=yuv420p";
}

}  // namespace

std::filesystem::path FrameNumberClip(int width, int height, int seconds, int gop) {
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  const std::string graph = FrameNumberGraph(width, height, seconds);
  return test::GeneratedMedia("frames_" + size + "_" + std::to_string(seconds) + "s.mkv",
                              {"-f", "lavfi", "-i", graph, "-c:v", "libx264", "-preset", "veryfast", "-g",
                               std::to_string(gop)});
}

std::filesystem::path FrameNumberAv1Clip(const std::string& container, int bits, int seconds) {
  const std::string name = "frames_av1_" + std::to_string(bits) + "bit_" + std::to_string(seconds) + "s." + container;
  return test::GeneratedMedia(
      name, {"-f", "lavfi", "-i", FrameNumberGraph(320, 240, seconds), "-f", "lavfi", "-i",
             "sine=f=440:d=" + std::to_string(seconds) + ".5", "-c:v", "libsvtav1", "-preset", "12", "-svtav1-params",
             "keyint=" + std::to_string(kClipFramesPerSecond), "-pix_fmt", bits == 10 ? "yuv420p10le" : "yuv420p",
             "-c:a", container == "mp4" ? "aac" : "libopus"});
}

int FrameNumberOf(const tl::platform::PixelBuffer& buffer, unsigned visible_width, unsigned visible_height) {
  // Below ten pixels of width, bands would have to share columns.
  if (buffer.plane_count() < 1 || visible_width < kBands || visible_height == 0) return -1;
  const auto& luma = buffer.plane(0);
  const uint8_t* row = luma.data + static_cast<size_t>(visible_height / 2) * luma.stride;
  int number = 0;
  for (int b = 0; b < kBands; ++b) {
    // Takes the middle of the band, away from edges blurred by coding: at width 320 that is x =
    // 16, 48 and so on to 304.
    const unsigned x = (2 * b + 1) * visible_width / (2 * kBands);
    const uint8_t value = row[x];
    if (value > 180) {
      number |= 1 << b;
    } else if (value >= 70) {
      return -1;
    }
  }
  return number;
}

}  // namespace preview_test
