/*
 * Builds immutable, shared descriptions of how to draw a video frame: an image owns the release of
 * its planes, a shader pairs it with a colour, and each adjustment yields a longer copy, with no
 * pixel converted here.
 */
#include "playback/video/video_shader.h"

#include <atomic>
#include <stdexcept>
#include <utility>

namespace tl::skia {
namespace {

// Counts from 1, leaving 0 free to mean no image; atomic, so images made on different threads
// still get distinct ids.
std::atomic<uint64_t> g_nextImageId{1};

}  // namespace

VideoImage::VideoImage(const VideoPlanes& planes, ReleaseProc release, void* context)
    : planes_(planes), release_(release), context_(context), uniqueId_(g_nextImageId.fetch_add(1)) {}

VideoImage::~VideoImage() {
  if (release_ != nullptr) release_(context_);
}

std::shared_ptr<const VideoShader> MakeVideoShader(const VideoColor& color,
                                                   std::shared_ptr<const VideoImage> video) {
  if (!video) throw std::runtime_error("Cannot create GPU video shader");
  auto shader = std::make_shared<VideoShader>();
  shader->image = std::move(video);
  shader->color = color;
  return shader;
}

std::shared_ptr<const VideoColorFilter> MakeVideoColorFilter(const VideoColor& color) {
  auto filter = std::make_shared<VideoColorFilter>();
  // Worked out once here, so filter() only reads them for each colour.
  filter->uniforms = MakeVideoColorUniforms(color);
  return filter;
}

std::shared_ptr<const VideoShader> AdjustVideoShader(std::shared_ptr<const VideoShader> input,
                                                     float brightness, float contrast,
                                                     float saturation, bool wideLuma) {
  if (!input) throw std::runtime_error("Cannot create GPU video shader");
  // The copy shares the image but has its own adjustment list, so other holders of the input see
  // no change.
  auto shader = std::make_shared<VideoShader>(*input);
  // Appended, not merged: brightness 0.5 and then 1.5 stay two steps, applied in that order.
  shader->adjustments.push_back({brightness, contrast, saturation, wideLuma});
  return shader;
}

}  // namespace tl::skia
