// Takes the place of the playback-library layer's own module list in the demo program (see
// vlc_lib_private.h: the list is chosen at link time).
#include "tools/video_demo/video_demo_audio_output.h"

#include "playback/vlc_lib/vlc_lib_private.h"

namespace tl::demo {

static std::string& Modules() {
  static std::string modules = "pulse,alsa,adummy";
  return modules;
}

void SetAudioOutputModules(const std::string& modules) { Modules() = modules; }

}  // namespace tl::demo

namespace vlc_lib {

const char* AudioOutputModules() { return tl::demo::Modules().c_str(); }

}  // namespace vlc_lib
