// How many threads the playback core's software decoders may use for a stream of very large
// pictures. Each frame thread writes a picture of its own and keeps a decoding state as
// large, so at 8K the library's own choice (up to six threads for H.264) holds about a
// gigabyte; fewer threads keep such a stream within a few hundred megabytes.
#pragma once

namespace tl::vlc_plugins {

// The decoding threads for pictures of width x height, or 0 to leave the library's own
// choice (pictures up to DCI 4K and any of unknown size).
unsigned LargePictureDecodingThreads(unsigned width, unsigned height);

}  // namespace tl::vlc_plugins
