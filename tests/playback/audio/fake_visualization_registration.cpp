#include "tests/playback/audio/fake_visualization_registration.h"

namespace test {

FakeVisualizationRegistry& FakeRegistry() {
  static FakeVisualizationRegistry registry;
  return registry;
}

}  // namespace test

// Follows the real function's contract: a null callback always detaches; a refusal leaves
// whatever was registered.
extern "C" int libvlc_audio_visualization_set_callback(libvlc_media_player_t* player,
                                                       libvlc_audio_visualization_cb callback,
                                                       void* opaque) {
  auto& registry = test::FakeRegistry();
  registry.calls.push_back({player, callback, opaque});
  if (player == nullptr) return -22;
  if (callback != nullptr) {
    const auto refusal = registry.refusals.find(player);
    if (refusal != registry.refusals.end()) return refusal->second;
  }
  registry.registered[player] = {callback, opaque};
  return 0;
}
