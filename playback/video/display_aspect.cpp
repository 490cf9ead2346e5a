/*
 * Gives the width-to-height ratio a picture is shown at: 720x576 with samples of 16:15 is 11520 /
 * 8640, about 1.33.
 */
#include "playback/video/display_aspect.h"

namespace tl::platform {

float DisplayAspect(uint32_t width, uint32_t height, uint32_t sarNum, uint32_t sarDen) {
  const double sample = static_cast<double>(sarNum) / static_cast<double>(sarDen);
  const bool sane = sample >= 1 / kMaxSampleAspect && sample <= kMaxSampleAspect;
  // Multiplied as floats, so large sizes cannot wrap in 32 bits.
  return (static_cast<float>(width) * static_cast<float>(sane ? sarNum : 1)) /
         (static_cast<float>(height) * static_cast<float>(sane ? sarDen : 1));
}

}  // namespace tl::platform
