// The audio output modules of the platform, in order of preference: the sound server, the
// sound card, and last the library's silent output, which always opens, so a machine with
// neither (a container, a remote session) still plays the picture with the media's clock.
// TOLVANE_AUDIO_OUTPUT replaces the list, so a test can send the sound to an output whose
// samples it reads. Kept alone in its file so a test program can link its own definition
// instead (see vlc_lib_private.h).
#include <cstdlib>

#include "playback/vlc_lib/vlc_lib_private.h"

namespace vlc_lib {

const char* AudioOutputModules() {
  const char* chosen = std::getenv("TOLVANE_AUDIO_OUTPUT");
  return chosen != nullptr && chosen[0] != '\0' ? chosen : "pulse,alsa,adummy";
}

}  // namespace vlc_lib
