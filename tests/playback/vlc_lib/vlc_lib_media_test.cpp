// Instances, media, parsing, controls and audio devices, with the real libvlc.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <vlc/vlc.h>

#include "playback/vlc_lib/vlc3_core_objects.h"
#include "playback/vlc_lib/vlc_lib.h"
#include "playback/vlc_lib/vlc_lib_private.h"
#include "tests/playback/vlc_lib/vlc_lib_test_player.h"
#include "tests/support/fake_server.h"
#include "tests/support/generated_media.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace {

using namespace vlc_lib;
using namespace std::chrono;
using vlc_test::kHang;
using vlc_test::Recorder;
using vlc_test::WaitUntil;

// Reads a setting back through a player to show which options its instance was made with. The
// instance reference is dropped first, so the value must still be reachable through the player
// alone.
TEST(VlcLibInstances, ApplicationInstanceIsMadeDespiteOptionsThisLibraryLacks) {
  libvlc_instance_t* instance = CreateInstance();
  ASSERT_NE(instance, nullptr);
  libvlc_media_player_t* player = CreateMediaPlayer(instance);
  ASSERT_NE(player, nullptr);
  ReleaseInstance(instance);  // the player keeps it alive
  bool hardware = false;
  EXPECT_TRUE(core::GetPlayerBool(player, "hw-dec", &hardware));
  EXPECT_TRUE(hardware) << "the instance's \"--hw-dec\" choice";
  ReleaseMediaPlayer(player);

  // The opposite case: the switch is turned off on the instance, and the same read through a new
  // player has to give false.
  libvlc_instance_t* software = platform::NewInstance({"--ignore-config", "--no-hw-dec", "--videotoolbox-hw-decoder-only",
                                                       "--tl-cvpx-hardware-only", "--quiet"});
  ASSERT_NE(software, nullptr);
  player = CreateMediaPlayer(software);
  // The variable still holds true from the first half, so the false expected next can only come
  // from this call writing it.
  EXPECT_TRUE(core::GetPlayerBool(player, "hw-dec", &hardware));
  EXPECT_FALSE(hardware);
  ReleaseMediaPlayer(player);
  ReleaseInstance(software);
}

// A location with a scheme gets its space percent-encoded, while a plain file path keeps it, since
// there "%20" would name another file.
TEST(VlcLibMedia, LocationsAreNormalizedAndPathsKept) {
  std::wstring out;
  ASSERT_TRUE(NormalizeMediaLocation(L"http://example.invalid/a b.mkv", &out));
  EXPECT_EQ(out, L"http://example.invalid/a%20b.mkv");
  ASSERT_TRUE(NormalizeMediaLocation(L"/films/a b.mkv", &out));
  EXPECT_EQ(out, L"/films/a b.mkv");
}

// Parses a whole clip, then one whose server stops sending partway. The second parse has to return
// false by its own limit, not wait for the stream.
TEST(VlcLibMedia, ParsesClipsAndGivesUpOnAStalledStream) {
  libvlc_instance_t* instance = vlc_test::NewTestInstance();
  ASSERT_NE(instance, nullptr);
  libvlc_media_t* clip = CreateMediaForPlayback(instance, vlc_test::Clip(2).string());
  ASSERT_TRUE(platform::ParseMedia(instance, clip, kHang));
  // The duration is in milliseconds, so a two-second clip may read from 1900 to 2100.
  EXPECT_NEAR(libvlc_media_get_duration(clip), 2000, 100);
  libvlc_media_release(clip);

  test::FakeServer server("tests/playback/stalling_media_service.py", {"--file", vlc_test::Clip(2).string(), "--stall-after", "100"});
  libvlc_media_t* stalled = CreateMediaForPlayback(instance, server.base_url() + "/stall.mkv");
  ASSERT_NE(stalled, nullptr);
  // The peer never sends the rest: a parse that ends at all gave up on its own, and one that
  // waited for the stream would reach the hang bound.
  const auto start = steady_clock::now();
  EXPECT_FALSE(platform::ParseMedia(instance, stalled, 2000));
  EXPECT_LT(steady_clock::now() - start, test::kHangBound);
  libvlc_media_release(stalled);
  ReleaseInstance(instance);
}

