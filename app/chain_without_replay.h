// The end-of-media chain of a media whose picture never came, or that failed before it played:
// every step runs (the countdown, the next episode, part, playlist row or file of the folder)
// but the last resort, which would show its first picture by playing it again, and again. A
// failed media leaves out single repeat too: it would fail again, and again. Main thread.
#pragma once

#include <cstdint>
#include <string>

#include "core/playback_flow_services.h"

namespace tl::app {

class ChainWithoutReplay final : public player_core::PlaybackFlowServices {
 public:
  enum class Repeat { kKept, kLeftOut };
  ChainWithoutReplay(player_core::PlaybackFlowServices& chain, Repeat repeat) : chain_(chain), repeat_(repeat) {}

  uint64_t MonotonicTimeMs() const override { return chain_.MonotonicTimeMs(); }
  bool IsSingleRepeatEnabled() const override {
    return repeat_ == Repeat::kKept && chain_.IsSingleRepeatEnabled();
  }
  bool RestartCurrentMedia() override { return chain_.RestartCurrentMedia(); }
  player_core::NextFileSelection FindNextEpisode(const std::wstring& media_path) override {
    return chain_.FindNextEpisode(media_path);
  }
  player_core::NextFileSelection FindNextNumberedPart(const std::wstring& media_path) override {
    return chain_.FindNextNumberedPart(media_path);
  }
  bool TryPlayNextPlaylistItem(bool from_chain) override { return chain_.TryPlayNextPlaylistItem(from_chain); }
  player_core::NextFileSelection FindNextDirectoryFile(const std::wstring& media_path) override {
    return chain_.FindNextDirectoryFile(media_path);
  }
  bool OpenMedia(const std::wstring& path) override { return chain_.OpenMedia(path); }
  void ShowNextFileMessage(const player_core::NextFileSelection& selection) override {
    chain_.ShowNextFileMessage(selection);
  }
  void ShowFirstFrameAndPause() override {}
  void RefreshPlayback() override { chain_.RefreshPlayback(); }
  void HandleCountdownUpdate(const player_core::AfterPlaybackCountdownUpdate& update) override {
    chain_.HandleCountdownUpdate(update);
  }

 private:
  player_core::PlaybackFlowServices& chain_;
  Repeat repeat_;
};

}  // namespace tl::app
