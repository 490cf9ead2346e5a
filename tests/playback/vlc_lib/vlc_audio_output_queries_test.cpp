/*
 * Checks the settings services' audio output answers against the device list the playback library
 * gives, on machines with or without sound devices.
 */
#include "playback/vlc_lib/vlc_audio_output_queries.h"

#include <gtest/gtest.h>

#include "playback/vlc_lib/vlc_lib.h"

namespace player::platform {
namespace {

TEST(VlcAudioOutputQueries, AnswerWithThePlaybackLibrarysDeviceList) {
  const PosixSettingsServices services(L"", L"", VlcAudioOutputQueries());
  std::vector<vlc_lib::AudioOutputDeviceInfo> devices;
  vlc_lib::GetAudioOutputDevices(nullptr, &devices, nullptr);

  EXPECT_TRUE(services.has_system_audio_output_id(""));
  EXPECT_FALSE(services.has_system_audio_output_id("coreaudio:no-such-device"));
  for (const auto& device : devices) EXPECT_TRUE(services.has_system_audio_output_id(device.id)) << device.id;

  // Starts non-empty so that a failed query must clear it: if "stale" were left while the call
  // returned false, the comparison below would fail.
  std::wstring name = L"stale";
  const bool named = services.get_system_default_audio_output_name(&name);
  EXPECT_EQ(named, !name.empty());
  if (devices.empty()) {
    EXPECT_FALSE(named);  // a machine without sound devices has no default
  }
}

}  // namespace
}  // namespace player::platform
