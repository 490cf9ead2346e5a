// The Speex decoder and packetizer "tolvane_speex", modules of this plug-in: the core's own
// ones inside, flushed only once they have given something (speex_flush_guard.cpp).
#pragma once

#include <vlc_common.h>

int OpenSpeexFlushGuard(vlc_object_t* object);
void CloseSpeexFlushGuard(vlc_object_t* object);
int OpenSpeexPacketizerGuard(vlc_object_t* object);
void CloseSpeexPacketizerGuard(vlc_object_t* object);
