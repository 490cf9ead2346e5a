// Detects a text header in front of MPEG program-stream data, for files that the
// container probe would otherwise take for text.
#pragma once

#include <cstddef>
#include <cstdint>

namespace player_core {

// Length of the printable text run at the start of `data` when exactly three valid
// program-stream units follow it (a pack header first, at least one carrying media);
// 0 otherwise. Looks only at the first 64 KiB; null gives 0. Pure; any thread.
size_t MpegPsTextPrefixSize(const uint8_t* data, size_t length);

}  // namespace player_core
