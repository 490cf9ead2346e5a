/*
 * Wires the voice and the movie into one mixed output as filter text, from a pan chosen by channel
 * count, two gains the caller has formatted beforehand, and fixed limiter and mixer settings.
 */
#include "libvlc-additions/voice_mix_graph.h"

#include <charconv>

namespace tolvane::media {

VoicePan VoicePanFor(int channels) {
  if (channels == 6) {
    return {"pan=5.1|c0=0.30*c0|c1=0.30*c0|c2=1.0*c0|c3=0*c0|c4=0*c0|c5=0*c0", "5.1", 6};
  }
  if (channels == 8) {
    return {"pan=7.1|c0=0.30*c0|c1=0.30*c0|c2=1.0*c0|c3=0*c0|c4=0*c0|c5=0*c0|c6=0*c0|c7=0*c0",
            "7.1", 8};
  }
  return {"pan=stereo|c0=1*c0|c1=1*c0", "stereo", 2};
}

std::string FormatGain(float gain) {
  char buf[64];
  const auto result =
      std::to_chars(buf, buf + sizeof buf, static_cast<double>(gain), std::chars_format::fixed, 6);
  // to_chars writes no terminating NUL, so result.ptr marks the end; 1.5 gives "1.500000".
  return std::string(buf, result.ptr);
}

bool BuildVoiceMixGraph(const std::string& voice_gain, const VoicePan& pan,
                        const std::string& movie_gain, bool segment_mode,
                        const char* sample_format, std::string* graph) {
  // The movie is the mixer's first input, so duration=first makes it set the length; a voice that
  // runs longer is cut there.
  std::string text = "[voice]volume=" + voice_gain +
                     ",alimiter=limit=0.89:level=0,aresample=48000," + pan.pan +
                     "[lec];[movie]volume=" + movie_gain +
                     ",aresample=48000[a0];[a0][lec]amix=inputs=2:weights=1 1:duration=first:"
                     "dropout_transition=2:normalize=0,alimiter=limit=0.80:level=0," +
                     (segment_mode ? "apad=pad_len=1024," : "") +
                     "aformat=sample_fmts=" + sample_format +
                     ":sample_rates=48000:channel_layouts=" + pan.layout + "[aout]";
  // A refused text leaves *graph untouched.
  if (text.size() >= 2048) return false;
  *graph = std::move(text);
  return true;
}

}  // namespace tolvane::media
