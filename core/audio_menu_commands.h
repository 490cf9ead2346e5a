// The audio side of the menu commands: what the output can do, the visualizations the
// menu offers and the outcome of an audio command.
#pragma once

#include <cstdint>
#include <string>

#include "core/text_keys.h"

namespace player_core::audio {

struct OutputCapabilities {
  bool headphoneMix = false;  // the headphone and binaural mixes
  bool spdif = false;
  bool hdmiPassthrough = false;
};

struct VisualizationEffect {
  const char* id;
  player::platform::KeyedText label;
};

// In menu order.
inline constexpr VisualizationEffect kVisualizationEffects[] = {
    {"spectrum", text_keys::kVisualizationSpectrum},
    {"scope", text_keys::kVisualizationScope},
    {"spectrometer", text_keys::kVisualizationSpectrometer},
    {"vuMeter", text_keys::kVisualizationVuMeter},
};

struct AudioCommandResult {
  bool handled = false;          // one of the audio commands
  bool changed = false;          // the command changed the audio state
  bool settingsChanged = false;  // an audio setting changed: save the settings
  bool outputChanged = false;    // a passthrough setting changed: reopen the output
  // The playback library's mix mode for the headphone setting: 5 headphone mix,
  // 2 binaural, 0 unset.
  int32_t mixMode = 0;
  std::string effect;  // the chosen visualization effect id

  bool operator==(const AudioCommandResult&) const = default;
};

}  // namespace player_core::audio
