// The worker with a real player on generated clips. The platform here keeps the output's
// pixel buffers as they come, so the captured frame can be read back.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <vlc/vlc.h>

#include <atomic>
#include <cstring>

#include "libvlc-additions/tolvane_player_hooks.h"
#include "platform/pixel_buffer.h"
#include "playback/preview_worker.h"
#include "playback/vlc_preview_player_driver.h"
#include "platform/strict_utf8.h"
#include "playback/vlc_lib/vlc_lib.h"
#include "playback/vlc_lib/vlc_lib_private.h"
#include "tests/playback/frame_number_clip.h"

namespace player_core {
namespace {

using tl::platform::PixelBufferRef;

struct HeldFrame {
  PixelBufferRef buffer;
  unsigned width = 0;
  unsigned height = 0;
};

class BufferPreviewPlatform final : public PreviewPlatform {
 public:
  bool InitializeThread() override { return false; }
  void UninitializeThread() override {}
  int64_t MonotonicMilliseconds() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  bool ConvertMediaPath(const std::wstring& path, std::string& out) override {
    out = vlc_lib::platform::WideToUtf8(path);
    return !out.empty();
  }
  bool EnsureOutputDevice() override { return true; }
  int RegisterVideoOutput(libvlc_media_player_t* player, std::function<void()> wake) override {
    {
      std::lock_guard lock(mutex_);
      wake_ = std::move(wake);
    }
    libvlc_video_set_cvpx_callbacks(player, &BufferPreviewPlatform::Frame, this);
    return 0;
  }
  void ClearVideoOutputCallbacks() override {
    InvalidateOutput();
    std::lock_guard lock(mutex_);
    wake_ = nullptr;
  }
  bool HardwareDecodingEnabled() const override { return false; }
  void SuspendCapture() override {
    std::lock_guard lock(mutex_);
    armed_ = false;
    pending_.reset();
  }
  void InvalidateOutput() override {
    std::lock_guard lock(mutex_);
    armed_ = false;
    pending_.reset();
    accepted_.reset();
  }
  void BeginCapture() override {
    std::lock_guard lock(mutex_);
    pending_.reset();
    armed_ = true;
  }
  void DiscardOutputFrame() override {
    std::lock_guard lock(mutex_);
    pending_.reset();
  }
  bool AcceptOutputFrame() override {
    std::lock_guard lock(mutex_);
    if (!armed_ || !pending_) return false;
    accepted_ = std::move(pending_);
    pending_.reset();
    armed_ = false;
    return true;
  }
  void ConfigureMediaOptions(libvlc_media_t*) override {}
  void ReportTargetSize(uint32_t, uint32_t) override {}
  PreviewCaptureState CaptureOutput() override {
    std::lock_guard lock(mutex_);
    if (!pending_) return {armed_, false, 0, 0};
    return {armed_, true, pending_->width, pending_->height};
  }
  std::optional<HeldFrame> TakeAccepted() {
    std::lock_guard lock(mutex_);
    std::optional<HeldFrame> taken = std::move(accepted_);
    accepted_.reset();
    return taken;
  }

 private:
  static void Frame(void* opaque, tl::platform::PixelBuffer* buffer, unsigned width, unsigned height, unsigned,
                    unsigned) {
    auto* self = static_cast<BufferPreviewPlatform*>(opaque);
    std::function<void()> wake;
    {
      std::lock_guard lock(self->mutex_);
      if (!self->armed_) return;
      self->pending_ = HeldFrame{PixelBufferRef::Share(buffer), width, height};
      wake = self->wake_;
    }
    if (wake) wake();
  }

