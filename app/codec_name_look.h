// The codecs of the open local file in words (vlc_lib::FindStreamCodecNames), for the texts
// that tell what of it cannot play: the library's own codes are its guesses ("RV24" for a
// picture whose AVI code is lost, "undf" for one it cannot name). The look reads the file's
// header on a thread of its own, started once asked for, and is never waited for: the checks
// that tell a failure wait for it a pass at a time, for a bound (Root::AwaitCodecNames), and a
// text told before it answered is told again with the names (Root::TellCodecNamesOnceKnown);
// main thread.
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
  // What the look found, without waiting for it; empty names when it has none (not started,
  // not done yet, or nothing named).
  const vlc_lib::StreamCodecNames& Names();
  // Started and not answered yet.
  bool Pending() const { return look_.valid() && look_.wait_for(std::chrono::seconds(0)) != std::future_status::ready; }
  // Pending, and started less than `bound` ago.
  bool PendingWithin(std::chrono::milliseconds bound) const {
    return Pending() && std::chrono::steady_clock::now() - startedAt_ < bound;
  }

 private:
  bool started_ = false;
  std::chrono::steady_clock::time_point startedAt_;
  std::future<vlc_lib::StreamCodecNames> look_;
  vlc_lib::StreamCodecNames names_;
};

// The codec part of a failure text: ": " and the name, or "." when there is none. The
// library's code (0: none) stands in only for a file FFmpeg could not read at all (MIDI, say),
// and never its code for a codec it could not name.
std::wstring CodecSuffix(bool read, const std::string& utf8Name, uint32_t libraryCode);

}  // namespace tl::app
