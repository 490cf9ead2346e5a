// An instance's log through the layer, with the real libvlc: every line with its module
// and unformatted text, to the callback set last, until cleared.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "playback/vlc_lib/vlc_lib.h"
#include "tests/playback/vlc_lib/vlc_lib_test_player.h"
#include "tests/support/generated_media.h"
#include "tests/support/wait.h"

namespace {

using namespace vlc_lib;

class LogLines {
 public:
  static void Add(void* user, const char* module, const char* format, const LogFinding& finding) {
    auto* self = static_cast<LogLines*>(user);
    std::lock_guard lock(self->mutex_);
    self->lines_.emplace_back(module != nullptr ? module : "", format != nullptr ? format : "");
    if (finding.undecodable_codec != 0) self->undecodable_.push_back(finding.undecodable_codec);
    if (finding.no_audio_decoder) ++self->noAudioDecoder_;
  }
  std::vector<uint32_t> Undecodable() {
    std::lock_guard lock(mutex_);
    return undecodable_;
  }
  int NoAudioDecoder() {
    std::lock_guard lock(mutex_);
    return noAudioDecoder_;
  }
  size_t Count() {
    std::lock_guard lock(mutex_);
    return lines_.size();
  }
  bool Has(const std::string& module, const std::string& format) {
    std::lock_guard lock(mutex_);
    for (const auto& line : lines_) {
      if (line.first == module && line.second == format) return true;
    }
    return false;
  }

 private:
  std::mutex mutex_;  // guards lines_: written on the library's threads
  std::vector<std::pair<std::string, std::string>> lines_;
  std::vector<uint32_t> undecodable_;
  int noAudioDecoder_ = 0;
};

// Plays a one-second clip to its end on a new player of the instance.
void PlayToEnd(libvlc_instance_t* instance) {
  libvlc_media_player_t* player = CreateMediaPlayer(instance);
  ASSERT_NE(player, nullptr);
  vlc_test::Recorder recorder(player);
  SetPlayerMedia(player, CreateMediaForPlayback(instance, vlc_test::Clip(1).string()));
  ASSERT_TRUE(Play(player));
  EXPECT_TRUE(recorder.WaitForKind(EndReached, 10000));
  ReleaseMediaPlayer(player);
}

TEST(VlcLibLog, LinesGoToTheCallbackSetLastUntilItIsCleared) {
  libvlc_instance_t* instance = vlc_test::NewTestInstance();
  ASSERT_NE(instance, nullptr);
  LogLines replaced, current;
  SetLogCallback(instance, &LogLines::Add, &replaced);
  SetLogCallback(instance, &LogLines::Add, &current);
  const size_t replacedBefore = replaced.Count();
  PlayToEnd(instance);
  EXPECT_EQ(replaced.Count(), replacedBefore) << "a replaced callback hears nothing more";
  // Debug lines too, each with the module that wrote it and its text before the arguments.
  EXPECT_TRUE(current.Has("main", "using %s module \"%s\""));
  EXPECT_TRUE(current.Has("avcodec", "codec (%s) started"));

  ClearLogCallback(instance);
  const size_t atClear = current.Count();
  PlayToEnd(instance);
  EXPECT_EQ(current.Count(), atClear) << "nothing after clearing";

  SetLogCallback(instance, &LogLines::Add, &replaced);
  const size_t again = replaced.Count();
  PlayToEnd(instance);
  EXPECT_GT(replaced.Count(), again) << "a callback can be set again after clearing";
  ClearLogCallback(instance);
  ReleaseInstance(instance);
}

// The line by which the library gives up a stream for want of a decoder names that stream's
// code; no other line of a playback names one.
TEST(VlcLibLog, AStreamWithoutDecoderIsNamedByItsCode) {
  libvlc_instance_t* instance = vlc_test::NewTestInstance();
  ASSERT_NE(instance, nullptr);
  LogLines lines;
  SetLogCallback(instance, &LogLines::Add, &lines);
  libvlc_media_player_t* player = CreateMediaPlayer(instance);
  ASSERT_NE(player, nullptr);
  SetPlayerMedia(player, CreateMediaForPlayback(instance, test::UndecodableVideoClip().string()));
  ASSERT_TRUE(Play(player));
  uint32_t zqxw = 0;
  std::memcpy(&zqxw, "ZQXW", 4);
  EXPECT_TRUE(test::WaitUntil([&] { return !lines.Undecodable().empty(); }));
  EXPECT_EQ(lines.Undecodable(), std::vector<uint32_t>{zqxw});
  ReleaseMediaPlayer(player);

  LogLines clean;
  SetLogCallback(instance, &LogLines::Add, &clean);
  PlayToEnd(instance);
  EXPECT_TRUE(clean.Undecodable().empty());
  ClearLogCallback(instance);
  ReleaseInstance(instance);
}

// A sound stream no decoder module takes is found, also when the library cannot name its
// codec (Matroska's DFPWM); a clip whose sound plays gives no such finding.
TEST(VlcLibLog, ASoundStreamWithoutDecoderIsFound) {
  libvlc_instance_t* instance = vlc_test::NewTestInstance();
  ASSERT_NE(instance, nullptr);
  LogLines lines;
  SetLogCallback(instance, &LogLines::Add, &lines);
  libvlc_media_player_t* player = CreateMediaPlayer(instance);
  ASSERT_NE(player, nullptr);
  const auto dfpwm = test::GeneratedMedia(
      "dfpwm_3s.mka", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=3", "-c:a", "dfpwm"});
  SetPlayerMedia(player, CreateMediaForPlayback(instance, dfpwm.string()));
  ASSERT_TRUE(Play(player));
  EXPECT_TRUE(test::WaitUntil([&] { return lines.NoAudioDecoder() > 0; }));
  ReleaseMediaPlayer(player);

  LogLines clean;
  SetLogCallback(instance, &LogLines::Add, &clean);
  PlayToEnd(instance);
  EXPECT_EQ(clean.NoAudioDecoder(), 0);
  ClearLogCallback(instance);
  ReleaseInstance(instance);
}

TEST(VlcLibLog, NullHandlesAreIgnored) {
  LogLines lines;
  SetLogCallback(nullptr, &LogLines::Add, &lines);
  ClearLogCallback(nullptr);
  libvlc_instance_t* instance = vlc_test::NewTestInstance();
  ASSERT_NE(instance, nullptr);
  SetLogCallback(instance, &LogLines::Add, &lines);  // the library announces itself at once
  SetLogCallback(instance, nullptr, nullptr);        // clears
  const size_t atClear = lines.Count();
  PlayToEnd(instance);
  EXPECT_EQ(lines.Count(), atClear);
  ReleaseInstance(instance);
}

}  // namespace
