// The benchmarks' generated 20-minute movie (video, pink-noise stereo audio, a subtitle
// stream), its audio track alone, a voice of the same length and the ffmpeg filter graph
// of a voice mix. Made once per build tree, before any timing.
#pragma once

#include <filesystem>

namespace bench_media {

inline constexpr int kMovieSeconds = 1200;

// The voice mix as one ffmpeg filter graph: input 0's first audio and input 1's voice to
// "[aout]".
extern const char kMixGraph[];

const std::filesystem::path& Movie();
const std::filesystem::path& MovieAudio();
const std::filesystem::path& Voice();

}  // namespace bench_media
