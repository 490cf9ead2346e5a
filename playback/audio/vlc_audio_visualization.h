// Connects one media player's visualization tap to the level meter and the analyzer.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "playback/audio/audio_visualization_analyzer.h"
#include "playback/audio/pcm_level_meter.h"

struct libvlc_media_player_t;

namespace tl {

// Owned by the playback object. Every method but Consume runs on the main thread.
class VlcAudioVisualization {
 public:
  VlcAudioVisualization() = default;
  // Detaches first.
  ~VlcAudioVisualization();
  VlcAudioVisualization(const VlcAudioVisualization&) = delete;
  VlcAudioVisualization& operator=(const VlcAudioVisualization&) = delete;

  // Registers Consume on `player` (a player of our playback-library additions, not owned;
  // it must be stopped). The same player again is true at once and keeps the held meter.
  // A new player takes the registration from the old one, restarts the analysis and takes
  // `meter` (may be null). False for a null player or a refused registration; the object
  // is then detached, but keeps the new meter.
  bool attach(libvlc_media_player_t* player, std::shared_ptr<player_core::PcmLevelMeter> meter);
  // Unregisters and lets the meter go; harmless when detached.
  void detach();
  // Feed the analyzer too; the meter is fed always.
  void setEnabled(bool on);
  // The analyzer's newest frame; waits at most for one frame copy.
  player_core::audio_visualization::Frame snapshot() const;
  player_core::audio_visualization::Frame readFrame() const { return snapshot(); }
  // Blocks handed to the analyzer since construction (diagnostics).
  uint64_t callbackCount() const { return callbackCounter.load(); }
  // Blocks the player sent to its output since construction, shown or not: a clip too short
  // to move the clock has played once one came.
  uint64_t playedBlocks() const { return playedCounter.load(); }
  // How much sound those blocks hold, in microseconds of the media: what was heard, whatever
  // the player's clock said of it.
  uint64_t playedUs() const { return playedUsCounter.load(); }

  // The callback registered with the playback library: one interleaved block on its audio
  // output thread. `opaque` is the object; `format` 1 float32, 2 int16, 3 int32.
  static void Consume(void* opaque, const void* samples, size_t sampleCount, unsigned channels,
                      unsigned rate, int format);

 private:
  std::mutex playerMutex;  // guards `player`
  libvlc_media_player_t* player = nullptr;
  std::atomic<bool> enabled{false};  // written on the main thread, read on the audio thread
  std::atomic<uint64_t> callbackCounter{0};
  std::atomic<uint64_t> playedCounter{0};
  std::atomic<uint64_t> playedUsCounter{0};
  player_core::audio_visualization::Analyzer analyzer;
  // Replaced only while no callback is registered, so the audio thread never sees it change.
  std::shared_ptr<player_core::PcmLevelMeter> meter;
};

}  // namespace tl
