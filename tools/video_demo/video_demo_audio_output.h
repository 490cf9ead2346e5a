// The audio output modules of the video demo: the platform's, then VLC's silent output, so
// the demo also plays (and shows its visualizations) where there is no sound device.
#pragma once

#include <string>

namespace tl::demo {

// A VLC module list ("pulse,alsa,adummy"); call before the first player is made.
void SetAudioOutputModules(const std::string& modules);

}  // namespace tl::demo
