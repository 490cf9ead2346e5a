// The video decoder "tolvane_frame_times", a module of this plug-in: whatever decoder the list
// names next, loaded inside this one, for a player that keeps the times of its pictures
// (libvlc-additions/tolvane_frame_times.h); it declines every other player.
#pragma once

#include <vlc_common.h>

int OpenFrameTimes(vlc_object_t* object);
void CloseFrameTimes(vlc_object_t* object);
