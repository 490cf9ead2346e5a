// The stream filter "tolvane_laces", a module of this plug-in: a local Matroska file is read
// with the blocks its Matroska library cannot read hidden (matroska_laces.h).
#pragma once

#include <vlc_common.h>

int OpenLaceGuardFilter(vlc_object_t* object);
void CloseLaceGuardFilter(vlc_object_t* object);
