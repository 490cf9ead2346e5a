// The stream filter "tolvane_line_ends", a module of this plug-in: a text subtitle file with
// CR line ends is read with LF ones (line_ends.h).
#pragma once

#include <vlc_common.h>

int OpenLineEndFilter(vlc_object_t* object);
void CloseLineEndFilter(vlc_object_t* object);
