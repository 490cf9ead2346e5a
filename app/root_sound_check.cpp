// The codecs' names for the texts of the open media's sound and decoder checks
// (current_media.h): the look into the file's header, and the texts that name them.
#include <chrono>
#include <string>
#include <utility>

#include "app/root.h"
#include "app/text_keys.h"
#include "platform/sdl_compat.h"
#include "playback/metal_playback.h"
#include "playback/vlc_lib/vlc_lib.h"

namespace tl::app {
namespace {
// The look into the file's header starts for every local media this long after its open, at
// once when the library finds a stream it cannot decode.
constexpr uint64_t kCodecLookAfterMs = 1000;
// How long the checks that would tell such a stream wait for the look's answer: a header is
// read in well under it, a disk that stops answering holds the telling no longer.
constexpr std::chrono::milliseconds kCodecNameWait{1000};
}  // namespace

// A stream the library cannot decode is told by its codec's name, once: the checks that would
// tell it (the sound's, the end of the media, the picture's) wait for the look, a pass at a
// time, while the rest of the program goes on.
bool Root::AwaitCodecNames(bool undecodable) {
  if (!currentMedia().local()) return false;
  if (undecodable || sdlcompat::TicksMs() - mediaRun().openTimeMs >= kCodecLookAfterMs) {
    mediaRun().codecNames.Start(currentMedia().path());
  }
  return undecodable && mediaRun().codecNames.PendingWithin(kCodecNameWait);
}

// The look reads the file on a thread of its own and a text is told without waiting for it:
// once it answers, a text still shown without the names it found is shown with them.
void Root::TellCodecNamesOnceKnown() {
  MediaRun& run = mediaRun();
  if (run.toldWithoutNames.empty() || run.codecNames.Pending()) return;
  const std::wstring told = std::exchange(run.toldWithoutNames, std::wstring());
  const std::wstring named = run.toldOfSound ? SoundFailureText() : PictureFailureText();
  if (named != told && ui_.statusText() == told) ui_.setStatusText(named);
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
  if (currentMedia().local()) mediaRun().codecNames.Start(currentMedia().path());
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
