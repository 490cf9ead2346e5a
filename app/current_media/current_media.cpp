#include "app/current_media/current_media.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "app/current_media/end_of_media.h"
#include "core/playlist_documents.h"
#include "platform/detached_work.h"
#include "playback/vlc_lib/vlc_lib.h"
#include "playback/vlc_lib/vlc_lib_media_tools.h"

namespace tl::app {
namespace {

// A repeat whose time came no further than this before it ended ended at once: it would do so
// on every repeat. How far it played, not the wall clock: a slow open is no short media.
constexpr int64_t kEndedAtOnceMs = 500;

PassOutcome Outcome(PassOutcome::Kind kind, MediaSaid said, MediaEnding ending = MediaEnding::kPlayedToEnd,
                    bool keep = true) {
  return PassOutcome{kind, said, ending, keep};
}

}  // namespace

std::future<PictureStart> LookOnAThread(const std::string& path, int64_t limitMs) {
  std::future<PictureStart> answer = tl::platform::TryRunDetached([path, limitMs] {
    const vlc_lib::VideoStart start = vlc_lib::FindVideoStart(path, limitMs);
    switch (start.kind) {
      case vlc_lib::VideoStart::Kind::kAt:
        return PictureStart{PictureStart::Kind::kAt, start.ms};
      case vlc_lib::VideoStart::Kind::kNotBefore:
        return PictureStart{PictureStart::Kind::kNotBefore, start.ms};
      case vlc_lib::VideoStart::Kind::kNone:
      case vlc_lib::VideoStart::Kind::kUnreadable:
        break;
    }
    // A file no look can read is not known to hold pictures still to come.
    return PictureStart{PictureStart::Kind::kNone, 0};
  });
  if (answer.valid()) return answer;
  // No thread to spare: the picture is taken as due.
  std::promise<PictureStart> due;
  due.set_value(PictureStart{PictureStart::Kind::kNone, 0});
  return due.get_future();
}

CurrentMedia::CurrentMedia(const MediaOpened& opened, PictureLook look)
    : open_(true), opened_(opened), look_(std::move(look)) {
  static uint64_t made = 0;  // main thread only
  id_ = ++made;
  run_.openTimeMs = opened.nowMs;
}

CurrentMedia CurrentMedia::Refused(const MediaOpened& opened, const std::wstring& after) {
  CurrentMedia media(opened, PictureLook());
  media.refused_ = true;
  media.after_ = after;
  media.End(media.NotPlayedEnding(false, NotPlayed::kFailed), false, opened.nowMs);
  return media;
}

bool CurrentMedia::played() const {
  return phase_ == MediaPhase::kPlaying || (phase_ == MediaPhase::kEnded && PlayedBefore(ending_));
}

bool CurrentMedia::failureBeingTold() const {
  return phase_ == MediaPhase::kFailedThenClosed || phase_ == MediaPhase::kFailedThenGoingOn;
}

void CurrentMedia::End(MediaEnding ending, bool keep, uint64_t toldUntilMs) {
  ending_ = ending;
  toldUntilMs_ = toldUntilMs;
  Enter(PhaseAfter(ending, keep));
}

player_core::CompletionSteps CurrentMedia::StepsAfterEnd() const {
  player_core::CompletionSteps steps = StepsAfter(ending_);
  if (opened_.network) steps.first_frame_paused = false;
  return steps;
}

PassOutcome CurrentMedia::Failure(bool radioStation) const {
  const bool played = this->played();
  const MediaSaid said =
      !radioStation && !played && !opened_.network ? MediaSaid::kWhyNotPlayed : MediaSaid::kPlaybackFailure;
  return Outcome(PassOutcome::Kind::kEnded, said,
                 played ? MediaEnding::kInterrupted : NotPlayedEnding(radioStation, NotPlayed::kFailed), false);
}

MediaEnding CurrentMedia::NotPlayedEnding(bool radioStation, NotPlayed how) const {
  return FailureEnding(opened_.ask.arrival, how, radioStation, opened_.network);
}

void CurrentMedia::NoteVideoTracks(const PlayerReading& reading) {
  for (const PlayerReading::VideoTrack& track : reading.videoTracks) {
    if (!run_.videoTrackSeen || track.selected) run_.videoCodec = track.codec;
    run_.videoTrackSeen = true;
    if (track.undecodable) {
      run_.videoNoDecoder = true;
      run_.videoCodec = track.codec;
    }
    if (track.neverShown) {
      run_.videoNeverShown = true;
      run_.videoCodec = track.codec;
    }
  }
}

MediaFacts CurrentMedia::Facts(const PlayerReading& reading) const {
  MediaFacts facts;
  facts.ended = reading.endHandled;
  facts.playback_started = played();
  facts.video_track = run_.videoTrackSeen;
  facts.picture = reading.pictures > 0;
  facts.no_decoder = run_.videoNoDecoder;
  facts.picture_never = run_.videoNeverShown;
  return facts;
}

PassOutcome CurrentMedia::Pass(const PlayerReading& reading) {
  NoteVideoTracks(reading);
  playedMs_ = std::max({playedMs_, reading.timeMs, reading.soundOutMs});
  // A clip too short to move the clock played all the same once any of its sound came out;
  // not a media of no length whose reader put out a block of silence and ended, whose time
  // the clock carries on for a moment: that block may hold seconds of it, so its clock says.
  const bool soundPlayed = reading.lengthMs > 0 ? (reading.audioOnly && reading.timeMs > 0) || reading.soundBlocks > 0
                                                : reading.audioOnly && reading.timeMs >= kFirstSecondMs;
  const bool playsNow = reading.pictures > 0 || soundPlayed;
  // A media told stalled that starts after all (a slow disk, a machine too busy for the open)
  // plays from then on as any media: its place is kept, its end runs the chain, and what it
  // shows of itself is watched afresh.
  if (phase_ == MediaPhase::kStalled && (playsNow || run_.showWatch.time_moved())) {
    run_.showWatch = MediaShowWatch();
    run_.pictureLook = {};
    Enter(playsNow ? MediaPhase::kPlaying : MediaPhase::kOpening);
  } else if (phase_ == MediaPhase::kOpening && playsNow) {
    Enter(MediaPhase::kPlaying);
  }
  endSignal_ = endSignal_ || reading.endOfStream;
  if (reading.awaitNames && reading.awaitNames(reading.soundUndecodable || run_.videoNoDecoder)) return {};

  PassOutcome told;
  PassOutcome outcome = CheckSound(reading);
  if (outcome.kind == PassOutcome::Kind::kTell) {
    told = outcome;
  } else if (outcome.kind != PassOutcome::Kind::kNothing) {
    return outcome;
  }
  outcome = CheckEnd(reading);
  if (outcome.kind != PassOutcome::Kind::kNothing) {
    if (outcome.said == MediaSaid::kNothing) outcome.said = told.said;
    return outcome;
  }
  outcome = CheckPictures(reading);
  return outcome.kind != PassOutcome::Kind::kNothing ? outcome : told;
}

// A sound track no decoder takes is told, naming its codec, before the end of a media of
// which nothing played could be taken for a file that cannot be read.
PassOutcome CurrentMedia::CheckSound(const PlayerReading& reading) {
  SoundShowFacts facts;
  facts.local = opened_.local;
  facts.ended = reading.endHandled;
  facts.end_signalled = endSignal_;
  facts.no_decoder = reading.soundUndecodable;
  facts.sound_played = reading.soundBlocks > 0;
  facts.counted_played = played();
  facts.picture_track = run_.videoTrackSeen || !reading.videoTracks.empty() || reading.pictures > 0;
  facts.played_ms = playedMs_;
  facts.length_ms = reading.lengthMs;
  switch (run_.soundWatch.Next(facts)) {
    case SoundShowVerdict::kWait:
      return {};
    case SoundShowVerdict::kNothingPlayed:
      // Kept shown with its name: the words say what is wrong with the file. The clock that
      // ran showed nothing of it: it did not play.
      return Outcome(PassOutcome::Kind::kEnded, MediaSaid::kWhyNotPlayed,
                     NotPlayedEnding(reading.radioStation, NotPlayed::kFailed));
    case SoundShowVerdict::kNoDecoder:
      break;
  }
  // As listed now: the library lists the tracks as it reads the file's header, the sound's
  // may fail before the picture's is listed.
  const PlayerReading::Listed listed = reading.listNow ? reading.listNow() : PlayerReading::Listed{};
  if (reading.pictures > 0 || listed.picture) return Outcome(PassOutcome::Kind::kTell, MediaSaid::kSoundFailure);
  // Nothing else to show: a silent clock over a dark window would say nothing.
  return Outcome(PassOutcome::Kind::kTellAndStop, MediaSaid::kSoundFailure,
                 NotPlayedEnding(reading.radioStation, NotPlayed::kFailed));
}

PassOutcome CurrentMedia::CheckEnd(const PlayerReading& reading) {
  EndOfMediaFacts facts;
  facts.media = Facts(reading);
  facts.end_signalled = endSignal_;
  facts.radio_station = reading.radioStation;
  facts.duration_ms = reading.lengthMs;
  facts.file_cut = reading.fileCut;
  endSignal_ = false;
  switch (ClassifyEndOfMedia(facts)) {
    case EndOfMedia::kIgnored:
      return {};
    case EndOfMedia::kFailure:
      return Failure(reading.radioStation);
    case EndOfMedia::kPictureFailure:
      if (reading.shownWholeBefore) {
        // The reopen that stops on the first picture of a film just shown whole: a reader that
        // cannot seek back to it (VC-2 or RPZA in NUT) plays on without pictures to the end.
        // Nothing is wrong with the film; its chain is not run again.
        return Outcome(PassOutcome::Kind::kEnded, MediaSaid::kNothing, MediaEnding::kRestsAtEnd);
      }
      return Outcome(PassOutcome::Kind::kEnded, MediaSaid::kPictureFailure,
                     facts.media.playback_started ? MediaEnding::kSoundWithoutPicture
                                                  : NotPlayedEnding(reading.radioStation, NotPlayed::kFailed));
    case EndOfMedia::kCutShort:
      // Its bytes end where its data goes on: told as damaged, and nothing follows a cut film.
      return Outcome(PassOutcome::Kind::kEnded, MediaSaid::kDamaged,
                     played() ? MediaEnding::kInterrupted : NotPlayedEnding(reading.radioStation, NotPlayed::kFailed),
                     false);
    case EndOfMedia::kCompletion:
      // Repeated, it ended at once again: it would on every repeat. Told once, it rests.
      if (opened_.ask.repeat && playedMs_ < kEndedAtOnceMs) {
        return Outcome(PassOutcome::Kind::kEnded, MediaSaid::kDamaged, MediaEnding::kRestsAtEnd);
      }
      return Outcome(PassOutcome::Kind::kEnded, MediaSaid::kNothing, MediaEnding::kPlayedToEnd);
  }
  return {};
}

// The decoder check (media_show_watch.h): a local media that shows nothing of itself is told,
// in words that name what is missing. A late first picture (a busy machine, a video that
// begins after its sound) is waited for as long as it takes; a picture that cannot come is
// told while the sound plays on; a media of which nothing comes stops. An address of which
// nothing comes within the same bound is told as one that cannot be opened, and plays once it
// comes.
PassOutcome CurrentMedia::CheckPictures(const PlayerReading& reading) {
  if (run_.pictureLook.valid() && run_.pictureLook.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    run_.showWatch.TakePictureStart(run_.pictureLook.get());
  }
  MediaShowFacts facts;
  facts.media = Facts(reading);
  facts.now_ms = reading.nowMs;
  facts.local = opened_.local;
  // A pause counts only when this program asked for it: a media opened ahead of its window
  // starts paused by its options, and the library may keep a stream that never came paused
  // after the resume.
  facts.running = reading.state == vlc_lib::kStateOpening || reading.state == vlc_lib::kStatePlaying ||
                  (reading.state == vlc_lib::kStatePaused && !reading.pauseAsked);
  facts.resuming = reading.resumePending;
  facts.hardware_required = reading.hardwareRequired;
  facts.hardware_verified = reading.hardwareVerified;
  facts.time_ms = reading.timeMs;
  switch (run_.showWatch.Next(facts)) {
    case MediaShowVerdict::kWait:
      return {};
    case MediaShowVerdict::kLookForPictures:
      // Where the file's pictures begin, looked up off this thread: a look reads the file, and
      // a new media drops the answer of the old one's look.
      if (look_) run_.pictureLook = look_(opened_.path, run_.showWatch.look_limit_ms());
      return {};
    case MediaShowVerdict::kNoDecoder:
      // The library says so when it makes the decoders; the sound's track may come later.
      return Outcome(PassOutcome::Kind::kTell, MediaSaid::kPictureFailure);
    case MediaShowVerdict::kNoPicture:
      return NoPicture(reading, MediaSaid::kPictureFailure);
    case MediaShowVerdict::kHardwareUnconfirmed:
      return NoPicture(reading, MediaSaid::kDecoderNoPicture);
    case MediaShowVerdict::kStalled:
      // A reader spinning in place, or an address inside the file that never answers: its
      // player is not stopped (a stop waits for the reader under the player's lock). An HLS
      // list on the disk stalls where the addresses it names do not answer: told as they are.
      return Outcome(PassOutcome::Kind::kStalled,
                     player_core::HasLocationExtension(opened_.widePath, L".m3u8") ? MediaSaid::kUnreached
                                                                                    : MediaSaid::kStalled,
                     NotPlayedEnding(reading.radioStation, NotPlayed::kStalled));
    case MediaShowVerdict::kUnreached:
      // Told as any address that cannot be opened, and kept as a local media told stalled is:
      // a slow server's stream that starts after all plays on.
      return Outcome(PassOutcome::Kind::kStalled, MediaSaid::kUnreached,
                     NotPlayedEnding(reading.radioStation, NotPlayed::kStalled));
  }
  return {};
}

PassOutcome CurrentMedia::NoPicture(const PlayerReading& reading, MediaSaid said) const {
  // As listed now: a sound that plays may not be listed yet.
  if (reading.pictures == 0) {
    const PlayerReading::Listed listed = reading.listNow ? reading.listNow() : PlayerReading::Listed{};
    if (!listed.sound) {
      return Outcome(PassOutcome::Kind::kTellAndStop, said,
                     NotPlayedEnding(reading.radioStation, NotPlayed::kFailed));
    }
  }
  return Outcome(PassOutcome::Kind::kTell, said);
}

}  // namespace tl::app
