// The benchmarks' generated 20-minute movie (video, pink-noise stereo audio, a subtitle
// stream), the same movie with a second audio track and ASS subtitles, its audio track
// alone, a voice of the same length and the ffmpeg filter graph of a voice mix. Made once
// per build tree, before any timing.
#pragma once

#include <filesystem>

namespace bench_media {

inline constexpr int kMovieSeconds = 1200;

// The voice mix as one ffmpeg filter graph: input 0's first audio and input 1's voice to
// "[aout]".
extern const char kMixGraph[];

const std::filesystem::path& Movie();
// Movie()'s video and first audio, a second audio track (brown noise) and the same cues as
// an ASS stream, the kinds of streams a film's extraction meets.
const std::filesystem::path& TwoTrackMovie();
const std::filesystem::path& MovieAudio();
const std::filesystem::path& Voice();

}  // namespace bench_media
