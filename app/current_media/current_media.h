// The media open now, as one object: made at each open, and for a file refused before any
// player could be made of it, and replaced whole at each release, so nothing of one media
// reaches the next. It holds what the opener knew of it (its name, whether it is local, what
// the file system said of it), how its open was asked for, its run (media_run.h) and the
// decisions of the frame loop's pass: the root reads the player once per pass, and the media
// answers with one outcome, which the root carries out. Its phase changes here and only here.
// What follows each way it ends is the one table of media_ending.h, failures before a player
// included. Main thread; pure but for the look into the file for its pictures.
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "app/current_media/media_ending.h"
#include "app/current_media/media_run.h"
#include "app/unplayable_file.h"
#include "core/playback_flow_controller.h"

namespace tl::app {

// How an open was asked for: set where it is asked, carried by the media it opens.
struct MediaAsk {
  MediaArrival arrival = MediaArrival::kUser;
  bool repeat = false;    // the single repeat's own reopening of the media that ended
  int32_t listRow = -1;   // a list row: the row asked for
};

// What the opener knew of a media it opened.
struct MediaOpened {
  std::string path;        // UTF-8: what names the media
  std::wstring widePath;   // the same as the player state holds it
  bool local = false;      // opened from a location without "://"
  bool network = false;    // its name is a streaming location (an address)
  UnplayableFile examined = UnplayableFile::kCannotRead;  // what the file system said of it
  MediaAsk ask;
  uint64_t nowMs = 0;
};

// The player as the root read it at one pass.
struct PlayerReading {
  struct VideoTrack {
    uint32_t codec = 0;
    bool selected = false;
    bool undecodable = false;  // the library named the codec as one it has no decoder for
    bool neverShown = false;   // the library shows no picture of the codec
  };
  // The track lists asked for anew.
  struct Listed {
    bool sound = false;
    bool picture = false;
  };

  uint64_t nowMs = 0;
  int state = 0;                 // vlc_lib::GetState
  bool pauseAsked = false;       // a pause this program asked for
  bool paused = false;
  uint64_t pictures = 0;         // pictures imported so far
  uint64_t soundBlocks = 0;      // sound blocks played so far
  int64_t soundOutMs = 0;        // the sound in them, in milliseconds of the media
  int64_t timeMs = 0;
  int64_t lengthMs = 0;          // 0 or less: none
  bool endOfStream = false;      // the player's end flag, taken this pass
  bool fileCut = false;          // the reader found the file's bytes ending where its data goes on
  bool soundUndecodable = false;
  bool hardwareRequired = false;
  bool hardwareVerified = false;
  bool audioOnly = false;        // the track lists hold no picture
  bool endHandled = false;       // the player state's end-handled flag
  bool resumePending = false;    // a resume seek is due, or the player has not come to its place yet
  bool radioStation = false;
  bool shownWholeBefore = false; // the media's pictures showed to its end just before this open
  // A stream of it no decoder takes waits for its codec's name from the look into the file's
  // header: asked whether the checks that would tell it wait a pass, given whether it has such
  // a stream (its sound, or a picture track the library named so, at this pass or before).
  // Empty: they never wait.
  std::function<bool(bool undecodable)> awaitNames;
  std::vector<VideoTrack> videoTracks;
  std::function<Listed()> listNow;  // empty: what the reading's tracks say
};

// What the root says for an outcome, in its words.
enum class MediaSaid {
  kNothing,
  kPictureFailure,    // no picture, the codec named
  kSoundFailure,      // no sound decoder, the codec named
  kWhyNotPlayed,      // a local file of which nothing played: why, as far as the file tells
  kPlaybackFailure,   // the failure texts of the player state (radio, interrupted, address, file)
  kStalled,           // it did not start within the bound
  kUnreached,         // an address of which nothing came
  kDecoderNoPicture,  // hardware decoding required, and none confirmed the picture
  kDamaged,           // the file holds nothing that plays
};

struct PassOutcome {
  enum class Kind {
    kNothing,
    kTell,         // said; the media plays on
    kTellAndStop,  // said; its player stops and it ends with `ending`
    kEnded,        // it ended with `ending` (said, unless `said` is kNothing)
    kStalled,      // told that it did not start, ending with `ending`; plays on should it start
  };
  Kind kind = Kind::kNothing;
  MediaSaid said = MediaSaid::kNothing;
  MediaEnding ending = MediaEnding::kPlayedToEnd;
  bool keep = true;  // a failure keeps its name shown once told, else it closes
};

// Where the file's pictures begin, looked up off the main thread; the default looks with the
// playback library on a thread of its own.
using PictureLook = std::function<std::future<PictureStart>(const std::string& path, int64_t limitMs)>;
std::future<PictureStart> LookOnAThread(const std::string& path, int64_t limitMs);

class CurrentMedia {
 public:
  // No media open.
  CurrentMedia() = default;
  explicit CurrentMedia(const MediaOpened& opened, PictureLook look = LookOnAThread);
  // A file refused before a player was made of it, told already: failed, what follows it due at
  // once. `after`: the media that played before it, which it took the place of (empty: none).
  static CurrentMedia Refused(const MediaOpened& opened, const std::wstring& after);

