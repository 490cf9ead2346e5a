// "tolvane_threads", a module of this plug-in named in the decoder list ahead of the core's
// software decoders: very large pictures decoded one at a time, their slices among the threads
// (large_picture_threads_decoder.cpp).
#pragma once

#include <vlc_common.h>

int OpenLargePictureThreads(vlc_object_t* object);
