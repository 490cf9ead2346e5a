#include "app/current_media/media_show_watch.h"

#include <algorithm>

namespace tl::app {

MediaShowVerdict MediaShowWatch::Next(const MediaShowFacts& facts) {
  // The time since the last pass counts as the player was then.
  if (wasRunning_ && facts.now_ms > lastMs_) runningMs_ += facts.now_ms - lastMs_;
  lastMs_ = facts.now_ms;
  wasRunning_ = facts.running;
  NoteTime(facts);
  const MediaFacts& media = facts.media;
  const bool started = media.playback_started || timeMoved_;
  if (told_ || media.ended) return MediaShowVerdict::kWait;
  if (!facts.local) {
    return runningMs_ >= kShowBoundMs && !started ? Tell(MediaShowVerdict::kUnreached) : MediaShowVerdict::kWait;
  }
  if (media.video_track && !media.picture && media.no_decoder && !noDecoderTold_) {
    noDecoderTold_ = true;
    return MediaShowVerdict::kNoDecoder;
  }
  // Its pictures cannot come: told as soon as the rest of it plays, not once they are due.
  if (media.video_track && !media.picture && media.picture_never && started) return Tell(MediaShowVerdict::kNoPicture);
  if (runningMs_ < kShowBoundMs) return MediaShowVerdict::kWait;
  if (!started) return Tell(MediaShowVerdict::kStalled);
  if (noDecoderTold_ || !media.video_track) return MediaShowVerdict::kWait;
  if (facts.hardware_required && !facts.hardware_verified) return Tell(MediaShowVerdict::kHardwareUnconfirmed);
  if (media.picture) return MediaShowVerdict::kWait;
  return PictureDue(facts);
}

void MediaShowWatch::NoteTime(const MediaShowFacts& facts) {
  if (facts.resuming) {
    firstTimeMs_ = -1;
  } else if (firstTimeMs_ < 0) {
    firstTimeMs_ = facts.time_ms;
  } else if (facts.time_ms - firstTimeMs_ >= 1000 || firstTimeMs_ - facts.time_ms >= 1000) {
    timeMoved_ = true;
  }
}

void MediaShowWatch::TakePictureStart(PictureStart start) { start_ = start; }

MediaShowVerdict MediaShowWatch::Tell(MediaShowVerdict verdict) {
  told_ = true;
  return verdict;
}

// The sound plays and no picture came: the pictures are due a bound's worth of the media's
// time after they begin in the file.
MediaShowVerdict MediaShowWatch::PictureDue(const MediaShowFacts& facts) {
  switch (start_.kind) {
    case PictureStart::Kind::kUnknown:
      if (looking_) return MediaShowVerdict::kWait;
      looking_ = true;
      lookLimitMs_ = std::max<int64_t>(facts.time_ms, 0) + static_cast<int64_t>(kShowBoundMs);
      return MediaShowVerdict::kLookForPictures;
    case PictureStart::Kind::kAt:
      if (facts.time_ms - start_.ms < static_cast<int64_t>(kShowBoundMs)) return MediaShowVerdict::kWait;
      return Tell(MediaShowVerdict::kNoPicture);
    case PictureStart::Kind::kNotBefore:
      // Not read as far as the pictures: looked at again once the media's time reaches where
      // the look stopped.
      if (facts.time_ms >= start_.ms) {
        start_ = {};
        looking_ = false;
      }
      return MediaShowVerdict::kWait;
    case PictureStart::Kind::kNone:
      break;
  }
  return Tell(MediaShowVerdict::kNoPicture);
}

}  // namespace tl::app
