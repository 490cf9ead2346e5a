// The preview worker's player through vlc_lib: players made on the application's
// additions, options mapped to this library, times in milliseconds.
//
// This library queues every play, pause and seek in a short control queue of its input
// thread, drops what does not fit, and holds a seek back for up to 125 ms while it is still
// filling its buffers after the previous one. So the driver leaves out commands that would
// not change what was last asked, waits for a pause to take effect before a seek, and asks
// for a pause between seeks until the library has refilled its buffers after the last one.
//
// Nor does it tell the output the media time of a picture, and its decoder can hand the
// output pictures decoded before a seek well after the library has acted on the seek (for
// long when the machine is busy): one that was on its way out as the seek came is even
// marked as the first picture of the new place. So each player keeps the times of its
// pictures (libvlc-additions/tolvane_frame_times.h): our decoder wrapper notes every picture
// with its stream time and the decoder flush it came after, and our output looks it up as it
// shows it. A picture answers a seek only when it was decoded after the seek's flush and is
// not still on the way to the target (the decoder's preroll drops by decoding order, so a
// few pictures before the target can pass). Nor is a seek let out while the open or an
// earlier seek has yet to show its first picture (StartDelayMs), so that no flush of an
// earlier start is taken for the seek's.
//
// Where the output shows copies the record cannot find (a picture the library converted),
// the decoder's log serves instead: the owner of the instance's log passes its signs on
// through a VlcDecoderBarrier. The end of a precise seek's preroll is written once the output
// has been emptied and the picture at the target is handed over; where the media's reader
// gives no preroll (or without a barrier) frames are judged by the library's time reports,
// from kBarrierWaitMs after the seek on.
#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "libvlc-additions/tolvane_frame_times.h"
#include "playback/preview_player_driver.h"

namespace vlc_lib {
struct PlayerEvent;
}

namespace player_core {

// Counts the video decoder's signs in one playback instance. Any thread.
class VlcDecoderBarrier {
 public:
  enum class Sign {
    None,
    FirstPicture,  // the first picture after the open or a seek reached the output
    PrerollEnd,    // a precise seek reached its target: nothing from before it follows
  };
  // What a line of the instance's log tells of the decoder.
  static Sign Classify(const char* module, const char* format);
  void Passed(Sign sign);
  uint64_t first_pictures() const { return first_pictures_.load(); }
  uint64_t preroll_ends() const { return preroll_ends_.load(); }

 private:
  std::atomic<uint64_t> first_pictures_{0};
  std::atomic<uint64_t> preroll_ends_{0};
};

class VlcPreviewPlayerDriver final : public PreviewPlayerDriver {
 public:
  // Between two seeks of one player, unless the library has visibly acted on the first.
  static constexpr int64_t kSeekSpacingMs = 150;
  // The longest wait for a pause to take effect before a seek, from the first ask.
  static constexpr int64_t kPauseWaitMs = 1000;
  // How long after a seek time reports may judge frames, where the media gave no preroll.
  static constexpr int64_t kBarrierWaitMs = 400;
  // A picture this much before a seek's target is still on the decoder's way to it.
  static constexpr int64_t kEarlyMs = 20;
  // The longest wait for a start to give its sign before a seek goes out all the same (a
  // start that shows no picture: a media without a picture there, or one the decoder
  // refuses). As long as a capture waits for its frame.
  static constexpr int64_t kStartWaitMs = 4800;

  // `barrier` may be null: frames are then judged by time reports alone.
  explicit VlcPreviewPlayerDriver(std::shared_ptr<const VlcDecoderBarrier> barrier = nullptr);
  ~VlcPreviewPlayerDriver() override;

