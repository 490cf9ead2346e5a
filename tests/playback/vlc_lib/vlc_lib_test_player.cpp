/*
 * Builds test clips with ffmpeg-style arguments, makes a libVLC instance that draws to a dummy
 * video output, and records player events so that tests can wait for them. The fixture creates the
 * instance, then the player, then the recorder, which registers itself as the player's event
 * callback. Events arrive in OnEvent, are stored under a mutex and wake the waiting test thread,
 * which scans the stored list again.
 */
#include "tests/playback/vlc_lib/vlc_lib_test_player.h"

#include <fstream>

#include "playback/vlc_lib/vlc_lib_private.h"
#include "tests/support/generated_media.h"

namespace vlc_test {

// The length goes into the file name and into both sources, so Clip(5) gives clip5.mkv with five
// seconds of picture and sound. With "-g 25" at 25 fps, keyframes are at most a second apart.
std::filesystem::path Clip(int seconds) {
  const std::string d = std::to_string(seconds);
  return test::GeneratedMedia("clip" + d + ".mkv",
                              {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=" + d, "-f", "lavfi", "-i",
                               "sine=frequency=440:sample_rate=48000:duration=" + d, "-c:v", "libx264", "-preset",
                               "veryfast", "-g", "25", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "64k"});
}

std::filesystem::path AudioOnlyClip() {
  return test::GeneratedMedia("tone.m4a", {"-f", "lavfi", "-i", "sine=frequency=550:sample_rate=48000:duration=3",
                                           "-c:a", "aac", "-b:a", "64k"});
}

std::filesystem::path MultiTrackClip() {
  // The directory has to exist before WriteSrt, because an output stream does not create missing
  // directories.
  std::filesystem::create_directories(TL_TEST_MEDIA_DIR);
  const auto srt = WriteSrt(TL_TEST_MEDIA_DIR, "multitrack_source.srt");
  // Input 4 is mapped twice, so one SubRip file becomes both subtitle tracks, told apart by their
  // metadata. The first audio track gets a title and a language, the second a language, the third
  // neither; the track-name test relies on this.
  return test::GeneratedMedia(
      "multitrack.mkv",
      {"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25:duration=2", "-f", "lavfi", "-i",
       "sine=frequency=300:duration=2", "-f", "lavfi", "-i", "sine=frequency=500:duration=2", "-f", "lavfi", "-i",
       "sine=frequency=700:duration=2", "-i", srt.string(), "-map", "0:v", "-map", "1:a", "-map", "2:a", "-map",
       "3:a", "-map", "4:s", "-map", "4:s", "-c:v", "libx264", "-preset", "veryfast", "-vf", "setsar=16/11", "-c:a",
       "aac", "-b:a", "48k", "-c:s", "srt", "-metadata:s:a:0", "language=pol", "-metadata:s:a:0", "title=Polski",
       "-metadata:s:a:1", "language=eng", "-metadata:s:s:0", "language=pol", "-metadata:s:s:0", "title=Napisy wymuszone", "-metadata:s:s:1",
       "language=eng", "-metadata:s:s:1", "title=English"});
}

std::filesystem::path WriteSrt(const std::filesystem::path& dir, const std::string& name) {
  const auto path = dir / name;
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // path is returned.
  std::ofstream(path) << "1\n00:00:00,200 --> 00:00:01,500\nFirst cue\n\n2\n00:00:02,000 --> 00:00:04,500\nSecond cue\n\n";
  return path;
}

libvlc_instance_t* NewTestInstance() {
  std::vector<std::string> options = vlc_lib::ConfiguredInstanceOptions();
  options.push_back("--vout=vdummy");
  return vlc_lib::platform::NewInstance(options);
}

// The callback receives `this` and casts it back, so the recorder must outlive event delivery.
Recorder::Recorder(libvlc_media_player_t* player) { vlc_lib::SetPlayerEventCallback(player, &Recorder::OnEvent, this); }

void Recorder::OnEvent(void* user, const vlc_lib::PlayerEvent& event) {
  auto* self = static_cast<Recorder*>(user);
  std::lock_guard lock(self->mutex_);
  self->events_.push_back(event);
  self->changed_.notify_all();
}

std::vector<vlc_lib::PlayerEvent> Recorder::Events() {
  std::lock_guard lock(mutex_);
  return events_;
}

void Recorder::Clear() {
  std::lock_guard lock(mutex_);
  events_.clear();
}

// The match function runs with the mutex held, so it must not call back into the recorder. To wait
// for a repeat of an earlier event, call Clear first.
bool Recorder::WaitFor(const std::function<bool(const vlc_lib::PlayerEvent&)>& match, int timeout_ms) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
    for (const auto& e : events_) {
      if (match(e)) return true;
    }
    return false;
  });
}

bool Recorder::WaitForState(int state, int timeout_ms) {
  return WaitFor([state](const vlc_lib::PlayerEvent& e) { return e.kind == vlc_lib::StateChanged && e.state == state; },
                 timeout_ms);
}

bool Recorder::WaitForKind(int32_t kind, int timeout_ms) {
  return WaitFor([kind](const vlc_lib::PlayerEvent& e) { return e.kind == kind; }, timeout_ms);
}

void PlayerFixture::SetUp() {
  instance_ = NewTestInstance();
  ASSERT_NE(instance_, nullptr);
  player_ = vlc_lib::CreateMediaPlayer(instance_);
  ASSERT_NE(player_, nullptr);
  recorder_ = std::make_unique<Recorder>(player_);
}

// The recorder is still alive here, since it goes with the fixture object after TearDown; events
// sent during the release still have a target.
void PlayerFixture::TearDown() {
  vlc_lib::ReleaseMediaPlayer(player_);
  vlc_lib::ReleaseInstance(instance_);
}

bool WaitUntil(const std::function<bool()>& condition, int timeout_ms) {
  return test::WaitUntil(condition, std::chrono::milliseconds(timeout_ms), std::chrono::milliseconds(10));
}

}  // namespace vlc_test
