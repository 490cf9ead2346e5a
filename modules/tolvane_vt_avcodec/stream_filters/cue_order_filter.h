// The stream filter "tolvane_cue_order", a module of this plug-in: a SubRip, WebVTT, MicroDVD or
// MPL2 file whose cues are not in time order is read with them in order (cue_order.h).
#pragma once

#include <vlc_common.h>

int OpenCueOrderFilter(vlc_object_t* object);