  std::mutex mutex_;  // guards the fields below: written on the worker and video output threads
  bool armed_ = false;
  std::optional<HeldFrame> pending_;
  std::optional<HeldFrame> accepted_;
  std::function<void()> wake_;
};

struct Answer {
  PreviewFrameResult result;
  int frame_number = -1;  // of the accepted frame; -1 without frame
};

// Collects results; the accepted frame is read at once, since the next capture replaces it.
class Answers {
 public:
  explicit Answers(BufferPreviewPlatform& platform) : platform_(platform) {}
  static void OnResult(void* user, PreviewFrameResult&& result) {
    auto* self = static_cast<Answers*>(user);
    Answer answer{result, -1};
    if (result.hasFrame) {
      if (auto frame = self->platform_.TakeAccepted()) {
        answer.frame_number = preview_test::FrameNumberOf(*frame->buffer, frame->width, frame->height);
      }
    }
    std::lock_guard lock(self->mutex_);
    self->answers_.push_back(answer);
    self->changed_.notify_all();
  }
  std::optional<Answer> WaitFor(uint32_t id, int timeout_ms = 15000) {
    std::unique_lock lock(mutex_);
    std::optional<Answer> found;
    changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
      for (const auto& a : answers_) {
        if (a.result.requestId == id) found = a;
      }
      return found.has_value();
    });
    return found;
  }
  std::vector<Answer> All() {
    std::lock_guard lock(mutex_);
    return answers_;
  }

 private:
  BufferPreviewPlatform& platform_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Answer> answers_;
};

// The instance's log, read as the program's own preview reads it: the decoder's signs pass to
// the player driver's barrier. Also counts the library's complaints that it
// dropped commands it had no room for, and can hold the open's first picture back on the
// decoder's thread, as a slow machine does, until a seek is asked or a bound passes.
class LogReader {
 public:
  static void Line(void* user, const char* module, const char* format, const vlc_lib::LogFinding&) {
    auto* self = static_cast<LogReader*>(user);
    if (format != nullptr && std::strstr(format, "fifo overflow") != nullptr) ++self->dropped;
    const VlcDecoderBarrier::Sign sign = VlcDecoderBarrier::Classify(module, format);
    if (sign == VlcDecoderBarrier::Sign::FirstPicture && self->first_pictures_seen++ == 0 && self->hold_first_sign) {
      std::unique_lock lock(self->mutex_);
      self->changed_.wait_for(lock, std::chrono::milliseconds(2000), [&] { return self->seek_asked_; });
      self->first_sign_held_past_seek = self->seek_asked_;
    }
    self->barrier->Passed(sign);
  }
  // From the player driver: a seek is asked now; true when the first sign had passed.
  bool SeekAsked() {
    const bool passed = barrier->first_pictures() > 0;
    std::lock_guard lock(mutex_);
    seek_asked_ = true;
    changed_.notify_all();
    return passed;
  }

  const std::shared_ptr<VlcDecoderBarrier> barrier = std::make_shared<VlcDecoderBarrier>();
  std::atomic<int> dropped{0};
  std::atomic<bool> hold_first_sign{false};
  std::atomic<int> first_pictures_seen{0};
  std::atomic<bool> first_sign_held_past_seek{false};

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool seek_asked_ = false;
};

// The program's driver, telling the log reader when a seek is asked and noting seeks asked
// before the open had shown its first picture.
class WatchedDriver final : public PreviewPlayerDriver {
 public:
  explicit WatchedDriver(LogReader& log) : log_(log), inner_(log.barrier) {}
  libvlc_media_player_t* CreatePlayer(libvlc_instance_t* instance) override { return inner_.CreatePlayer(instance); }
  void StopAndRelease(libvlc_media_player_t* player) override { inner_.StopAndRelease(player); }
  libvlc_media_t* CreateMedia(libvlc_instance_t* instance, const std::string& location) override {
    return inner_.CreateMedia(instance, location);
  }
  void AddMediaOption(libvlc_media_t* media, const std::string& option) override {
    inner_.AddMediaOption(media, option);
  }
  void SetMedia(libvlc_media_player_t* player, libvlc_media_t* media) override { inner_.SetMedia(player, media); }
  void Play(libvlc_media_player_t* player) override { inner_.Play(player); }
  void SetPause(libvlc_media_player_t* player, bool pause) override { inner_.SetPause(player, pause); }
  int64_t LengthMs(libvlc_media_player_t* player) override { return inner_.LengthMs(player); }
  int64_t TimeMs(libvlc_media_player_t* player) override { return inner_.TimeMs(player); }
  int64_t StartDelayMs(libvlc_media_player_t* player) override { return inner_.StartDelayMs(player); }
  int64_t SeekDelayMs(libvlc_media_player_t* player) override { return inner_.SeekDelayMs(player); }
  void SeekTime(libvlc_media_player_t* player, int64_t time_ms) override {
    Asking();
    inner_.SeekTime(player, time_ms);
  }
  void SeekPosition(libvlc_media_player_t* player, double ratio) override {
    Asking();
    inner_.SeekPosition(player, ratio);
  }
  int64_t FrameTimeMs(libvlc_media_player_t* player) override { return inner_.FrameTimeMs(player); }

