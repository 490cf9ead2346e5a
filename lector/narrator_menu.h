// player_core::NarratorMenu: the voice-over as the media menu reaches it: the settings tab
// brought up to date before the settings open, and the menu's narrator entry. Implemented by
// the voice-over presenter; main thread only.
#pragma once

namespace player_core {

class NarratorMenu {
 public:
  virtual void SyncSetupScene() = 0;
  // Mutes or unmutes a playing narrator, else fetches an owned voice; true when the caller
  // is to open the voice-over settings.
  virtual bool ActivateNarratorMenu() = 0;

 protected:
  ~NarratorMenu() = default;
};

}  // namespace player_core
