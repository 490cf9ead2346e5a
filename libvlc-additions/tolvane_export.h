// Marks the functions our shared library adds to the playback library's public interface;
// everything else in the library stays hidden.
#pragma once

#define TOLVANE_VLC_API extern "C" __attribute__((visibility("default")))
