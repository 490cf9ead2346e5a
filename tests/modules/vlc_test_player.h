// Playing generated clips through the playback library with our plug-ins, for the tests
// of the player hooks and the plug-ins: an instance that finds the plug-ins in the
// application folder, records the log, and players made by our additions.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct libvlc_instance_t;
struct libvlc_media_player_t;
struct libvlc_media_t;

namespace test {

class VlcTestInstance {
 public:
  // Audio to "adummy" (no sound hardware), late frames never dropped, plus `extra`.
  explicit VlcTestInstance(const std::vector<std::string>& extra = {});
  ~VlcTestInstance();
  VlcTestInstance(const VlcTestInstance&) = delete;
  VlcTestInstance& operator=(const VlcTestInstance&) = delete;

  libvlc_instance_t* get() const { return instance_; }
  // Every log line so far as "<module>: <text>", any level.
  std::vector<std::string> Log() const;
  // Lines containing `needle`.
  size_t CountLog(std::string_view needle) const;

 private:
  static void OnLog(void* data, int level, const void* context, const char* format, va_list args);
  libvlc_instance_t* instance_ = nullptr;
  mutable std::mutex mutex_;  // guards log_: written on the library's threads
  std::vector<std::string> log_;
};

// A player made by libvlc_tolvane_media_player_new with one media, released (stopped
// first) at the end.
class TestPlayer {
 public:
  TestPlayer(VlcTestInstance& instance, const std::filesystem::path& media,
             const std::vector<std::string>& media_options = {});
  ~TestPlayer();
  TestPlayer(const TestPlayer&) = delete;
  TestPlayer& operator=(const TestPlayer&) = delete;

  libvlc_media_player_t* get() const { return player_; }
  libvlc_media_t* media() const { return media_; }
  void Play();
  // Waits until the media ended (or failed); false when that took longer than timeout_ms.
  bool WaitForEnd(int timeout_ms);
  // Waits until the player is playing; false on time-out.
  bool WaitForPlaying(int timeout_ms);
  // Pictures the decoders decoded so far.
  int DecodedVideo() const;
  // Pictures the video output displayed so far.
  int DisplayedVideo() const;
  // Before Play: VLC's own memory output ("vmem") writes every frame into a 4:2:0 buffer
  // of the player's, the baseline our surface output is measured against.
  void UseVlcMemoryOutput();
  // Before Play: our surface output hands its frames to a callback that drops them.
  void DiscardSurfaceFrames();

 private:
  libvlc_media_player_t* player_ = nullptr;
  libvlc_media_t* media_ = nullptr;
  std::vector<uint8_t> vmem_frame_;  // written by the library's video thread while playing
};

// Creates (when missing) and sets a boolean variable on the player, as the application
// does for "hw-dec".
void SetPlayerBool(libvlc_media_player_t* player, const char* name, bool value);
// A string variable of the player, or of its audio output when `audio_output` is set.
std::string PlayerString(libvlc_media_player_t* player, const char* name, bool audio_output = false);
// An address variable of the player; null when missing.
void* PlayerAddress(libvlc_media_player_t* player, const char* name);
// Sets a string variable of the player.
void SetPlayerString(libvlc_media_player_t* player, const char* name, const char* value);
// Whether any object below the player of type `object_type` has variable `name`.
bool DescendantHasVariable(libvlc_media_player_t* player, const char* object_type, const char* name);

// Peak signal-to-noise ratio of two equally long byte strings, in dB (infinity when equal).
double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

}  // namespace test
