// The video "shaders" of the drawing code: a frame's unconverted planes as an image, the
// conversion that turns them into colours (video shader, video colour filter) and the
// picture adjustment over it. Nothing here touches pixels; cairo_video_renderer.h draws a
// shader, converting the planes on the CPU with the maths of video_color.h.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "playback/video/video_color.h"
#include "playback/video/video_frame_converter.h"

namespace tl::skia {

// One decoded frame's planes as an image. The memory behind the planes belongs to the
// release context, which the image hands to `release` when it goes. Immutable; main
// thread (the release runs wherever the last reference goes).
class VideoImage {
 public:
  using ReleaseProc = void (*)(void* context);

  // `release` may be null (nothing to release).
  VideoImage(const VideoPlanes& planes, ReleaseProc release, void* context);
  ~VideoImage();
  VideoImage(const VideoImage&) = delete;
  VideoImage& operator=(const VideoImage&) = delete;

  const VideoPlanes& planes() const { return planes_; }
  int width() const { return static_cast<int>(planes_.width); }
  int height() const { return static_cast<int>(planes_.height); }
  // Distinct for every image made in the process (never 0), so converted pixels can be
  // cached by it.
  uint64_t uniqueId() const { return uniqueId_; }

 private:
  VideoPlanes planes_;
  ReleaseProc release_;
  void* context_;
  uint64_t uniqueId_;
};

// The video shader: samples `image` and converts each sample as `color` says, then
// applies the adjustments in order.
struct VideoShader {
  std::shared_ptr<const VideoImage> image;
  VideoColor color;
  std::vector<VideoAdjustment> adjustments;
};

// The converting colour filter: a colour in, its conversion out (no image).
struct VideoColorFilter {
  VideoColorUniforms uniforms;
  Rgb filter(Rgb planeValues) const { return ConvertVideoSample(uniforms, planeValues); }
};

// What a draw call takes: the shader to fill with. A paint without shader draws nothing.
struct VideoPaint {
  std::shared_ptr<const VideoShader> shader;
};

// A null image: std::runtime_error "Cannot create GPU video shader".
std::shared_ptr<const VideoShader> MakeVideoShader(const VideoColor& color,
                                                   std::shared_ptr<const VideoImage> video);
std::shared_ptr<const VideoColorFilter> MakeVideoColorFilter(const VideoColor& color);
// The adjustment over `input` (brightness 0..2, contrast 0..2, saturation 0..3; 1 leaves a
// factor alone). wideLuma: luminance weights of linear BT.2020 (EDR output). A null input:
// std::runtime_error "Cannot create GPU video shader".
std::shared_ptr<const VideoShader> AdjustVideoShader(std::shared_ptr<const VideoShader> input,
                                                     float brightness, float contrast,
                                                     float saturation, bool wideLuma);

}  // namespace tl::skia
