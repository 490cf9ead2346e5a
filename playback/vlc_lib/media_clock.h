// The open media's time, in one place: what the library reports of it (its time, its length,
// its end), what the player is asked (a seek, a pause, a resume's seek) and what goes out of
// it (sound blocks, pictures shown) come in; the time now, where a seek is going and whether
// the media ended go out. The event state keeps one per player, under its lock, and feeds it
// the library's events; every time is given by the caller, so the clock is pure.
#pragma once

#include <cstdint>

#include "playback/vlc_lib/vlc_lib_private.h"

namespace vlc_lib {

// The longest an end the library reports before its time came to the length is held while the
// time runs on to it: the lead its reader keeps over what is heard (its caching). An end
// further off is not the time's to wait for: sound that stops sooner than that before its
// length (a damaged file, a decoder that gives up) ends where it stopped, so that what played
// of it is told as it was. A media of pictures alone, its last pictures still to come, is
// held for that many of them when they are further apart.
inline constexpr int64_t kEndHoldUs = 2000000;
inline constexpr int64_t kEndHoldFrames = 3;
// How long the time stands at the length, the player playing and nothing going out, before
// that is the end the library never says (sound such as DTS, G.726 or Speex in AVI): longer
// than the gap between two pictures of a slide show.
inline constexpr int64_t kStandingEndUs = 2500000;

// What the clock makes of the library's end.
enum class LibraryEndTaken {
  kNow,   // the media ended: its end goes on at once
  kHeld,  // the time runs on to the length first; Next says when
};

// What a seek asks of the player.
enum class SeekTaken {
  kSeek,    // the player goes there
  kReopen,  // the library has let the media go (its end is held): it is opened again there
};

// What a held end asks of whoever carries it out (the event layer's thread), at a moment.
struct HeldEndStep {
  int64_t wait_us = 0;        // ask again this much later; 0, with nothing else: nothing to wait for
  int64_t reopen_at_us = -1;  // open the media again there for its last picture, then ask again
  bool due = false;           // the end is due: it goes on now
};

class MediaClock {
 public:
  // ---- What the library says ----

  // A time report of the library, at `rate`. After a seek, reports from before it are not taken.
  void Report(int64_t reported_us, double rate, int64_t now_us);
  void Length(int64_t length_us);
  // The slowest video track's frame duration, once known.
  void Pace(int64_t frame_us) { frame_us_ = frame_us > frame_us_ ? frame_us : frame_us_; }
  // The library's pause and play, or the player's during a held end (the library no longer
  // hears them then): a pause freezes the time and keeps the end till play.
  void Pause(int64_t now_us);
  void Play(int64_t now_us);
  // The library ends the media once its decoders have taken the last of it.
  LibraryEndTaken LibraryEnd(int64_t now_us);
  // The media ended: its end went on (held or not), or it stopped (a stop before a held end
  // was due is no end of it). The time stands where it was.
  void Ended(int64_t now_us);
  // The media ends and its end goes on: false when it had ended already (the library's end
  // after the clock's standing end, or a second end of the library's), which is no end again.
  bool End(int64_t now_us);
  // The library opens the media again of itself (a play after its end or a stop): a new play
  // of it, whose time, output and end are its own; the media's length and pace stay.
  void Opened();

  // ---- What the player is asked ----

  // Every seek; a later one takes the place of a resume's on its way.
  SeekTaken Seek(int64_t target_us, double position, double rate, int64_t now_us);
  // The last seek was a resume's, to `target_us`: until the library reports that time, it is
  // the place shown and kept.
  void ResumeSeek(int64_t target_us) { landing_us_ = target_us; }

  // ---- What goes out ----

  // Sound blocks sent to the output and pictures shown so far. With `standing_end` (a local
  // media), true once, when the time has stood at the length for kStandingEndUs of playing
  // while nothing more went out: the end the library never said.
  bool Output(uint64_t sound_blocks, uint64_t pictures, bool standing_end, int64_t now_us);

  // ---- Answers ----

  // False before the first report or seek of the media.
  bool Now(int64_t now_us, int64_t* time_us, double* position) const;
  // Now, or a resume's target while the player has not come there yet.
  int64_t ShownUs(int64_t now_us) const;
  // The time holds at a seek's target: no report from after it was taken yet.
  bool HeldAtSeek() const { return valid_ && seek_pending_; }
  // Where a resume's seek goes while the player has not come there yet; -1: none.
  int64_t LandingUs() const { return landing_us_; }
  // The library's last report taken since the open or the last seek; -1 before any.
  int64_t ReportedUs() const { return reported_us_; }
  // An end the library reported waits for the time to come to the length.
  bool EndHeld() const { return end_held_; }
  // What a held end asks at `now_us`: to wait till it or its last picture is due, to end it,
  // or, once that picture is due, to open the media again where it shows (only where
  // `may_reopen`, and once: the clock takes it as opened then). Pictures far apart and no
  // sound: the library ends such a media as soon as its last picture is on its way to the
  // output, whose core then drops it unshown. Nothing is due while paused.
  HeldEndStep Next(int64_t now_us, bool may_reopen);
  bool Paused() const { return paused_; }
  bool Valid() const { return valid_; }
  int64_t frame_us() const { return frame_us_; }

 private:
  bool Frozen() const { return point_.system_date_us == kFrozenDate; }
  void Freeze(int64_t now_us);
  void Thaw(int64_t now_us);
  // The point as it runs: on past its report's gap while sound or pictures still go out.
  TimePoint Running() const;
  // A picture can come after the last one shown before the length.
  bool PictureStillDue() const;
  // When the time comes to `media_us` on the layer's clock, as it runs from `now_us`.
  int64_t DueFor(int64_t media_us, int64_t now_us) const;
  void DueAt(int64_t now_us);
  // The seek on its way has come where the library's reports cannot show it: the time runs on
  // from its target.
  void Land(int64_t now_us);
  void PictureDueAt(int64_t now_us);
  int64_t PictureReopened();

  TimePoint point_;
  bool valid_ = false;
  int64_t reported_us_ = -1;
  int64_t frame_us_ = 0;
  int64_t length_us_ = -1;
  bool paused_ = false;
  bool seek_pending_ = false;
  int64_t seek_target_us_ = 0;
  int64_t seek_date_us_ = 0;
  int64_t seek_short_us_ = -1;  // the last report short of the seek's target; -1: none
  int64_t stands_at_us_ = -1;   // the library's clock stood there when a seek landed past it
  int64_t landing_us_ = -1;
  bool end_held_ = false;
  int64_t end_due_us_ = 0;  // on the layer's clock; 0 while none is (none held, or paused)
  // The last picture of a held end (media time; -1: none), when it is due, and whether the
  // media was opened again for it since the open or the last seek (once: the end that follows
  // comes before the frame loop has seen that picture shown).
  int64_t due_picture_us_ = -1;
  int64_t picture_due_us_ = 0;  // 0: none, done, or paused
  bool picture_reopened_ = false;
  // Where it was opened again, till the library reports that far: a report from before the
  // library took it there is not the time.
  int64_t reopened_at_us_ = -1;
  bool ended_ = false;
  // What went out, and when it last grew.
  uint64_t sound_blocks_ = 0;
  uint64_t pictures_ = 0;
  int64_t sound_date_us_ = -1;
  int64_t picture_date_us_ = -1;
  // The standing end.
  bool standing_ = false;
  int64_t stood_us_ = 0;
  int64_t output_date_us_ = -1;
  bool standing_ended_ = false;
};

}  // namespace vlc_lib
