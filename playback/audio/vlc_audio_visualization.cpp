/*
 * Passes the audio blocks a libvlc player reports to a level meter and, while enabled, to a
 * spectrum analyzer. Attaching first unregisters the old player, then swaps the meter, then
 * registers Consume, which reads the meter without a lock. Consume updates atomic counters that
 * other threads can read at any time.
 */
#include "playback/audio/vlc_audio_visualization.h"

#include <utility>

#include "libvlc-additions/tolvane_player_hooks.h"

namespace tl {

VlcAudioVisualization::~VlcAudioVisualization() { detach(); }

bool VlcAudioVisualization::attach(libvlc_media_player_t* next,
                                   std::shared_ptr<player_core::PcmLevelMeter> next_meter) {
  if (next == nullptr) return false;
  {
    std::lock_guard lock(playerMutex);
    if (player == next) return true;
  }
  // This also clears the enabled flag, so after a switch to another player the analyzer gets
  // nothing until setEnabled(true) is called again.
  detach();
  // No callback is registered now: the meter and the analysis can change hands.
  analyzer.reset();
  meter = std::move(next_meter);

  {
    std::lock_guard lock(playerMutex);
    player = next;
  }
  enabled.store(false);
  if (libvlc_audio_visualization_set_callback(next, &VlcAudioVisualization::Consume, this) == 0) {
    return true;
  }
  {
    std::lock_guard lock(playerMutex);
    // Forgetting the refused player lets a later attach of it try again instead of returning true
    // early.
    if (player == next) player = nullptr;
  }
  enabled.store(false);
  return false;
}

void VlcAudioVisualization::detach() {
  enabled.store(false);
  libvlc_media_player_t* old = nullptr;
  {
    std::lock_guard lock(playerMutex);
    // Taking the pointer out under the lock makes a second detach find null and skip the library
    // call, which runs with the mutex released.
    old = std::exchange(player, nullptr);
  }
  if (old != nullptr) libvlc_audio_visualization_set_callback(old, nullptr, nullptr);
  meter.reset();
}

void VlcAudioVisualization::setEnabled(bool on) { enabled.store(on); }

player_core::audio_visualization::Frame VlcAudioVisualization::snapshot() const {
  return analyzer.snapshot();
}

void VlcAudioVisualization::Consume(void* opaque, const void* samples, size_t sampleCount,
                                    unsigned channels, unsigned rate, int format) {
  if (sampleCount == 0 || opaque == nullptr || samples == nullptr || channels == 0) return;
  auto* self = static_cast<VlcAudioVisualization*>(opaque);
  self->playedCounter.fetch_add(1);
  // sampleCount covers all channels: 2048 stereo samples at 48000 Hz are 1024 frames, which adds
  // 21333 microseconds, the fraction dropped per block.
  if (rate > 0) self->playedUsCounter.fetch_add(sampleCount / channels * 1000000 / rate);
  // Always, shown or not: the narrator's volume follows the meter.
  if (self->meter) self->meter->consume(samples, sampleCount, channels, rate, format);
  if (!self->enabled.load()) return;
  switch (format) {
    case player_core::PcmLevelMeter::kFormatSigned32:
      self->analyzer.consumeSigned32Interleaved(static_cast<const int32_t*>(samples), sampleCount,
                                                channels);
      break;
    case player_core::PcmLevelMeter::kFormatSigned16:
      self->analyzer.consumeSigned16Interleaved(static_cast<const int16_t*>(samples), sampleCount,
                                                channels);
      break;
    case player_core::PcmLevelMeter::kFormatFloat32:
      self->analyzer.consumeFloatInterleaved(static_cast<const float*>(samples), sampleCount,
                                             channels);
      break;
    default:
      return;
  }
  // Blocks that end in the middle of a frame are not counted.
  if (sampleCount % channels == 0) self->callbackCounter.fetch_add(1);
}

}  // namespace tl
