// Media the media tool tests share, made by the ffmpeg command once per build tree, and
// the callbacks the tests hand to the tools.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace test {

// 3 s: a 160x120 MPEG-4 video, AAC audio 440 Hz (default) and 880 Hz stereo, two titled
// chapters and a container title, in Matroska.
std::filesystem::path MovieMkv();
// 2 s of 300 Hz mono FLAC starting at 0.5 s, in Matroska.
std::filesystem::path VoiceFromHalfSecond();
// Audio beside a video stream.
std::filesystem::path AudioWithVideo();
// A QuickTime movie with a timecode (data) track.
std::filesystem::path MovieWithTimecode();
// 10 minutes of a tiny video with AAC audio: long enough to interrupt a copy.
std::filesystem::path LongMovie();
// 2 s of FLAC in Matroska written as a live stream: no duration anywhere.
std::filesystem::path AudioOfUnknownDuration();

// A WAV file of 48 kHz audio made by aevalsrc with one expression per channel.
std::filesystem::path EvalWav(const std::string& name, const std::string& expressions,
                              const std::string& layout, double seconds);

// Pink noise as a movie's AAC audio track (stereo 48 kHz) in Matroska.
std::filesystem::path PinkNoiseMovieAudio(double seconds, double amplitude);
// A mono AAC voice of sine bursts in MPEG-4 audio.
std::filesystem::path SineVoice(double seconds);

// Records what a tool reports; cancels from the cancel_at-th question on (0: never).
struct ToolCallbacks {
  std::vector<int> progress;
  int cancel_questions = 0;
  int cancel_at = 0;

  static void Progress(void* user, int percent);
  static int Cancel(void* user);
};

// True when the values start at 0, end at 100 and each is above the one before.
bool IsRisingProgress(const std::vector<int>& progress);

}  // namespace test