  libvlc_media_player_t* CreatePlayer(libvlc_instance_t* instance) override;
  void StopAndRelease(libvlc_media_player_t* player) override;
  libvlc_media_t* CreateMedia(libvlc_instance_t* instance, const std::string& location) override;
  void AddMediaOption(libvlc_media_t* media, const std::string& option) override;
  void SetMedia(libvlc_media_player_t* player, libvlc_media_t* media) override;
  void Play(libvlc_media_player_t* player) override;
  void SetPause(libvlc_media_player_t* player, bool pause) override;
  int64_t LengthMs(libvlc_media_player_t* player) override;
  int64_t TimeMs(libvlc_media_player_t* player) override;
  // While the open has not shown its first picture, or the last seek has not given its sign
  // (the player is resumed meanwhile, since a paused start never ends), from the start on for
  // at most kStartWaitMs.
  int64_t StartDelayMs(libvlc_media_player_t* player) override;
  int64_t SeekDelayMs(libvlc_media_player_t* player) override;
  void SeekTime(libvlc_media_player_t* player, int64_t time_ms) override;
  void SeekPosition(libvlc_media_player_t* player, double ratio) override;
  // The picture's own media time once it is known to be from after the seek and at or after
  // its target. Where the output shows copies: after the seek's preroll end, the seek's target,
  // then the newest time report; where the player's seeks give no preroll, the newest time
  // report since the seek, from kBarrierWaitMs on and never for the first frame then, which the
  // output may have taken just before. -1 until then.
  int64_t FrameTimeMs(libvlc_media_player_t* player) override;

 private:
  enum class Start { None, Open, Seek };
  struct PlayerWatch {
    // Written by the player's event callback.
    std::atomic<int64_t> reported_ms{-1};  // the newest time report
    std::atomic<uint64_t> reports{0};      // time reports since the last seek
    std::atomic<int> refill{0};            // 0: not begun, 1: refilling, 2: full again
    // Set by the worker thread at a seek.
    std::atomic<int64_t> target_ms{-1};  // where the seek went; -1 unknown
    std::atomic<uint64_t> prerolls_at_seek{0};
    std::atomic<int64_t> seek_ms{0};  // steady clock
    std::atomic<uint64_t> generation_at_seek{0};
    // A seek of this player gave a preroll end: its next ones will too. Any thread.
    std::atomic<bool> prerolls{false};
    // The times of the player's pictures; outlives the player.
    TolvaneFrameTimes times;
    // Video output thread.
    std::atomic<bool> sure_at_last_frame{false};  // judged by time reports
    std::atomic<uint64_t> reports_at_sign{UINT64_MAX};  // UINT64_MAX: the sign not seen yet
    // Worker thread only.
    std::optional<bool> asked_pause;  // what the last play or pause asked for
    bool seeked = false;
    Start pending = Start::None;  // the start that has yet to give its sign
    uint64_t generation_at_start = 0;
    uint64_t first_pictures_at_open = 0;
    uint64_t reports_at_open = 0;
    int64_t start_ms = 0;  // steady clock
    std::optional<std::chrono::steady_clock::time_point> delay_asked;  // first SeekDelayMs since the seek
  };
  static void OnPlayerEvent(void* user, const vlc_lib::PlayerEvent& event);
  PlayerWatch* Watch(libvlc_media_player_t* player);
  // The player has an input that takes play and pause commands.
  static bool HasInput(libvlc_media_player_t* player);
  void Seeking(PlayerWatch* watch, int64_t target_ms);
  // The last seek's preroll has ended. Any thread.
  bool SeekSigned(PlayerWatch& watch) const;
  // Time reports may judge the last seek's frames. Any thread.
  bool ReportsJudge(const PlayerWatch& watch) const;
  // The pending start has given its sign. Worker thread.
  bool StartShown(PlayerWatch& watch) const;

  const std::shared_ptr<const VlcDecoderBarrier> barrier_;
  // The media made last and where its pictures begin, for the player it is set on. Worker
  // thread only.
  struct CreatedMedia {
    const libvlc_media_t* media = nullptr;
    int64_t pictures_begin_ms = 0;
  };
  CreatedMedia created_;
  std::mutex mutex_;  // guards watches_; never held while calling the library
  std::map<libvlc_media_player_t*, std::unique_ptr<PlayerWatch>> watches_;
};

}  // namespace player_core
