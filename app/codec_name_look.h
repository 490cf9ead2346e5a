// The codecs of the open local file in words (vlc_lib::FindStreamCodecNames), for the texts
// that tell what of it cannot play: the library's own codes are its guesses ("RV24" for a
// picture whose AVI code is lost, "undf" for one it cannot name). The look reads the file's
// header on a thread of its own, started once asked for; main thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <future>
#include <optional>
#include <string>

#include "playback/vlc_lib/vlc_lib_media_tools.h"

namespace tl::app {

class CodecNameLook {
 public:
  // Starts the look into `path` unless one was started for this media.
  void Start(const std::string& path);
  // What the look found, waiting at most `bound` for it; empty names when it has none (not
  // started, not done within the bound, or nothing named).
  const vlc_lib::StreamCodecNames& Names(std::chrono::milliseconds bound);

 private:
  bool started_ = false;
  std::future<vlc_lib::StreamCodecNames> look_;
  vlc_lib::StreamCodecNames names_;
};

// The codec part of a failure text: ": " and the name, or "." when there is none. The
// library's code (0: none) stands in only for a file FFmpeg could not read at all (MIDI, say),
// and never its code for a codec it could not name.
std::wstring CodecSuffix(bool read, const std::string& utf8Name, uint32_t libraryCode);

}  // namespace tl::app
