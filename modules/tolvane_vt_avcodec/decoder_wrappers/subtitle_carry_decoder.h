// The text subtitle decoder "tolvane_subs", a module of this plug-in: VLC's own one inside,
// with the cue a seek lands in shown again (subtitle_carry_decoder.cpp).
#pragma once

#include <vlc_common.h>

int OpenSubtitleCarry(vlc_object_t* object);
void CloseSubtitleCarry(vlc_object_t* object);
