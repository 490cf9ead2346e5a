// The WebVTT decoder "tolvane_webvtt", a module of this plug-in: VLC's own one inside, given
// each cue's text with a byte that is no UTF-8 shown as '?' (webvtt_sample.h).
#pragma once

#include <vlc_common.h>

int OpenWebVttText(vlc_object_t* object);
void CloseWebVttText(vlc_object_t* object);
