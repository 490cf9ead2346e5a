// The stream filter "tolvane_webvtt_bounds", a module of this plug-in: a WebVTT file with a
// line or a cue longer than the playback core takes is read with them cut to a bound
// (webvtt_bounds.h).
#pragma once

#include <vlc_common.h>

int OpenWebVttBoundsFilter(vlc_object_t* object);
