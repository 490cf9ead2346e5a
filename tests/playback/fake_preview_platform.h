// A preview platform and a player driver for the worker's tests: a clock the test sets,
// frames the test hands over as if from the output thread, and a record of every call.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "playback/preview_platform.h"
#include "playback/preview_player_driver.h"

namespace preview_test {

// Polls `condition` every millisecond until true or the time is up.
inline bool WaitUntil(const std::function<bool()>& condition, int timeout_ms = 5000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Holds a thread at a chosen call until the test opens it.
class Gate {
 public:
  void Close() {
    std::lock_guard lock(mutex_);
    open_ = false;
    entered_ = false;
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  void Pass() {
    std::unique_lock lock(mutex_);
    entered_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
  }
  bool Entered() {
    std::lock_guard lock(mutex_);
    return entered_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = true;
  bool entered_ = false;
};

class CallLog {
 public:
  void Add(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }
  std::vector<std::string> Calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  size_t Count(const std::string& call) {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const auto& c : calls_) n += c == call ? 1 : 0;
    return n;
  }
  bool Has(const std::string& call) { return Count(call) > 0; }
  void Clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> calls_;
};

// Keeps the contract of the output: one pending and one accepted frame, armed or not.
class FakePreviewPlatform final : public player_core::PreviewPlatform {
 public:
  // ---- What the test sets ----
  std::atomic<int64_t> clock_ms{10000};
  std::atomic<bool> initialize_answer{false};
  std::atomic<bool> ensure_answer{true};
  std::atomic<bool> convert_answer{true};
  std::atomic<bool> hardware{true};
  CallLog log;

  void Advance(int64_t ms) { clock_ms += ms; }
  // As the output thread: counted always; kept, and the worker woken, only while armed.
  void DeliverFrame(uint32_t width, uint32_t height) {
    std::function<void()> wake_copy;
    {
      std::lock_guard lock(mutex_);
      ++received_;
      if (!armed_) return;
      pending_ = Frame{true, width, height};
      wake_copy = wake_;
    }
    if (wake_copy) wake_copy();
  }
  bool Armed() {
    std::lock_guard lock(mutex_);
    return armed_;
  }
  bool HasAccepted() {
    std::lock_guard lock(mutex_);
    return accepted_.present;
  }
  bool HasWake() {
    std::lock_guard lock(mutex_);
    return static_cast<bool>(wake_);
  }
  libvlc_media_t* ConfiguredMedia() {
    std::lock_guard lock(mutex_);
    return configured_media_;
  }
  // Waits until a new capture was armed (BeginCapture number `n`, counted from 1).
  bool WaitForCapture(size_t n) {
    return WaitUntil([&] { return log.Count("BeginCapture") >= n && Armed(); });
  }

  // ---- The platform ----
  bool InitializeThread() override {
    log.Add("InitializeThread");
    return initialize_answer;
  }
  void UninitializeThread() override { log.Add("UninitializeThread"); }
  int64_t MonotonicMilliseconds() const override { return clock_ms; }
  bool ConvertMediaPath(const std::wstring& path, std::string& mrlOut) override {
    log.Add("ConvertMediaPath");
    if (!convert_answer) return false;
    mrlOut.assign(path.begin(), path.end());
    return true;
  }
  bool EnsureOutputDevice() override {
    log.Add("EnsureOutputDevice");
    return ensure_answer;
  }
  int RegisterVideoOutput(libvlc_media_player_t*, std::function<void()> wake) override {
    log.Add("RegisterVideoOutput");
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
    return 0;
  }
  void ClearVideoOutputCallbacks() override {
    log.Add("ClearVideoOutputCallbacks");
    InvalidateOutput();
    std::lock_guard lock(mutex_);
    wake_ = nullptr;
  }
  bool HardwareDecodingEnabled() const override { return hardware; }
  void SuspendCapture() override {
    log.Add("SuspendCapture");
    std::lock_guard lock(mutex_);
    armed_ = false;
    pending_ = {};
  }
  void InvalidateOutput() override {
    log.Add("InvalidateOutput");
    std::lock_guard lock(mutex_);
    armed_ = false;
    pending_ = {};
    accepted_ = {};
  }
  void BeginCapture() override {
    log.Add("BeginCapture");
    std::lock_guard lock(mutex_);
    pending_ = {};
    armed_ = true;
  }
  void DiscardOutputFrame() override {
    log.Add("DiscardOutputFrame");
    std::lock_guard lock(mutex_);
    pending_ = {};
  }
  bool AcceptOutputFrame() override {
    log.Add("AcceptOutputFrame");
    std::lock_guard lock(mutex_);
    if (!armed_ || !pending_.present) return false;
    accepted_ = pending_;
    pending_ = {};
    armed_ = false;
    return true;
  }
  void ConfigureMediaOptions(libvlc_media_t* media) override {
    log.Add("ConfigureMediaOptions");
    std::lock_guard lock(mutex_);
    configured_media_ = media;
  }
  void ReportTargetSize(uint32_t width, uint32_t height) override {
    log.Add("ReportTargetSize:" + std::to_string(width) + "x" + std::to_string(height));
  }
  player_core::PreviewCaptureState CaptureOutput() override {
    std::lock_guard lock(mutex_);
    return {armed_, pending_.present, pending_.present ? pending_.width : 0u, pending_.present ? pending_.height : 0u};
  }

 private:
  struct Frame {
    bool present = false;
    uint32_t width = 0;
    uint32_t height = 0;
  };
  std::mutex mutex_;  // guards the fields below; taken inside the worker's lock only
  bool armed_ = false;
  Frame pending_;
  Frame accepted_;
  uint64_t received_ = 0;
  std::function<void()> wake_;
  libvlc_media_t* configured_media_ = nullptr;
};

// What the scripted driver answers, shared with the test (the worker owns the driver).
struct FakePlayerScript {
  std::atomic<int64_t> length_ms{60000};
  std::atomic<int64_t> time_ms{0};       // the player's time before a seek
  std::atomic<int64_t> start_delay_ms{0};  // how long the last start has yet to show its picture
  std::atomic<int64_t> seek_delay_ms{0};  // how long the library wants before another seek
  std::atomic<int64_t> frame_time_ms{-1};  // the time the shown frame is judged by
  std::atomic<bool> create_fails{false};
  std::atomic<bool> media_fails{false};
  CallLog log;
  // Called with each call's name before it acts; may block (a Gate).
  std::function<void(const std::string&)> hook;
  std::mutex players_mutex;
  std::set<uintptr_t> live_players;  // guarded by players_mutex
  size_t LivePlayers() {
    std::lock_guard lock(players_mutex);
    return live_players.size();
  }
};

class FakePlayerDriver final : public player_core::PreviewPlayerDriver {
 public:
  explicit FakePlayerDriver(std::shared_ptr<FakePlayerScript> script) : script_(std::move(script)) {}

  libvlc_media_player_t* CreatePlayer(libvlc_instance_t*) override {
    Note("CreatePlayer");
    if (script_->create_fails) return nullptr;
    const uintptr_t handle = 0x1000 + 0x10 * ++created_;
    std::lock_guard lock(script_->players_mutex);
    script_->live_players.insert(handle);
    return reinterpret_cast<libvlc_media_player_t*>(handle);
  }
  void StopAndRelease(libvlc_media_player_t* player) override {
    Note("StopAndRelease");
    std::lock_guard lock(script_->players_mutex);
    script_->live_players.erase(reinterpret_cast<uintptr_t>(player));
  }
  libvlc_media_t* CreateMedia(libvlc_instance_t*, const std::string& location) override {
    Note("CreateMedia:" + location);
    if (script_->media_fails) return nullptr;
    return reinterpret_cast<libvlc_media_t*>(uintptr_t{0x9000});
  }
  void AddMediaOption(libvlc_media_t*, const std::string& option) override { Note("option " + option); }
  void SetMedia(libvlc_media_player_t*, libvlc_media_t*) override { Note("SetMedia"); }
  void Play(libvlc_media_player_t*) override { Note("Play"); }
  void SetPause(libvlc_media_player_t*, bool pause) override { Note(pause ? "Pause" : "Resume"); }
  int64_t LengthMs(libvlc_media_player_t*) override { return script_->length_ms; }
  int64_t TimeMs(libvlc_media_player_t*) override { return script_->time_ms; }
  int64_t StartDelayMs(libvlc_media_player_t*) override { return script_->start_delay_ms; }
  int64_t SeekDelayMs(libvlc_media_player_t*) override { return script_->seek_delay_ms; }
  void SeekTime(libvlc_media_player_t*, int64_t time_ms) override { Note("SeekTime:" + std::to_string(time_ms)); }
  void SeekPosition(libvlc_media_player_t*, double ratio) override {
    Note("SeekPosition:" + std::to_string(ratio));
  }
  int64_t FrameTimeMs(libvlc_media_player_t*) override { return script_->frame_time_ms; }

 private:
  void Note(const std::string& call) {
    script_->log.Add(call);
    if (script_->hook) script_->hook(call);
  }
  std::shared_ptr<FakePlayerScript> script_;
  size_t created_ = 0;
};

}  // namespace preview_test
