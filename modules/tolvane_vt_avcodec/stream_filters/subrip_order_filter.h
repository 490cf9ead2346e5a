// The stream filter "tolvane_cue_order", a module of this plug-in: a SubRip file whose cues are
// not in time order is read with them in order (subrip_order.h).
#pragma once

#include <vlc_common.h>

int OpenCueOrderFilter(vlc_object_t* object);
