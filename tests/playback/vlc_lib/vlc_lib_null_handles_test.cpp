// Every function of the layer takes null handles and answers its neutral value, without
// reaching the library.
#include <gtest/gtest.h>

#include "playback/vlc_lib/vlc_lib.h"

namespace {

using namespace vlc_lib;

// The neutral value is not always zero. Volume answers -1, which cannot be mistaken for a volume
// turned down to nothing, and rate answers 1.0, the normal speed.
TEST(VlcLibNullHandles, GettersAnswerTheirNeutralValues) {
  libvlc_media_player_t* const p = nullptr;
  EXPECT_EQ(GetState(p), 0);
  EXPECT_EQ(GetAudioVolume(p), -1);
  EXPECT_EQ(GetTime(p), 0);
  EXPECT_EQ(GetLength(p), 0);
  EXPECT_EQ(GetRate(p), 1.0f);
  EXPECT_EQ(GetPosition(p), 0.0f);
  EXPECT_EQ(GetAudioDelay(p), 0);
  EXPECT_EQ(GetSubtitleDelay(p), 0);
  // The calls run while the array is being filled, in the order written, so a crash on a null
  // handle happens here and not in the loop. The loop reports the row by index: check 0 is
  // IsPlaying, check 3 is Play.
  const bool tests[] = {
      IsPlaying(p),
      IsAudioMuted(p),
      IsSeekable(p),
      Play(p),
      SetRepeatFragment(p, 0, 1000),
      ClearRepeatFragment(p),
      SetVideoTransform(p, "90"),
      SetAudioMixMode(p, MixStereo),
      SelectAudioTrack(p, "audio/1"),
      SelectVideoTrack(p, "video/0"),
      SelectSubtitleTrack(p, "spu/2"),
      AddSubtitleFile(p, L"/x.srt", true),
      AddAudioFile(p, L"/x.mka", true),
      SetAudioOutputDevice(p, ""),
      platform::SelectAudioOutput(p),
      platform::ConfigureMediaAudio(nullptr, false, false, nullptr),
      platform::ParseMedia(nullptr, nullptr, 100),
      OpenMediaPath(p, L"/x.mkv", nullptr, nullptr, false, false, false, nullptr),
      IsCurrentPlayerEvent(p, PlayerEvent{}),
      IsWaitingForData(p, 2),
      TryGetDisplayTime(p, nullptr),
      RegisterOutputCallbacks(p, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr),
  };
  for (size_t i = 0; i < std::size(tests); ++i) EXPECT_FALSE(tests[i]) << "check " << i;
  // The list above asks the same with state 2 and gets false. State 1 is answered from the number
  // alone, without a look at the player.
  EXPECT_TRUE(IsWaitingForData(p, 1)) << "opening waits whatever the player";

  EXPECT_EQ(CreateMediaPlayer(nullptr), nullptr);
  EXPECT_EQ(NewPlayer(nullptr), nullptr);
  EXPECT_EQ(CreateMediaForPlayback(nullptr, "/x.mkv"), nullptr);
  // The id has the shape of an external track, 32 hex digits before "/spu/1", so its form gives no
  // reason to refuse it and the null player has to be handled.
  EXPECT_EQ(GetExternalSubtitleFile(p, std::string(32, 'a') + "/spu/1"), L"");
  const DisplayTime none = GetDisplayTime(p);
  EXPECT_EQ(none.time_ms, 0);
  EXPECT_EQ(none.position, 0.0);
  // The seeds of 7 show that a failed size query still writes, setting both values to zero.
  unsigned width = 7;
  unsigned height = 7;
  EXPECT_FALSE(GetVideoSize(p, &width, &height));
  EXPECT_EQ(width, 0u);
  EXPECT_EQ(height, 0u);
}

// Each list goes in with entries, so finding it empty proves the call cleared it. Old tracks must
// not outlive the player they came from.
TEST(VlcLibNullHandles, ListsComeBackEmptyAndSettersDoNothing) {
  libvlc_media_player_t* const p = nullptr;
  std::vector<TrackInfo> tracks(3);
  GetAudioTracks(p, &tracks);
  EXPECT_TRUE(tracks.empty());
  tracks.resize(2);
  GetVideoTracks(p, &tracks);
  EXPECT_TRUE(tracks.empty());
  tracks.resize(1);
  GetSubtitleTracks(p, &tracks);
  EXPECT_TRUE(tracks.empty());
  // With neither a player nor a list there is nothing to check but that the call returns.
  GetAudioTracks(p, nullptr);

  std::string current = "stale";
  std::vector<AudioOutputDeviceInfo> devices;
  GetAudioOutputDevices(p, &devices, &current);
  EXPECT_EQ(current, "");
  // The list itself may hold entries, since it is not required to be empty without a player. What
  // must not happen is that one of them is marked as selected.
  for (const auto& d : devices) EXPECT_FALSE(d.selected);

  // These calls return nothing, so reaching the end of the run is the test. The release calls at
  // its end take null as well, so a caller can tear down without checking each handle first.
  StopAsync(p);
  SetPause(p, true);
  SetAudioVolume(p, 50);
  SetNormalizedNarratorVolume(p, 50);
  SetAudioMute(p, true);
  ToggleAudioMute(p);
  SetAudioDelay(p, 1);
  SetRate(p, 2.0f);
  SetTime(p, 1000, true);
  SetPosition(p, 0.5f, false);
  NextFrame(p);
  SetVideoAspectRatio(p, "16:9");
  EnableVideoAdjustments(p, true);
  SetVideoAdjustmentValues(p, 1, 1, 1);
  SetSubtitleDelay(p, 1);
  SetSubtitleTextScale(p, 2.0f);
  SetSubtitleTextColor(p, 0xFFFFFF);
  DisableSubtitles(p);
  RefreshExternalSubtitleCue(p);
  SetKeyInputEnabled(p, false);
  SetMouseInputEnabled(p, false);
  SetSubtitleRegionCallback(p, nullptr, nullptr);
  SetCompositionCallback(p, nullptr, nullptr);
  SetPlayerEventCallback(p, nullptr, nullptr);
  ExpectPlayerMedia(p, nullptr);
  ReleaseMediaPlayer(p);
  DeletePlayer(p);
  ReleaseInstance(nullptr);

  // A refused location leaves the output as it was, unlike the track lists above, which are
  // cleared.
  std::wstring out = L"kept";
  EXPECT_FALSE(NormalizeMediaLocation(L"", &out));
  EXPECT_FALSE(NormalizeMediaLocation(L"/x", nullptr));
  EXPECT_EQ(out, L"kept");
  EXPECT_FALSE(GetSystemDefaultAudioOutputName(nullptr));
  // An empty device id counts as present, yet it is not taken as supporting a native headphone
  // mix.
  EXPECT_TRUE(HasSystemAudioOutputId(""));
  EXPECT_FALSE(tl::platform::SupportsNativeHeadphoneMix(""));
}

}  // namespace