TEST(VlcLibMedia, TextHeadedProgramStreamPlays) {
  test::TempDir dir;
  const auto ps = test::GeneratedMedia("ps.vob", {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:d=2", "-c:v",
                                                  "mpeg2video", "-f", "vob"});
  // Puts 27 bytes of text, line break included, before the first MPEG header. The stream can then
  // no longer be recognised by its opening bytes and has to be found further in.
  const auto headed = dir.Write("headed.mpg", "Recorded by a set-top box\r\n" + test::ReadAll(ps));
  libvlc_instance_t* instance = vlc_test::NewTestInstance();
  libvlc_media_player_t* player = CreateMediaPlayer(instance);
  Recorder recorder(player);
  ASSERT_TRUE(OpenMediaPath(player, headed.wstring(), nullptr, nullptr, false, false, false, nullptr));
  // In this layer's numbering 2 is playing and 3 is paused. libvlc's own enumeration has 3 and 4
  // there, so the two must not be mixed.
  ASSERT_TRUE(recorder.WaitForState(2, kHang));
  std::vector<TrackInfo> video;
  // The track list is polled because the playing state alone does not promise that the video track
  // is already listed.
  EXPECT_TRUE(WaitUntil([&] { GetVideoTracks(player, &video); return !video.empty(); }, kHang));
  ReleaseMediaPlayer(player);
  ReleaseInstance(instance);
}

TEST(VlcLibMedia, OpenRefusesBadCdTrackSuffixesAndKeepsTheGivenLocation) {
  libvlc_instance_t* instance = vlc_test::NewTestInstance();
  libvlc_media_player_t* player = CreateMediaPlayer(instance);
  std::string opened = "untouched";
  // The part after "@" has to be a track number from 1 up: zero, a non-number and a missing number
  // are each refused.
  for (const wchar_t* bad : {L"cdda:///dev/sr0@0", L"cdda:///dev/sr0@x3", L"cdda:///dev/sr0@"}) {
    EXPECT_FALSE(OpenMediaPath(player, bad, &opened, nullptr, false, false, false, nullptr)) << bad;
  }
  // A refused open leaves the caller's string as it was; only the successful open below writes it.
  EXPECT_EQ(opened, "untouched");
  EXPECT_FALSE(OpenMediaPath(player, vlc_test::Clip(2).wstring(), &opened, nullptr, false, true, true, nullptr))
      << "both pass-through flags";
  // No pause is requested in this test, so reaching state 3 further down can only come from the
  // option list being applied.
  const std::vector<std::string> options = {"", ":start-paused", ":hw-dec=1"};
  Recorder recorder(player);
  ASSERT_TRUE(OpenMediaPath(player, vlc_test::Clip(2).wstring(), &opened, nullptr, false, false, false, &options));
  // The reported location is the path as it was given, not a file URL made from it.
  EXPECT_EQ(opened, vlc_test::Clip(2).string());
  EXPECT_TRUE(recorder.WaitForState(3, kHang)) << ":start-paused reached the media";
  ReleaseMediaPlayer(player);
  ReleaseInstance(instance);
}

// Counts distinct pictures that the library hands to a memory video output.
class FrameCounter {
 public:
  // RV32 takes four bytes a pixel, so a row is 640 bytes and the picture 76800, the size of the
  // buffer. The library keeps this object's address and writes into the buffer while video runs,
  // so the counter has to be attached before playback and outlive it.
  explicit FrameCounter(libvlc_media_player_t* player) : pixels_(160 * 120 * 4) {
    libvlc_video_set_callbacks(player, &Lock, nullptr, &Display, this);
    libvlc_video_set_format(player, "RV32", 160, 120, 160 * 4);
  }
  // Counts changes from one picture to the next, not unique pictures: A, A, B, A gives 3.
  size_t Distinct() {
    std::lock_guard lock(mutex_);
    return distinct_;
  }

