// The media times of the pictures one player shows, for whoever must judge a shown picture by
// its own time (the timeline preview): the playback core tells its video output only when to
// show a picture, never which moment of the media it is.
//
// Our decoder wrapper notes each picture it hands on with its stream time, and counts the
// decoder's flushes (a seek empties the decoder before anything of the new place is decoded),
// so every picture carries the flush generation it was decoded in. Our video output looks the
// picture up as it shows it, on its own thread, just before it hands the picture on. Debian's
// playback core cannot be changed, so the record lives in this header, shared by the
// application (which owns it for the player's life) and the two plug-ins (which find it
// through the player's address variable "tl-frame-times"). A picture the output shows by
// another object than the decoder's (a converted copy) is not found: its time is unknown.
//
// The stream times of pictures begin where the container's do, which need not be the media's
// time zero (a transport stream's clock), so a picture's time is counted from the first
// picture queued. The pictures of a film may begin after its sound, and the first one then
// lies that far into the media: the application tells the record so (PicturesBeginAt).
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

class TolvaneFrameTimes {
 public:
  struct Shown {
    bool known = false;
    int64_t ms = 0;            // media time: from the media's time zero on
    uint64_t generation = 0;  // flushes before its decoding
  };

  // Any thread, before or after the first picture: the media time of the media's first
  // picture, in milliseconds (0 where the pictures begin with the media).
  void PicturesBeginAt(int64_t ms) {
    std::lock_guard lock(mutex_);
    pictures_begin_ms_ = ms;
  }
  // Decoder thread: a decoder opened or was flushed; what it hands on next is decoded anew.
  void Flushed() {
    std::lock_guard lock(mutex_);
    ++generation_;
  }
  // Decoder thread: the picture at this address goes to the output with this stream time
  // (microseconds of the playback core).
  void Queued(const void* picture, int64_t stream_us) {
    std::lock_guard lock(mutex_);
    if (!origin_known_) {
      origin_us_ = stream_us;
      origin_known_ = true;
    }
    entries_[next_++ % entries_.size()] = Entry{picture, stream_us, generation_};
  }
  // Video output thread: the picture at this address is being shown now.
  void Showing(const void* picture) {
    std::lock_guard lock(mutex_);
    shown_ = Shown{};
    // The newest entry for an address is its picture: an address is used again only once the
    // output has let the earlier picture go.
    for (size_t i = 0; i < entries_.size() && i < next_; ++i) {
      const Entry& entry = entries_[(next_ - 1 - i) % entries_.size()];
      if (entry.picture != picture) continue;
      shown_ = Shown{true, (entry.stream_us - origin_us_) / 1000 + pictures_begin_ms_, entry.generation};
      if (entry.generation > last_shown_generation_) last_shown_generation_ = entry.generation;
      found_any_ = true;
      break;
    }
  }
  // The picture being shown, read on the video output thread while it is handed on.
  Shown shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
  }
  uint64_t generation() const {
    std::lock_guard lock(mutex_);
    return generation_;
  }
  // Whether a picture was handed on since the last flush: none yet when the decoder holds back
  // what it decodes, as a paused one does after a seek.
  bool queued_since_flush() const {
    std::lock_guard lock(mutex_);
    return next_ > 0 && entries_[(next_ - 1) % entries_.size()].generation == generation_;
  }
  // The newest flush generation a shown picture came from.
  uint64_t last_shown_generation() const {
    std::lock_guard lock(mutex_);
    return last_shown_generation_;
  }
  // A shown picture was found: the output shows the decoder's own pictures, not copies.
  bool found_any() const {
    std::lock_guard lock(mutex_);
    return found_any_;
  }

 private:
  struct Entry {
    const void* picture = nullptr;
    int64_t stream_us = 0;
    uint64_t generation = 0;
  };
  mutable std::mutex mutex_;
  // More than the output ever holds at once.
  std::array<Entry, 128> entries_{};
  size_t next_ = 0;
  uint64_t generation_ = 0;
  uint64_t last_shown_generation_ = 0;
  bool found_any_ = false;
  bool origin_known_ = false;
  int64_t origin_us_ = 0;  // the stream time of the first picture queued
  int64_t pictures_begin_ms_ = 0;
  Shown shown_;
};
