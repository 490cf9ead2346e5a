// How the playback core's software decoders use their threads for a stream of very large
// pictures. A frame thread writes a picture of its own and keeps a decoding state as large,
// so at 8K the library's own choice (up to six frame threads for H.264) held about a
// gigabyte. Beyond 4K the decoders work on one picture at a time and share it out among their
// threads by slices (rows of HEVC, tiles of AV1) where the stream allows.
#pragma once

namespace tl::vlc_plugins {

// True for pictures beyond DCI 4K; false for smaller ones and any of unknown size.
bool DecodesOnePictureAtATime(unsigned width, unsigned height);

}  // namespace tl::vlc_plugins