  bool open() const { return open_; }
  // Which media this is: each made at an open has a number of its own.
  uint64_t id() const { return id_; }
  bool refused() const { return refused_; }
  const std::string& path() const { return opened_.path; }
  const std::wstring& widePath() const { return opened_.widePath; }
  bool local() const { return opened_.local; }
  bool network() const { return opened_.network; }
  UnplayableFile examined() const { return opened_.examined; }
  const MediaAsk& ask() const { return opened_.ask; }
  const std::wstring& playedBefore() const { return after_; }

  MediaRun& run() { return run_; }
  const MediaRun& run() const { return run_; }
  MediaPhase phase() const { return phase_; }
  MediaEnding ending() const { return ending_; }
  // A picture came, or its sound played (it may have ended since).
  bool played() const;
  // Told before it played, what follows it still to run once told.
  bool failureBeingTold() const;
  // Until when its failure is told; what follows it runs after.
  uint64_t toldUntilMs() const { return toldUntilMs_; }

  // The pass: the phase it plays in, and the sound check, the end of the media and the
  // decoder check, in that order, as one outcome. A telling that lets it play on gives way to
  // an ending in the same pass, which then says it.
  PassOutcome Pass(const PlayerReading& reading);
  // The player failed: interrupted once it played, else as a media that did not play.
  PassOutcome Failure(bool radioStation) const;
  // It ends so (`keep`: a failure keeps its name shown once told), told until `toldUntilMs`.
  void End(MediaEnding ending, bool keep, uint64_t toldUntilMs);
  // Its failure told, what follows it ran: it has ended.
  void Settle() { phase_ = MediaPhase::kEnded; }
  // The chain's steps after its ending, once it played or once its failure is told: the
  // table's row, but a stream's first picture is not to be had without asking its server
  // again, so a stream rests on its end.
  player_core::CompletionSteps StepsAfterEnd() const;

 private:
  void Enter(MediaPhase phase) { phase_ = phase; }
  void NoteVideoTracks(const PlayerReading& reading);
  MediaFacts Facts(const PlayerReading& reading) const;
  // How it ends having failed before it played: the table's row for how it came.
  MediaEnding NotPlayedEnding(bool radioStation, NotPlayed how) const;
  PassOutcome CheckSound(const PlayerReading& reading);
  PassOutcome CheckEnd(const PlayerReading& reading);
  PassOutcome CheckPictures(const PlayerReading& reading);
  // Told that no picture shows: the sound plays on; a media without sound stops.
  PassOutcome NoPicture(const PlayerReading& reading, MediaSaid said) const;

  bool open_ = false;
  uint64_t id_ = 0;
  bool refused_ = false;
  MediaOpened opened_;
  PictureLook look_;
  std::wstring after_;
  MediaRun run_;
  MediaPhase phase_ = MediaPhase::kOpening;
  MediaEnding ending_ = MediaEnding::kPlayedToEnd;
  uint64_t toldUntilMs_ = 0;
  bool endSignal_ = false;  // the player's end, taken and not judged yet
  // How far it played: the furthest its time came, or the sound that went out where that is
  // further (a library clock that stands says nothing of what was heard). The one measure of
  // whether a sound played or ended at once.
  int64_t playedMs_ = 0;
};

}  // namespace tl::app
