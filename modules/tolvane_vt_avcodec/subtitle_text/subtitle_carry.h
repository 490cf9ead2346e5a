// The text cues a subtitle decoder was given lately, for a seek that lands inside one of
// them. Matroska is read again from the video key frame before a seek's time, so a cue that
// began before that key frame is not read again, and the screen would stay empty until the
// next cue; the decoder is handed such a cue once more. Pure; one decoder thread.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace tl::vlc_plugins {

struct SubtitleCue {
  int64_t start = 0;   // the playback core's ticks (microseconds)
  int64_t length = 0;  // > 0
  std::string bytes;   // the block as the demuxer gave it
};

class SubtitleCarry {
 public:
  // The cues kept: more than ever cover one moment, and a seek far back needs none of them.
  static constexpr size_t kKept = 16;

  // A block the decoder was given; only a cue with a start and a length is kept.
  void Remember(int64_t start, int64_t length, std::string_view bytes);
  // The kept cues shown at `target` (start + delay <= target < start + length + delay),
  // oldest first. They count as handed over again until the next seek.
  std::vector<SubtitleCue> LandIn(int64_t target, int64_t delay);
  // True, once, for a block that is one handed over again since the last seek: the demuxer
  // read it after all, and the decoder must not show it twice.
  bool TakeRepeat(int64_t start, std::string_view bytes);

 private:
  std::deque<SubtitleCue> kept_;
  std::vector<SubtitleCue> repeated_;
};

}  // namespace tl::vlc_plugins
