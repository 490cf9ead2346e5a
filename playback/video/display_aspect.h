// The display aspect of a picture from its visible size and its sample aspect.
#pragma once

#include <cstdint>

namespace tl::platform {

// Sample aspects beyond this factor either way stretch no real picture (anamorphic lenses
// squeeze about 2:1, the widest video formats use 4:3 samples); beyond it a stored sample
// aspect is a fault of the file, and one like 9:160000 drew the picture a few hundredths of
// a pixel wide.
inline constexpr double kMaxSampleAspect = 8;

// width × sarNum ÷ (height × sarDen); the picture's own shape (square samples) when the
// sample aspect lies outside 1:8 .. 8:1. The sizes are positive, the sample-aspect parts too.
float DisplayAspect(uint32_t width, uint32_t height, uint32_t sarNum, uint32_t sarDen);

}  // namespace tl::platform