 private:
  // Every picture is written into the same buffer. The returned value is the picture's identifier,
  // which the display callback ignores, so null will do.
  static void* Lock(void* self, void** planes) {
    *planes = static_cast<FrameCounter*>(self)->pixels_.data();
    return nullptr;
  }
  static void Display(void* opaque, void*) {
    auto* self = static_cast<FrameCounter*>(opaque);
    uint64_t hash = 1469598103934665603ULL;
    // Mixes in each byte in order, so a change in any part of the picture shows in the hash. This
    // runs before the lock is taken, as the mutex covers only the count and the last hash.
    for (const uint8_t b : self->pixels_) hash = (hash ^ b) * 1099511628211ULL;
    std::lock_guard lock(self->mutex_);
    // While paused the library shows the same picture again: count changes only.
    if (hash != self->last_) ++self->distinct_;
    self->last_ = hash;
  }
  std::vector<uint8_t> pixels_;
  std::mutex mutex_;  // guards the fields below: written on the video output thread
  uint64_t last_ = 0;
  size_t distinct_ = 0;
};

// A seek while paused must put exactly one new picture on screen and leave the player paused. The
// order matters: pause, let the count settle, seek, wait for the first new picture, then wait
// longer to catch a second. The same steps on a sound-only clip must show no picture.
TEST(VlcLibControls, SeekWhilePausedShowsOneNewFrameAndAudioOnlyNone) {
  libvlc_instance_t* instance = vlc_test::NewTestInstance();
  libvlc_media_player_t* player = CreateMediaPlayer(instance);
  FrameCounter frames(player);
  Recorder recorder(player);
  ASSERT_TRUE(OpenMediaPath(player, vlc_test::Clip(5).wstring(), nullptr, nullptr, false, false, false, nullptr));
  ASSERT_TRUE(recorder.WaitForState(2, kHang));
  std::this_thread::sleep_for(milliseconds(500));
  SetPause(player, true);
  ASSERT_TRUE(recorder.WaitForState(3, kHang));
  // A picture already on its way when the pause came may still arrive: the count is taken
  // once it has stood still for half a second.
  size_t before = frames.Distinct();
  // Bounds the settling loop below: if the pictures never stood still, it would end after ten
  // seconds and the exact count further down would fail.
  const auto give_up = steady_clock::now() + seconds(10);
  for (auto still_since = steady_clock::now();
       steady_clock::now() - still_since < milliseconds(500) && steady_clock::now() < give_up;) {
    std::this_thread::sleep_for(milliseconds(20));
    if (const size_t now = frames.Distinct(); now != before) {
      before = now;
      // Each change restarts the half second, so the loop ends early only after an unbroken quiet
      // stretch.
      still_since = steady_clock::now();
    }
  }
  SetTime(player, 3000, false);
  ASSERT_TRUE(recorder.WaitForKind(Seeked, kHang));
  ASSERT_TRUE(WaitUntil([&] { return frames.Distinct() > before; }, kHang)) << "no new picture";
  std::this_thread::sleep_for(milliseconds(1000));  // time for a second picture that must not come
  EXPECT_EQ(frames.Distinct(), before + 1);
  EXPECT_EQ(GetState(player), 3);
  EXPECT_NEAR(static_cast<double>(GetTime(player)), 3000.0, 100.0);
  unsigned width = 0;
  unsigned height = 0;
  EXPECT_TRUE(GetVideoSize(player, &width, &height));
  // Without a place for the height the call fails, yet it still resets the width, so no earlier
  // size is left behind.
  EXPECT_FALSE(GetVideoSize(player, &width, nullptr));
  EXPECT_EQ(width, 0u);

  ASSERT_TRUE(OpenMediaPath(player, vlc_test::AudioOnlyClip().wstring(), nullptr, nullptr, false, false, false, nullptr));
  // The player has already been through states 2 and 3 for the first clip, so the present state is
  // polled here. It was paused just before, and 2 shows that the new clip is running.
  ASSERT_TRUE(WaitUntil([&] { return GetState(player) == 2; }, kHang));
  SetPause(player, true);
  ASSERT_TRUE(WaitUntil([&] { return GetState(player) == 3; }, kHang));
  // The frame counter stays attached to the player across the change of media, so its count
  // carries on from the first clip.
  const size_t audio_before = frames.Distinct();
  SetPosition(player, 0.5f, true);
  std::this_thread::sleep_for(milliseconds(500));
  EXPECT_EQ(frames.Distinct(), audio_before);
  EXPECT_EQ(GetState(player), 3) << "no frame step for audio";
  ReleaseMediaPlayer(player);
  ReleaseInstance(instance);
}