  std::atomic<int> seeks_before_first_picture{0};

 private:
  void Asking() {
    if (!log_.SeekAsked()) ++seeks_before_first_picture;
  }
  LogReader& log_;
  VlcPreviewPlayerDriver inner_;
};

class PreviewWorkerPlayback : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setenv("VLC_PLUGIN_PATH", TL_APP_PLUGINS_DIR, 1); }
  void SetUp() override {
    instance_ = vlc_lib::platform::NewInstance(vlc_lib::ConfiguredInstanceOptions());
    ASSERT_NE(instance_, nullptr);
    vlc_lib::SetLogCallback(instance_, &LogReader::Line, &log_);
  }
  void TearDown() override {
    worker_.reset();
    vlc_lib::ClearLogCallback(instance_);
    vlc_lib::ReleaseInstance(instance_);
  }
  void Start() {
    auto driver = std::make_unique<WatchedDriver>(log_);
    driver_ = driver.get();
    worker_ = std::make_unique<PreviewWorker>(instance_, platform_, std::move(driver), &Answers::OnResult, &answers_);
  }

  libvlc_instance_t* instance_ = nullptr;
  LogReader log_;
  std::shared_ptr<BufferPreviewPlatform> platform_ = std::make_shared<BufferPreviewPlatform>();
  Answers answers_{*platform_};
  WatchedDriver* driver_ = nullptr;  // owned by the worker
  std::unique_ptr<PreviewWorker> worker_;
};

TEST_F(PreviewWorkerPlayback, EachRequestIsAnsweredWithAFrameFromItsTime) {
  const auto clip = preview_test::FrameNumberClip(320, 240, 12, 50);
  Start();
  worker_->SetMediaPath(clip.wstring());
  uint32_t id = 0;
  // Forwards, backwards, across key frames, near both ends.
  for (const int64_t time_ms : {1000, 4200, 2600, 7810, 9000, 300, 11200}) {
    worker_->RequestFrame(time_ms, time_ms / 12000.0, ++id, 320, 240);
    const auto answer = answers_.WaitFor(id);
    ASSERT_TRUE(answer.has_value()) << time_ms;
    EXPECT_TRUE(answer->result.hasFrame) << time_ms;
    EXPECT_FALSE(answer->result.degraded) << time_ms;
    EXPECT_EQ(answer->result.width, 320u);
    EXPECT_EQ(answer->result.height, 240u);
    EXPECT_LE(std::llabs(answer->result.timeMs - time_ms), 1500) << time_ms;
    ASSERT_GE(answer->frame_number, 0) << time_ms;
    const long long frame_ms = preview_test::FrameTimeMs(answer->frame_number);
    // The picture of the requested time or one shortly after it, never one from before the
    // seek (consecutive times here lie more than the tolerance apart or on the other side).
    EXPECT_GE(frame_ms, time_ms - 40) << time_ms;
    EXPECT_LE(frame_ms, time_ms + 1500) << time_ms;
    EXPECT_LE(std::llabs(answer->result.timeMs - frame_ms), 500) << "the result's time is the frame's";
  }
}

// A request made as the media is set, on a machine where the open's first picture and its
// sign come late: held back here on the decoder's thread until a seek is asked (or two
// seconds pass). A seek that overlapped the open would take the open's sign for its own and
// its first pictures for the hovered time's.
TEST_F(PreviewWorkerPlayback, AnOpenWhosePictureComesLateIsNotTakenForTheSeekMadeAfterIt) {
  const auto clip = preview_test::FrameNumberClip(320, 240, 12, 50);
  log_.hold_first_sign = true;
  Start();
  worker_->SetMediaPath(clip.wstring());
  worker_->RequestFrame(6000, 0.0, 1, 320, 240);
  const auto answer = answers_.WaitFor(1);
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(driver_->seeks_before_first_picture, 0) << "a seek went out before the open showed its picture";
  EXPECT_FALSE(log_.first_sign_held_past_seek);
  ASSERT_TRUE(answer->result.hasFrame);
  ASSERT_GE(answer->frame_number, 0);
  EXPECT_GE(preview_test::FrameTimeMs(answer->frame_number), 6000 - 40);
  EXPECT_LE(preview_test::FrameTimeMs(answer->frame_number), 6000 + 1500);
}

