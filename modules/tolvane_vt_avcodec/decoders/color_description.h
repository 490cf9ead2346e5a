// The colour description a stream's format carries, handed to the FFmpeg decoder the way
// the decoder module's table fixes it (playback core value -> FFmpeg value).
#pragma once

#include <cstddef>
#include <optional>

#include <vlc_common.h>
#include <vlc_es.h>

namespace tl::vlc_plugins {

struct FfmpegColorDescription {
  int range;            // AVColorRange
  int matrix;           // AVColorSpace
  int transfer;         // AVColorTransferCharacteristic
  int primaries;        // AVColorPrimaries
  int chroma_location;  // AVChromaLocation
};

// VLC 3 knows only full or limited range, so the range is always set.
FfmpegColorDescription ColorDescriptionFor(const video_format_t& format);

// Whether stream extra data of this many bytes can be handed to FFmpeg with its padding.
bool ExtraDataSizeFits(size_t size);

}  // namespace tl::vlc_plugins
