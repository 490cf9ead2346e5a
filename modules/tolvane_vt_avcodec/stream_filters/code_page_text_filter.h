// The stream filter "tolvane_code_page_text", a module of this plug-in: an ASS/SSA or WebVTT
// file that is no UTF-8 is read as UTF-8 from the code page the program found for the
// subtitles beside the media ("subsdec-encoding"), as the core reads SubRip (code_page_text.h).
#pragma once

#include <vlc_common.h>

int OpenCodePageTextFilter(vlc_object_t* object);