TEST_F(PreviewWorkerPlayback, OfRequestsFasterThanSeekingOnlyTheNewestIsServedAndTheLibraryKeepsUp) {
  const auto clip = preview_test::FrameNumberClip(320, 240, 12, 50);
  Start();
  worker_->SetMediaPath(clip.wstring());
  worker_->RequestFrame(2000, 0.0, 1, 320, 240);
  worker_->RequestFrame(6000, 0.0, 2, 320, 240);
  const auto second = answers_.WaitFor(2);
  ASSERT_TRUE(second.has_value());
  EXPECT_TRUE(second->result.hasFrame);
  EXPECT_GE(preview_test::FrameTimeMs(second->frame_number), 6000 - 40);
  EXPECT_EQ(answers_.All().size(), 1u) << "the first request went stale unserved";

  // A hover sweeping across the slider: one request a millisecond.
  uint32_t id = 100;
  for (int64_t time_ms = 500; time_ms <= 10500; time_ms += 50) {
    worker_->RequestFrame(time_ms, 0.0, ++id, 320, 240);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const auto last = answers_.WaitFor(id);
  ASSERT_TRUE(last.has_value());
  EXPECT_TRUE(last->result.hasFrame);
  EXPECT_GE(preview_test::FrameTimeMs(last->frame_number), 10500 - 40);
  const auto all = answers_.All();
  for (size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].result.requestId, all[i].result.requestId);
  EXPECT_LT(all.size(), 20u) << "requests superseded before they were served get no answer";
  worker_.reset();
  EXPECT_EQ(log_.dropped, 0);
}

TEST_F(PreviewWorkerPlayback, ANewMediaIsPreviewedOnItsOwnPlayer) {
  Start();
  worker_->SetMediaPath(preview_test::FrameNumberClip(320, 240, 12, 50).wstring());
  worker_->RequestFrame(5000, 0.0, 1, 320, 240);
  ASSERT_TRUE(answers_.WaitFor(1).has_value());
  worker_->SetMediaPath(preview_test::FrameNumberClip(640, 360, 6, 25).wstring());
  worker_->RequestFrame(5000, 0.0, 2, 320, 240);
  const auto answer = answers_.WaitFor(2);
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(answer->result.hasFrame);
  EXPECT_EQ(answer->result.width, 640u);
  EXPECT_EQ(answer->result.height, 360u);
  EXPECT_GE(preview_test::FrameTimeMs(answer->frame_number), 5000 - 40);
  worker_->CloseMedia();
  worker_->RequestFrame(1000, 0.0, 3, 320, 240);
  const auto closed = answers_.WaitFor(3);
  ASSERT_TRUE(closed.has_value());
  EXPECT_EQ(closed->result, (PreviewFrameResult{3, 1000, false, false, 0, 0}));
}

// Players are stopped and released while their output thread may be inside a capture:
// media changes, closes and destruction in the middle of captures neither hang nor spoil
// the next answer.
TEST_F(PreviewWorkerPlayback, MediaChangesWhileCapturesRunNeverHang) {
  const auto first = preview_test::FrameNumberClip(320, 240, 12, 50);
  const auto second = preview_test::FrameNumberClip(640, 360, 6, 25);
  Start();
  uint32_t id = 0;
  for (int round = 0; round < 12; ++round) {
    worker_->SetMediaPath((round % 2 == 0 ? first : second).wstring());
    worker_->RequestFrame(1000 + 300 * round, 0.0, ++id, 320, 240);
    std::this_thread::sleep_for(std::chrono::milliseconds(15 * (round % 4)));
    if (round % 3 == 2) worker_->CloseMedia();
  }
  worker_->SetMediaPath(first.wstring());
  worker_->RequestFrame(4000, 0.0, ++id, 320, 240);
  const auto answer = answers_.WaitFor(id);
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(answer->result.hasFrame);
  worker_->RequestFrame(8000, 0.0, ++id, 320, 240);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  worker_.reset();  // with a capture likely running
}

}  // namespace
}  // namespace player_core
