// The end-of-media chain as the root runs it at a media's end: the playlist host's services,
// but for the file the chain finds next, which is opened as one the chain reached
// (media_ending.h) rather than one the user named. Main thread.
#pragma once

#include <cstdint>
#include <string>

#include "core/playback_flow_services.h"

namespace tl::app {

class ReachingChain final : public player_core::PlaybackFlowServices {
 public:
  // `reaching` is true while the found file's open is asked for.
  ReachingChain(player_core::PlaybackFlowServices& chain, bool& reaching) : chain_(chain), reaching_(reaching) {}

  // Whether a file it found was asked to open.
  bool opened() const { return opened_; }

  uint64_t MonotonicTimeMs() const override { return chain_.MonotonicTimeMs(); }
  bool IsSingleRepeatEnabled() const override { return chain_.IsSingleRepeatEnabled(); }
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
  bool OpenMedia(const std::wstring& path) override {
    reaching_ = true;
    const bool opened = chain_.OpenMedia(path);
    reaching_ = false;
    opened_ = opened_ || opened;
    return opened;
  }
  void ShowNextFileMessage(const player_core::NextFileSelection& selection) override {
    chain_.ShowNextFileMessage(selection);
  }
  void ShowFirstFrameAndPause() override { chain_.ShowFirstFrameAndPause(); }
  void RefreshPlayback() override { chain_.RefreshPlayback(); }
  void HandleCountdownUpdate(const player_core::AfterPlaybackCountdownUpdate& update) override {
    chain_.HandleCountdownUpdate(update);
  }

 private:
  player_core::PlaybackFlowServices& chain_;
  bool& reaching_;
  bool opened_ = false;
};

}  // namespace tl::app