TEST(VlcLibControls, VolumeMuteRateAndTransform) {
  libvlc_instance_t* instance = vlc_test::NewTestInstance();
  libvlc_media_player_t* player = CreateMediaPlayer(instance);
  Recorder recorder(player);
  ASSERT_TRUE(OpenMediaPath(player, vlc_test::Clip(5).wstring(), nullptr, nullptr, false, false, false, nullptr));
  ASSERT_TRUE(recorder.WaitForState(2, kHang));
  EXPECT_TRUE(IsPlaying(player));
  EXPECT_TRUE(IsSeekable(player));
  SetRate(player, 1.5f);
  EXPECT_FLOAT_EQ(GetRate(player), 1.5f);
  EXPECT_NEAR(static_cast<double>(GetLength(player)), 5000.0, 100.0);
  EXPECT_TRUE(WaitUntil([&] { return GetPosition(player) > 0.0f; }, kHang));
  // With the same clip playing, stereo is accepted and 7.1 refused; the return value is how a
  // caller learns of it.
  EXPECT_TRUE(SetAudioMixMode(player, MixStereo));
  EXPECT_FALSE(SetAudioMixMode(player, Mix7_1));

  // The filter setting is a chain joined by colons, with a filter's options in braces. Changing
  // the transform must touch only its own entry: type=90 becomes type=hflip beside an unchanged
  // "adjust", and removing it takes the joining colon away too.
  ASSERT_TRUE(core::SetPlayerString(player, "video-filter", "adjust:transform{type=90}"));
  EXPECT_TRUE(SetVideoTransform(player, "hflip"));
  EXPECT_EQ(core::GetPlayerString(player, "video-filter"), "adjust:transform{type=hflip}");
  EXPECT_TRUE(SetVideoTransform(player, ""));
  EXPECT_EQ(core::GetPlayerString(player, "video-filter"), "adjust");
  ReleaseMediaPlayer(player);
  ReleaseInstance(instance);
}

// PCM to memory: an audio output that tells the volume and mute it is given.
struct MemoryAudio {
  // The sound itself is dropped; only the sample count is kept, as proof that the output is
  // running.
  static void Play(void* opaque, const void*, unsigned count, int64_t) {
    auto* self = static_cast<MemoryAudio*>(opaque);
    std::lock_guard lock(self->mutex);
    self->samples += count;
  }
  unsigned Samples() {
    std::lock_guard lock(mutex);
    return samples;
  }
  static void Volume(void* opaque, float volume, bool mute) {
    auto* self = static_cast<MemoryAudio*>(opaque);
    std::lock_guard lock(self->mutex);
    self->volume = volume;
    self->mute = mute;
  }
  float Volume() {
    std::lock_guard lock(mutex);
    return volume;
  }
  bool Mute() {
    std::lock_guard lock(mutex);
    return mute;
  }
  std::mutex mutex;  // guards the fields below: written on the audio output's thread
  // Lies outside every volume the test waits for, so no wait can succeed before the callback has
  // delivered a value.
  float volume = -1.0f;
  bool mute = false;
  unsigned samples = 0;
};

