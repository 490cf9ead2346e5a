// The Speex decoder "tolvane_speex", a module of this plug-in: VLC's own one inside, flushed
// only once it has decoded (speex_flush_guard.cpp).
#pragma once

#include <vlc_common.h>

int OpenSpeexFlushGuard(vlc_object_t* object);
void CloseSpeexFlushGuard(vlc_object_t* object);
