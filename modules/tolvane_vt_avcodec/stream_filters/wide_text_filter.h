// The stream filter "tolvane_wide_text", a module of this plug-in: a text subtitle file in
// UTF-16 (with its byte-order mark or without) or UTF-32 is read as UTF-8. The playback
// core reads UTF-16 only behind its mark and then loses lines of MicroDVD, MPL2 and TMPlayer
// files, and reads UTF-32 not at all: such files were taken and showed nothing.
#pragma once

#include <vlc_common.h>

int OpenWideTextFilter(vlc_object_t* object);
