// A generated movie playing on a test instance of the library (silent audio output), lent
// to a player state as the root lends its player; and a bounded poll for the tests.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "core/player_state.h"
#include "playback/vlc_lib/vlc_lib.h"
#include "tests/playback/vlc_lib/vlc_lib_test_player.h"

namespace lector_test {

// Calls `step` about every 20 ms until `done` holds or the limit passes.
inline bool PollUntil(const std::function<bool()>& done, const std::function<void()>& step,
                      std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    step();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

class MoviePlayer {
 public:
  MoviePlayer(player_core::PlayerState& state, std::filesystem::path movie)
      : state_(state), movie_(std::move(movie)) {
    instance_ = vlc_test::NewTestInstance();
    player_ = vlc_lib::CreateMediaPlayer(instance_);
    state.player_instance = instance_;
    state.player = player_;
    state.media_path = movie_.wstring();
  }
  explicit MoviePlayer(player_core::PlayerState& state) : MoviePlayer(state, vlc_test::Clip(60)) {}
  ~MoviePlayer() {
    state_.player = nullptr;
    state_.player_instance = nullptr;
    vlc_lib::StopAsync(player_);
    vlc_lib::ReleaseMediaPlayer(player_);
    vlc_lib::ReleaseInstance(instance_);
  }
  MoviePlayer(const MoviePlayer&) = delete;
  MoviePlayer& operator=(const MoviePlayer&) = delete;

  bool Start() {
    constexpr int kPlaying = 2;
    if (player_ == nullptr ||
        !vlc_lib::OpenMediaPath(player_, movie_.wstring(), nullptr, nullptr, false, false, false, nullptr)) {
      return false;
    }
    return PollUntil([&] { return vlc_lib::GetState(player_) == kPlaying; }, [] {}, std::chrono::seconds(10));
  }
  libvlc_media_player_t* get() const { return player_; }
  const std::filesystem::path& movie() const { return movie_; }

 private:
  player_core::PlayerState& state_;
  std::filesystem::path movie_;
  libvlc_instance_t* instance_ = nullptr;
  libvlc_media_player_t* player_ = nullptr;
};

}  // namespace lector_test
