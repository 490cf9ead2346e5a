// The sound decoder "tolvane_sound_pieces", a module of this plug-in: the core's FFmpeg decoder
// inside, its sound of long frames handed on in pieces (sound_pieces_decoder.cpp).
#pragma once

#include <vlc_common.h>

int OpenSoundPieces(vlc_object_t* object);
void CloseSoundPieces(vlc_object_t* object);
