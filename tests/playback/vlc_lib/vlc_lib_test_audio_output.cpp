// Test programs have no sound hardware: their players use the library's dummy audio
// output. This definition takes the place of the library's own at link time.
#include "playback/vlc_lib/vlc_lib_private.h"

namespace vlc_lib {

const char* AudioOutputModules() { return "adummy"; }

}  // namespace vlc_lib
