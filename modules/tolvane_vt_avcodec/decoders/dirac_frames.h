// "tolvane_dirac", a module of this plug-in named in the decoder list ahead of the core's
// software decoders: Dirac (VC-2 among it) is decoded into FFmpeg's own frames
// (dirac_frames.cpp).
#pragma once

#include <vlc_common.h>

int OpenDiracFrames(vlc_object_t* object);
