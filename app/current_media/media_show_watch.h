// Whether an open local media shows what it holds: a video track its picture, any media its
// time. What the frame loop's decoder check concludes, pass by pass; pure, main thread.
//
// The bound is the player's running time since the open (opening or playing, or paused by
// anything but this program: a pause it asked for does not count), so a media paused before
// anything came is never blamed. A video whose codec the library named as one it has no
// decoder for is told at once, its picture then never looked for again; one whose codec the
// library decodes but shows nothing of is told as soon as the media has started. After the bound: a
// media of which nothing came at all has stalled (a reader that never advances, an address
// inside the file that never answers); a media whose sound plays but whose picture does not
// come is told once its pictures are due, which a look into the file answers, so a film whose
// picture begins after its sound is waited for; with hardware decoding required, a picture no
// hardware decoder confirmed is told. Told once per media.
//
// A media has started once a picture came, or its sound, or its time moved a second from where
// the watch first saw it; the jump to a resume's place is no time played, so the time counts
// from where that jump landed.
//
// A network address is held to the same bound for its first sign of life only: a stream of
// which nothing came (an adaptive stream whose parts no server answers, a station that never
// sends) is told; what it shows once it plays, after all or from the start, is its own business.
#pragma once

#include <cstdint>

#include "app/current_media/media_facts.h"

namespace tl::app {

inline constexpr uint64_t kShowBoundMs = 10000;

struct MediaShowFacts {
  MediaFacts media;
  uint64_t now_ms = 0;
  bool local = false;           // opened from a location without "://"
  bool running = false;         // the player opens or plays, or is paused by no word of ours
  bool resuming = false;        // a resume seek is due or has not come to its place yet
  bool hardware_required = false;
  bool hardware_verified = false;
  int64_t time_ms = 0;          // the media's time
};

// Where the file's pictures begin, as a look into it found (vlc_lib::FindVideoStart).
struct PictureStart {
  enum class Kind { kAt, kNotBefore, kNone, kUnknown };
  Kind kind = Kind::kUnknown;
  int64_t ms = 0;  // kAt: when; kNotBefore: how far the look read
};

enum class MediaShowVerdict {
  kWait,
  kLookForPictures,       // ask where the pictures begin, up to look_limit_ms(); answer with TakePictureStart
  kNoDecoder,             // the picture cannot come: no decoder for its codec
  kNoPicture,             // the pictures are due and none came
  kStalled,               // nothing came at all
  kUnreached,             // nothing came at all of a network address
  kHardwareUnconfirmed,   // hardware decoding was required and none confirmed the picture
};

class MediaShowWatch {
 public:
  // A fresh watch for a media opened now.
  void Reset() { *this = MediaShowWatch(); }
  MediaShowVerdict Next(const MediaShowFacts& facts);
  // The answer to kLookForPictures.
  void TakePictureStart(PictureStart start);
  int64_t look_limit_ms() const { return lookLimitMs_; }
  // The media's time moved a second, as the passes so far saw it.
  bool time_moved() const { return timeMoved_; }

 private:
  MediaShowVerdict Tell(MediaShowVerdict verdict);
  MediaShowVerdict PictureDue(const MediaShowFacts& facts);
  void NoteTime(const MediaShowFacts& facts);

  int64_t firstTimeMs_ = -1;  // the time where the watch first saw it (-1: not yet)
  bool timeMoved_ = false;
  uint64_t lastMs_ = 0;
  bool wasRunning_ = false;
  uint64_t runningMs_ = 0;
  bool told_ = false;
  bool noDecoderTold_ = false;
  bool looking_ = false;
  int64_t lookLimitMs_ = 0;
  PictureStart start_;
};

}  // namespace tl::app
