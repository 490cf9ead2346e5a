// The audio output modules of the platform, in order of preference. Kept alone in its
// file so a test program can link its own definition instead (see vlc_lib_private.h).
#include "playback/vlc_lib/vlc_lib_private.h"

namespace vlc_lib {

const char* AudioOutputModules() { return "pulse,alsa"; }

}  // namespace vlc_lib
