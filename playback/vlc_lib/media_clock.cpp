#include "playback/vlc_lib/media_clock.h"

#include <algorithm>
#include <cmath>

namespace vlc_lib {
namespace {

// After a seek, time reports that are this far past the target (beyond the time passed
// since) were made before the library acted on the seek, and are not taken.
constexpr int64_t kSeekSlackUs = 1500000;
constexpr int64_t kSeekSettleUs = 2000000;

}  // namespace

void MediaClock::Report(int64_t reported_us, double rate, int64_t now_us) {
  if (seek_pending_) {
    const int64_t since_us = now_us - seek_date_us_;
    const int64_t reach_us = kSeekSlackUs + static_cast<int64_t>(static_cast<double>(std::max<int64_t>(0, since_us)) * std::fabs(rate));
    // Short of the target: a report from before a seek forward, or the key frame the library
    // decodes from on its way to the target; shown, the time would step back. Beyond the reach:
    // a report from before a seek back. Either way the target stays shown till a report reaches it.
    const bool short_of_the_target = reported_us < seek_target_us_;
    const bool beyond_the_reach = reported_us - seek_target_us_ > reach_us;
    if (short_of_the_target && reported_us == seek_short_us_) {
      // The same report short of the target again: the library's clock stands where its reader
      // stopped, at the media's end (a seek near it reads the rest at once; a reader whose
      // clock lags its pictures stops short of the last ones), and never comes to the target,
      // while the media plays from there. The time runs on from the target, and the standing
      // report says nothing more.
      Land(now_us);
      reported_us_ = stands_at_us_ = reported_us;
      return;
    }
    if ((short_of_the_target || beyond_the_reach) && since_us < kSeekSettleUs) {
      if (short_of_the_target) seek_short_us_ = reported_us;
      return;
    }
    seek_pending_ = false;
    valid_ = false;  // the seek's frozen point gives way to the report as it is
  }
  if (reported_us == stands_at_us_) return;
  stands_at_us_ = -1;  // the library's clock moves again
  if (reopened_at_us_ >= 0) {
    if (reported_us < reopened_at_us_) return;
    reopened_at_us_ = -1;
  }
  // The same report again while sound or pictures still go out: the library's clock stands
  // (a stream of the media ended, or a reader whose clock never moves) while the media plays
  // on, and the time runs on with what goes out.
  const bool standing_report = valid_ && !Frozen() && reported_us == reported_us_ &&
                               std::max(sound_date_us_, picture_date_us_) > point_.system_date_us;
  reported_us_ = reported_us;
  if (landing_us_ >= 0 && reported_us >= landing_us_) landing_us_ = -1;
  if (standing_report) return;
  point_ = AdvanceTimePoint(Running(), valid_, reported_us, length_us_, rate, now_us, ReportGapUs(frame_us_));
  if (paused_) point_.system_date_us = kFrozenDate;
  valid_ = true;
}

void MediaClock::Length(int64_t length_us) {
  length_us_ = length_us;
  if (valid_) point_.length_us = length_us;
}

void MediaClock::Freeze(int64_t now_us) {
  if (!valid_ || Frozen()) return;
  int64_t time_us = 0;
  double position = 0.0;
  Now(now_us, &time_us, &position);
  point_.time_us = time_us;
  point_.position = position;
  point_.system_date_us = kFrozenDate;
}

void MediaClock::Thaw(int64_t now_us) {
  if (!valid_ || seek_pending_ || !Frozen()) return;
  point_.system_date_us = now_us;
  // What went out before the pause lets the time run no further after it.
  sound_date_us_ = picture_date_us_ = -1;
}

void MediaClock::Pause(int64_t now_us) {
  paused_ = true;
  Freeze(now_us);
  end_due_us_ = 0;  // a held end waits for play
  picture_due_us_ = 0;
}

void MediaClock::Play(int64_t now_us) {
  const bool was_paused = paused_;
  paused_ = false;
  Thaw(now_us);
  if (end_held_ && was_paused) {
    DueAt(now_us);
    PictureDueAt(now_us);
  }
}

int64_t MediaClock::DueFor(int64_t media_us, int64_t now_us) const {
  int64_t time_us = 0;
  InterpolateTimePoint(point_, now_us, &time_us, nullptr);
  const double rate = point_.rate > 0 ? point_.rate : 1.0;
  return now_us + std::max<int64_t>(1, static_cast<int64_t>(static_cast<double>(media_us - time_us) / rate));
}

void MediaClock::PictureDueAt(int64_t now_us) {
  picture_due_us_ = 0;
  if (due_picture_us_ < 0 || picture_reopened_) return;
  picture_due_us_ = DueFor(due_picture_us_, now_us);
}

int64_t MediaClock::PictureReopened() {
  picture_due_us_ = 0;
  picture_reopened_ = true;
  // Half a picture early: the library shows the first picture at or after where it opens, and
  // the picture's own time may lie a little before the one counted here.
  reopened_at_us_ = std::max<int64_t>(0, due_picture_us_ - frame_us_ / 2);
  return reopened_at_us_;
}

void MediaClock::DueAt(int64_t now_us) { end_due_us_ = DueFor(length_us_, now_us); }

HeldEndStep MediaClock::Next(int64_t now_us, bool may_reopen) {
  // Paused, neither is due (a pause clears both; play sets them again).
  if (!end_held_ || end_due_us_ == 0) return {};
  if (picture_due_us_ != 0 && picture_due_us_ <= now_us && may_reopen) return {0, PictureReopened(), false};
  int64_t due_us = end_due_us_;
  if (picture_due_us_ > now_us) due_us = std::min(due_us, picture_due_us_);
  if (due_us > now_us) return {due_us - now_us, -1, false};
  return {0, -1, true};
}

void MediaClock::Land(int64_t now_us) {
  seek_pending_ = false;
  if (!paused_) point_.system_date_us = now_us;  // the point stands at the target till now
}

LibraryEndTaken MediaClock::LibraryEnd(int64_t now_us) {
  // The library ended what a seek on its way asked for before it reported its time: its reader
  // had the rest of the media at hand (a seek near the end reads it whole at once) and its
  // decoders took it at once. The media is at the seek's target, and its end is held as any.
  if (seek_pending_) Land(now_us);
  // The library ends what it was given again for the last picture of a held end while the time
  // stands paused (the pause came as it took it again): the end stays held till play.
  if (end_held_ && paused_) return LibraryEndTaken::kHeld;
  if (!valid_ || paused_ || Frozen() || length_us_ <= 0 || !(point_.rate > 0)) {
    return LibraryEndTaken::kNow;
  }
  const TimePoint running = Running();
  int64_t time_us = 0;
  InterpolateTimePoint(running, now_us, &time_us, nullptr);
  const auto wait_us = static_cast<int64_t>(static_cast<double>(length_us_ - time_us) / point_.rate);
  // Pictures far apart hold it for their sake only where no sound went out: the end of sound
  // that stopped early (a cut file under a cover picture) is where its sound stopped.
  const int64_t bound_us = sound_blocks_ == 0 ? std::max(kEndHoldUs, kEndHoldFrames * frame_us_) : kEndHoldUs;
  if (wait_us <= 0 || wait_us > bound_us) return LibraryEndTaken::kNow;
  point_.time_us = time_us;
  point_.system_date_us = now_us;
  point_.gap_us = kNoGap;
  point_.reported_us = -1;
  end_held_ = true;
  DueAt(now_us);
  // Pictures far apart and no sound: the picture after the last one shown, when one is still
  // due before the length, has been dropped with the library's end.
  due_picture_us_ = -1;
  if (sound_blocks_ == 0 && kEndHoldFrames * frame_us_ > kEndHoldUs && picture_date_us_ >= 0) {
    int64_t shown_us = 0;
    InterpolateTimePoint(running, picture_date_us_, &shown_us, nullptr);
    const int64_t next_us = shown_us + frame_us_;
    if (next_us < length_us_ && !picture_reopened_) due_picture_us_ = next_us;
  }
  PictureDueAt(now_us);
  return LibraryEndTaken::kHeld;
}

void MediaClock::Ended(int64_t now_us) {
  Freeze(now_us);
  end_held_ = false;
  end_due_us_ = 0;
  due_picture_us_ = -1;
  picture_due_us_ = 0;
  reopened_at_us_ = -1;
  ended_ = true;
}

bool MediaClock::End(int64_t now_us) {
  const bool first = !ended_;
  Ended(now_us);
  return first;
}

void MediaClock::Opened() {
  if (!ended_) return;
  MediaClock again;
  again.length_us_ = length_us_;
  again.frame_us_ = frame_us_;
  *this = again;
}

SeekTaken MediaClock::Seek(int64_t target_us, double position, double rate, int64_t now_us) {
  const bool let_go = end_held_;
  end_held_ = false;
  end_due_us_ = 0;
  due_picture_us_ = -1;
  picture_due_us_ = 0;
  picture_reopened_ = false;  // played there again, its last picture is due again
  reopened_at_us_ = -1;
  ended_ = false;
  landing_us_ = -1;
  point_.position = position;
  point_.rate = rate;
  point_.time_us = target_us;
  point_.length_us = length_us_;
  point_.system_date_us = kFrozenDate;
  point_.reported_us = -1;
  point_.gap_us = ReportGapUs(frame_us_);
  valid_ = true;
  seek_pending_ = true;
  seek_target_us_ = target_us;
  seek_date_us_ = now_us;
  seek_short_us_ = -1;
  stands_at_us_ = -1;
  reported_us_ = -1;
  sound_date_us_ = picture_date_us_ = -1;
  standing_ = false;
  stood_us_ = 0;
  standing_ended_ = false;  // played to its length again, it ends again
  return let_go ? SeekTaken::kReopen : SeekTaken::kSeek;
}

TimePoint MediaClock::Running() const {
  TimePoint running = point_;
  if (Frozen() || running.gap_us == kNoGap) return running;
  int64_t flows_until_us = -1;
  if (sound_date_us_ >= 0) flows_until_us = sound_date_us_ + kReportGapUs;
  if (picture_date_us_ >= 0 && PictureStillDue()) {
    flows_until_us = std::max(flows_until_us, picture_date_us_ + ReportGapUs(frame_us_));
  }
  // Once sound went out, the time runs past it only with pictures still to come: a cover
  // picture as long as the media does not carry it on over the silence of sound cut short.
  if (sound_blocks_ > 0 && sound_date_us_ >= 0) running.gap_us = kReportGapUs;
  if (flows_until_us - running.system_date_us > running.gap_us) running.gap_us = flows_until_us - running.system_date_us;
  return running;
}

bool MediaClock::PictureStillDue() const {
  if (length_us_ <= 0 || frame_us_ <= 0) return true;
  int64_t shown_us = 0;
  InterpolateTimePoint(point_, picture_date_us_, &shown_us, nullptr);
  return shown_us + frame_us_ < length_us_;
}

bool MediaClock::Now(int64_t now_us, int64_t* time_us, double* position) const {
  if (!valid_) return false;
  const TimePoint running = Running();
  int64_t t = 0;
  double p = 0.0;
  InterpolateTimePoint(running, now_us, &t, &p);
  if (time_us != nullptr) *time_us = t;
  if (position != nullptr) *position = p;
  return true;
}

int64_t MediaClock::ShownUs(int64_t now_us) const {
  int64_t t = 0;
  if (!Now(now_us, &t, nullptr)) t = 0;
  return landing_us_ >= 0 ? std::max(t, landing_us_) : t;
}

bool MediaClock::Output(uint64_t sound_blocks, uint64_t pictures, bool standing_end, int64_t now_us) {
  const bool playing = valid_ && !paused_ && !ended_ && !seek_pending_;
  if (pictures > pictures_ && playing) picture_date_us_ = now_us;
  if (sound_blocks > sound_blocks_ && !valid_ && !paused_ && !ended_) {
    // Sound goes out while the library has not reported a time yet (a reader whose clock
    // never moves): the time runs from the start with what goes out.
    point_ = TimePoint{};
    point_.length_us = length_us_;
    point_.system_date_us = now_us;
    point_.gap_us = ReportGapUs(frame_us_);
    valid_ = true;
  } else if (sound_blocks > sound_blocks_ && playing) {
    sound_date_us_ = now_us;
  }
  const bool out = sound_blocks != sound_blocks_ || pictures != pictures_;
  sound_blocks_ = sound_blocks;
  pictures_ = pictures;
  // The standing end: the time at the length while the player plays and nothing goes out.
  if (standing_ended_) return false;
  int64_t time_us = 0;
  Now(now_us, &time_us, nullptr);
  const bool at_length = standing_end && valid_ && length_us_ > 0 && time_us >= length_us_;
  if (!at_length || !standing_ || out) {
    standing_ = at_length;
    stood_us_ = 0;
  } else if (playing && now_us > output_date_us_) {
    // Only time the player played counts: a pause at the end is no standing clock.
    stood_us_ += now_us - output_date_us_;
  }
  output_date_us_ = now_us;
  standing_ended_ = stood_us_ >= kStandingEndUs;
  return standing_ended_;
}

}  // namespace vlc_lib
