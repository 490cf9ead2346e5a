// The ASS/SSA subtitle decoder "tolvane_ass", a module of this plug-in: the playback core's
// own libass decoder ("libass") inside, handed the track's header and events held to bounds
// (ass_bounds.h) instead of the track's own.
#pragma once

#include <vlc_common.h>

int OpenAssBounds(vlc_object_t* object);
void CloseAssBounds(vlc_object_t* object);
