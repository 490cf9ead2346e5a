/*
 * Builds the synthetic media the benchmarks work on by handing ffmpeg arguments to
 * test::GeneratedMedia. Movie() is the root: TwoTrackMovie() and MovieAudio() take it as input and
 * so cause it to be made first, while Voice() stands alone. Each path is a function-local static,
 * so the first call bears the cost of generation and has to come before any timing.
 */
#include "bench/movie20_media.h"

#include <cstdio>

#include "tests/libvlc-additions/media_probe.h"
#include "tests/support/generated_media.h"

namespace bench_media {
namespace {

namespace fs = std::filesystem;

// Writes 1200 / 3 = 400 cues, each 2.5 seconds long with a half-second gap. Starts are multiples
// of 3, so the seconds field is at most 57 and adding 2 never needs a carry. For i = 21, cue 22
// runs from 00:01:03,000 to 00:01:05,500.
std::string SubtitleCues() {
  std::string srt;
  char cue[160];
  for (int i = 0; i < kMovieSeconds / 3; ++i) {
    const int s = i * 3;
    std::snprintf(cue, sizeof cue, "%d\n%02d:%02d:%02d,000 --> %02d:%02d:%02d,500\nLine %d\n\n",
                  i + 1, s / 3600, s / 60 % 60, s % 60, s / 3600, s / 60 % 60, s % 60 + 2, i);
    srt += cue;
  }
  return srt;
}

}  // namespace

// The voice's first channel is limited and copied to both sides before mixing. duration=first ends
// the mix with the film's audio, and normalize=0 keeps amix from scaling the inputs down, so the
// last limiter holds the sum.
const char kMixGraph[] =
    "[1:a]volume=1.000000,alimiter=limit=0.89:level=0,aresample=48000,"
    "pan=stereo|c0=1*c0|c1=1*c0[lec];[0:a]volume=1.000000,aresample=48000[a0];"
    "[a0][lec]amix=inputs=2:weights=1 1:duration=first:dropout_transition=2:normalize=0,"
    "alimiter=limit=0.80:level=0,aformat=sample_fmts=fltp:sample_rates=48000:"
    "channel_layouts=stereo[aout]";

const fs::path& Movie() {
  static const fs::path path = test::GeneratedMedia(
      "movie20.mkv",
      {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=" + std::to_string(kMovieSeconds), "-f",
       "lavfi", "-i",
       "anoisesrc=color=pink:r=48000:a=0.2:d=" + std::to_string(kMovieSeconds), "-i",
       test::InputFile("movie20.srt", SubtitleCues()).string(), "-map", "0", "-map", "1", "-map",
       "2", "-c:v", "mpeg4", "-q:v", "8", "-c:a", "aac", "-ac", "2", "-c:s", "srt"});
  return path;
}

// Only the brown noise and the subtitles are encoded; the video and first audio are copied from
// Movie().
const fs::path& TwoTrackMovie() {
  static const fs::path path = test::GeneratedMedia(
      "movie20_two_tracks.mkv",
      {"-i", Movie().string(), "-f", "lavfi", "-i",
       "anoisesrc=color=brown:r=48000:a=0.2:d=" + std::to_string(kMovieSeconds), "-map", "0:v",
       "-map", "0:a", "-map", "1", "-map", "0:s", "-c:v", "copy", "-c:a:0", "copy", "-c:a:1",
       "aac", "-ac:a:1", "2", "-c:s", "ass"});
  return path;
}

const fs::path& MovieAudio() {
  static const fs::path path = test::GeneratedMedia(
      "movie20_audio.mka", {"-i", Movie().string(), "-map", "0:a:0", "-c", "copy"});
  return path;
}

// A 300 Hz tone sounds for the first 2.5 seconds of every 4, like speech with pauses: at t = 5 it
// is on, at t = 7 silent. The escaped commas keep the filter parser from splitting the expression.
const fs::path& Voice() {
  static const fs::path path = test::GeneratedMedia(
      "voice20.m4a", {"-f", "lavfi", "-i",
                      "aevalsrc=0.3*sin(2*PI*300*t)*lt(mod(t\\,4)\\,2.5):s=48000:d=" +
                          std::to_string(kMovieSeconds),
                      "-c:a", "aac"});
  return path;
}

}  // namespace bench_media
