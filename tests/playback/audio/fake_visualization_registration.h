// A stand-in for the playback library's visualization registration, linked into the unit
// tests of the tap attachment in place of our shared library.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "libvlc-additions/tolvane_player_hooks.h"

namespace test {

struct FakeVisualizationRegistry {
  struct Call {
    libvlc_media_player_t* player;
    libvlc_audio_visualization_cb callback;
    void* opaque;
  };
  std::vector<Call> calls;
  std::map<libvlc_media_player_t*, std::pair<libvlc_audio_visualization_cb, void*>> registered;
  std::map<libvlc_media_player_t*, int> refusals;  // players that answer with this code

  // Hands one block to what `player` has registered, as its audio thread would.
  void Deliver(libvlc_media_player_t* player, const void* samples, size_t count, unsigned channels,
               unsigned rate, int format) const {
    const auto it = registered.find(player);
    if (it != registered.end() && it->second.first != nullptr) {
      it->second.first(it->second.second, samples, count, channels, rate, format);
    }
  }
};

// The one registry the fake function writes to; reset by each test.
FakeVisualizationRegistry& FakeRegistry();

}  // namespace test
