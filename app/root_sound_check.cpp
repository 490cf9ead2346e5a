// The sound check, once per pass before the end of the media is handled: a sound track no
// decoder takes is told, naming its codec, before the end of a media of which nothing played
// could be taken for a file that cannot be read. And the codecs' names for the texts of both
// checks.
#include <algorithm>
#include <string>
#include <utility>

#include "app/root.h"
#include "app/sound_show_watch.h"
#include "app/text_keys.h"
#include "app/unplayable_file.h"
#include "platform/sdl_compat.h"
#include "playback/metal_playback.h"
#include "playback/vlc_lib/vlc_lib.h"

namespace tl::app {
namespace {
// The look into the file's header starts for every local media this long after its open, at
// once when the library finds a stream it cannot decode.
constexpr uint64_t kCodecLookAfterMs = 1000;
// How long the text of a picture no decoder takes waits for the look at most: it reads a
// header, and answers within a pass or two but on a disk that stalls.
constexpr uint64_t kNamesWaitMs = 1500;
}  // namespace

// The look reads the file on a thread of its own and a text is told without waiting for it:
// once it answers, a text still shown without the names it found is shown with them.
void Root::TellCodecNamesOnceKnown() {
  MediaRun& run = mediaRun();
  if (run.toldWithoutNames.empty() || run.codecNames.Pending()) return;
  const std::wstring told = std::exchange(run.toldWithoutNames, std::wstring());
  const std::wstring named = run.toldOfSound ? SoundFailureText() : PictureFailureText();
  if (named != told && ui_.statusText() == told) ui_.setStatusText(named);
}

// Told at once by the library's code, the text was told again by the name the look found a
// moment later ("A64M", then "a64m"): it waits for the look instead.
void Root::HoldPictureFailureForNames() {
  if (opener_.currentIsLocal()) mediaRun().codecNames.Start(opener_.currentPath());
  mediaRun().pictureFailureHeldSinceMs = std::max<uint64_t>(sdlcompat::TicksMs(), 1);
  TellHeldPictureFailure();
}

void Root::TellHeldPictureFailure() {
  MediaRun& run = mediaRun();
  if (run.pictureFailureHeldSinceMs == 0 ||
      (run.codecNames.Pending() && sdlcompat::TicksMs() - run.pictureFailureHeldSinceMs < kNamesWaitMs)) {
    return;
  }
  run.pictureFailureHeldSinceMs = 0;
  ShowStatus(PictureFailureText());
}

void Root::CheckSound() {
  TellHeldPictureFailure();
  TellCodecNamesOnceKnown();
  tl::platform::MetalPlayback* const playback = currentPlayback();
  if (opener_.currentIsLocal() &&
      (playback->soundUndecodable() || mediaRun().videoNoDecoder || sdlcompat::TicksMs() - mediaRun().openTimeMs >= kCodecLookAfterMs)) {
    mediaRun().codecNames.Start(opener_.currentPath());
  }
  SoundShowFacts facts;
  facts.local = opener_.currentIsLocal();
  facts.ended = state_.playback_ended;
  facts.end_signalled = playback->endOfStream();
  facts.no_decoder = playback->soundUndecodable();
  facts.sound_played = playback->playedAudioBlocks() > 0;
  facts.counted_played = mediaRun().played();
  facts.picture_track = mediaRun().videoTrackSeen || !state_.video_tracks.empty() || playback->imported() > 0;
  facts.time_ms = state_.playback_time_ms;
  facts.length_ms = state_.media_length_ms;
  switch (mediaRun().soundWatch.Next(facts)) {
    case SoundShowVerdict::kWait:
      return;
    case SoundShowVerdict::kNothingPlayed: {
      // Kept shown with its name: the words say what is wrong with the file.
      // The clock that ran showed nothing of it: it did not play.
      const std::string& path = opener_.currentPath();
      EndMediaWithText(Text(UnplayableFileText(WhyNotPlayed(opener_.examined(), path))), NotPlayedEnding(), true);
      return;
    }
    case SoundShowVerdict::kNoDecoder:
      break;
  }
  // As listed now: the library lists the tracks as it reads the file's header, the sound's
  // may fail before the picture's is listed.
  mediaRun().trackRefreshDeadlineMs = 0;
  RefreshTracks();
  const std::wstring text = SoundFailureText();
  if (playback->imported() > 0 || !state_.video_tracks.empty()) {
    ShowStatus(text);  // the picture plays on
    return;
  }
  // Nothing else to show: a silent clock over a dark window would say nothing.
  vlc_lib::StopAsync(state_.player);
  EndMediaWithText(text, NotPlayedEnding(), true);
}

std::wstring Root::SoundFailureText() {
  uint32_t code = 0;
  for (const auto& track : state_.audio_tracks) {
    if (code == 0 || track.selected) code = track.codec;
  }
  const vlc_lib::StreamCodecNames& names = mediaRun().codecNames.Names();
  std::wstring text = Text(text_keys::kAudioCodecUnsupported) + CodecSuffix(names.read, names.audio, code);
  NoteToldWithoutNames(text, true);
  return text;
}

std::wstring Root::PictureFailureText() {
  if (opener_.currentIsLocal()) mediaRun().codecNames.Start(opener_.currentPath());
  const vlc_lib::StreamCodecNames& names = mediaRun().codecNames.Names();
  std::wstring text = Text(mediaRun().videoNoDecoder ? text_keys::kVideoCodecUnsupported : text_keys::kVideoNotDecoded) +
                      CodecSuffix(names.read, names.video, mediaRun().videoCodec);
  NoteToldWithoutNames(text, false);
  return text;
}

void Root::NoteToldWithoutNames(const std::wstring& text, bool sound) {
  if (!mediaRun().codecNames.Pending()) return;
  mediaRun().toldWithoutNames = text;
  mediaRun().toldOfSound = sound;
}

}  // namespace tl::app
