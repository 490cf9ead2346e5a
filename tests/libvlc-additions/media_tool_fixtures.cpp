/*
 * Holds the ffmpeg recipes behind the shared test media, and the callbacks that record what a tool
 * reports. Each media function passes a file name and an argument list to GeneratedMedia and
 * returns the path it gives back. Tests rely on exact properties of these files, such as stream
 * order, start times and amplitudes, so a changed recipe can change expected values elsewhere.
 */
#include "tests/libvlc-additions/media_tool_fixtures.h"

#include "tests/libvlc-additions/media_probe.h"
#include "tests/support/generated_media.h"

namespace test {

// The maps put the video at stream 0, the 440 Hz tone at 1 and the 880 Hz tone at 2. Title and
// chapters come from input 3, the text file, whose times count in milliseconds. Options with "a:1"
// apply to the second audio stream alone, which makes it stereo and not default.
std::filesystem::path MovieMkv() {
  const auto chapters = InputFile("chapters.txt",
                                  ";FFMETADATA1\n"
                                  "title=Fixture movie\n"
                                  "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1500\ntitle=Opening\n"
                                  "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1500\nEND=3000\ntitle=Ending\n");
  return GeneratedMedia(
      "movie.mkv",
      {"-f", "lavfi", "-i", "testsrc2=s=160x120:r=25:d=3", "-f", "lavfi", "-i", "sine=f=440:d=3",
       "-f", "lavfi", "-i", "sine=f=880:d=3", "-i", chapters.string(), "-map", "0", "-map", "1",
       "-map", "2", "-map_metadata", "3", "-map_chapters", "3", "-c:v", "mpeg4", "-c:a", "aac",
       "-ac:a:1", "2", "-disposition:a:0", "default", "-disposition:a:1", "0"});
}

// The offset shifts the timestamps and adds no silence, so extraction reports a start of 500000
// microseconds.
std::filesystem::path VoiceFromHalfSecond() {
  return GeneratedMedia("voice.mka", {"-f", "lavfi", "-i", "sine=f=300:d=2", "-c:a", "flac",
                                      "-output_ts_offset", "0.5"});
}

std::filesystem::path AudioWithVideo() {
  return GeneratedMedia("audio_video.mkv",
                        {"-f", "lavfi", "-i", "sine=d=1", "-f", "lavfi", "-i",
                         "testsrc2=s=64x48:d=1", "-c:a", "flac", "-c:v", "mpeg4"});
}

std::filesystem::path MovieWithTimecode() {
  return GeneratedMedia("timecode.mov", {"-f", "lavfi", "-i", "testsrc2=s=64x48:d=1",
                                         "-timecode", "01:00:00:00", "-c:v", "mpeg4"});
}

std::filesystem::path LongMovie() {
  return GeneratedMedia("long.mkv", {"-f", "lavfi", "-i", "testsrc2=s=32x32:r=25:d=600", "-f",
                                     "lavfi", "-i", "sine=d=600", "-c:v", "mpeg4", "-c:a", "aac"});
}

std::filesystem::path AudioOfUnknownDuration() {
  return GeneratedMedia("live.mka", {"-f", "lavfi", "-i", "sine=d=2", "-c:a", "flac", "-live", "1"});
}

// Expressions are separated by "|" and their number has to fit the layout. std::to_string writes
// six decimals, so 5 becomes "5.000000".
std::filesystem::path EvalWav(const std::string& name, const std::string& expressions,
                              const std::string& layout, double seconds) {
  return GeneratedMedia(name, {"-f", "lavfi", "-i",
                               "aevalsrc=" + expressions + ":s=48000:c=" + layout +
                                   ":d=" + std::to_string(seconds)});
}

// The fixed seed makes the noise repeat from one run to the next.
std::filesystem::path PinkNoiseMovieAudio(double seconds, double amplitude) {
  return GeneratedMedia("movie_audio.mka",
                        {"-f", "lavfi", "-i",
                         "anoisesrc=color=pink:seed=7:r=48000:a=" + std::to_string(amplitude) +
                             ":d=" + std::to_string(seconds),
                         "-ac", "2", "-c:a", "aac"});
}

// The tone sounds while t modulo 2 is below 1.2, so each 2 s hold 1.2 s of voice and 0.8 s of
// silence: at 3.5 s the remainder is 1.5 and the sample is 0. The commas are escaped because a
// bare comma would end the filter in ffmpeg's filter syntax.
std::filesystem::path SineVoice(double seconds) {
  return GeneratedMedia("voice.m4a",
                        {"-f", "lavfi", "-i",
                         "aevalsrc=0.3*sin(2*PI*300*t)*lt(mod(t\\,2)\\,1.2):s=48000:d=" +
                             std::to_string(seconds),
                         "-c:a", "aac"});
}

// The user pointer handed to the tool must be a ToolCallbacks that outlives the call.
void ToolCallbacks::Progress(void* user, int percent) {
  static_cast<ToolCallbacks*>(user)->progress.push_back(percent);
}

// Counts each question, also when cancelling is off. With cancel_at 3 the first two answers are 0,
// and the third and later ones are 1.
int ToolCallbacks::Cancel(void* user) {
  auto* self = static_cast<ToolCallbacks*>(user);
  ++self->cancel_questions;
  return self->cancel_at > 0 && self->cancel_questions >= self->cancel_at ? 1 : 0;
}

// Repeats are rejected too: {0, 50, 100} passes, {0, 50, 50, 100} does not. An empty list is ruled
// out before its ends are read.
bool IsRisingProgress(const std::vector<int>& progress) {
  if (progress.empty() || progress.front() != 0 || progress.back() != 100) return false;
  for (size_t i = 1; i < progress.size(); ++i) {
    if (progress[i] <= progress[i - 1]) return false;
  }
  return true;
}

}  // namespace test
