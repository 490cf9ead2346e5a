// The headphone mix the player was given, against the headphone mode of the settings: the
// mode asks for the mix only while the output can mix for headphones; otherwise the mode is
// set back to off. The player is told only when the wanted mix differs from the one it was
// last given. Main thread.
#pragma once

#include <cstdint>
#include <functional>

struct libvlc_media_player_t;

namespace player_core {
struct PlayerState;
}

namespace tl::app {

class HeadphoneMix {
 public:
  // vlc_lib::SetAudioMixMode in the program: true when the library took the mode.
  using SetMixMode = std::function<bool(libvlc_media_player_t* player, int32_t mode)>;

  explicit HeadphoneMix(SetMixMode setMixMode);

  // A new player starts without the mix.
  void Forget() { applied_ = false; }
  // `supported`: the chosen output can mix for headphones. False only when the player
  // refused the mix; the applied value is then kept.
  bool Apply(player_core::PlayerState& state, bool supported);
  bool applied() const { return applied_; }

 private:
  SetMixMode setMixMode_;
  bool applied_ = false;
};

}  // namespace tl::app
