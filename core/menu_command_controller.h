// Decodes menu item names into commands and carries out the commands that only change
// the player state or its audio settings. No state of its own; main thread only.
#pragma once

#include <string>

#include "core/audio_menu_commands.h"
#include "core/menu_command.h"

namespace player_core {

struct PlayerState;

class MenuCommandController {
 public:
  // Any name: one that is no command decodes to kind None.
  static DecodedMenuCommand Decode(const std::string& name);
  // Visualization choice and switch, automatic resume, after-playback action, flips and
  // rotation. True when the kind is one of those; other kinds change nothing.
  static bool ApplyState(PlayerState& state, const DecodedMenuCommand& command);
  // S/PDIF, HDMI passthrough, headphone and binaural mixes, visualization choice and
  // switch. Only the passthrough and mix commands bring the stored audio settings into
  // line with the capabilities; the visualization commands leave those settings alone.
  static audio::AudioCommandResult ApplyAudioCommand(PlayerState& state, const DecodedMenuCommand& command,
                                                     const audio::OutputCapabilities& capabilities);
};

}  // namespace player_core