// Drives the volume functions against an output that records what reaches it, so the limits are
// checked at the far end and not by reading the player's own setting.
TEST(VlcLibControls, VolumeIsClampedAndMuteFollows) {
  libvlc_instance_t* instance = vlc_test::NewTestInstance();
  libvlc_media_player_t* player = CreateMediaPlayer(instance);
  Recorder recorder(player);
  MemoryAudio audio;
  // The callbacks and format are set before playback, because the audio output picks them up when
  // it starts. The pointer given last here is also the one handed to the volume callback.
  libvlc_audio_set_callbacks(player, &MemoryAudio::Play, nullptr, nullptr, nullptr, nullptr, &audio);
  // The name has two overloads; the parameter type selects the static one that takes the opaque
  // pointer.
  libvlc_audio_set_volume_callback(player, &MemoryAudio::Volume);
  libvlc_audio_set_format(player, "S16N", 48000, 2);
  libvlc_media_t* media = CreateMediaForPlayback(instance, vlc_test::Clip(5).string());
  ExpectPlayerMedia(player, media);
  libvlc_media_player_set_media(player, media);
  // The player took its own reference when the media was set, so the test's can go at once.
  libvlc_media_release(media);
  ASSERT_TRUE(Play(player));
  ASSERT_TRUE(recorder.WaitForState(2, kHang));
  ASSERT_TRUE(WaitUntil([&] { return audio.Samples() > 0; }, kHang)) << "the audio output runs";
  // Ordinary volume is held to 0 to 200 and the narrator's to 0 to 1000: 250 gives 200, 1500 gives
  // 1000, and negatives give 0. Neighbouring rows expect different results, so a value left from
  // the row before cannot satisfy the next wait.
  const struct {
    int set;
    int want;
    bool narrator;
  } volumes[] = {{80, 80, false}, {-5, 0, false}, {250, 200, false}, {1500, 1000, true}, {-1, 0, true}};
  for (const auto& v : volumes) {
    if (v.narrator) {
      SetNormalizedNarratorVolume(player, v.set);
    } else {
      SetAudioVolume(player, v.set);
    }
    // The callback receives a factor, not a percentage: 80 arrives as 0.8 and 1000 as 10.0. It
    // arrives on another thread, hence the polling, and the half-percent margin absorbs float
    // rounding.
    EXPECT_TRUE(WaitUntil([&] { return std::abs(audio.Volume() * 100.0f - static_cast<float>(v.want)) < 0.5f; }, kHang))
        << v.set << " gave " << audio.Volume();
  }
  SetAudioMute(player, true);
  EXPECT_TRUE(WaitUntil([&] { return audio.Mute(); }, kHang));
  SetAudioMute(player, false);
  EXPECT_TRUE(WaitUntil([&] { return !audio.Mute(); }, kHang));
  ReleaseMediaPlayer(player);
  ReleaseInstance(instance);
}

TEST(VlcLibAudioDevices, DummyOutputListsNothingAndUnknownIdsAreRefused) {
  libvlc_instance_t* instance = vlc_test::NewTestInstance();
  libvlc_media_player_t* player = CreateMediaPlayer(instance);
  ASSERT_TRUE(platform::SelectAudioOutput(player));
  // Starts with two blank entries and a stale current id. The call has to replace both, since a
  // leftover blank entry would fail the checks in the loop.
  std::vector<AudioOutputDeviceInfo> devices(2);
  std::string current = "stale";
  GetAudioOutputDevices(player, &devices, &current);
  EXPECT_EQ(current, "");
  // The list may be empty, but any device that is listed needs both an id and a name.
  for (const auto& d : devices) {
    EXPECT_FALSE(d.id.empty());
    EXPECT_FALSE(d.name.empty());
  }
  // The id names an output module and, after the colon, a device. A known module does not make up
  // for an unknown device, either when setting it or when asking whether it exists.
  EXPECT_FALSE(SetAudioOutputDevice(player, "adummy:no-such-device"));
  EXPECT_FALSE(HasSystemAudioOutputId("adummy:no-such-device"));
  EXPECT_TRUE(HasSystemAudioOutputId(""));
  EXPECT_FALSE(tl::platform::SupportsNativeHeadphoneMix(""));
  ReleaseMediaPlayer(player);
  ReleaseInstance(instance);
}

}  // namespace
