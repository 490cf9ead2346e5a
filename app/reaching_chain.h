// The end-of-media chain as the root runs it at a media's end: the playlist host's services,
// but that the opens it asks for say how they were asked (MediaOpener::AskingAs): the file it
// finds next as one the chain reached rather than one the user named, the single repeat as the
// media's own reopening. Its look for the next file it hands to whoever runs it (handedAway),
// to be made off the window's thread. Main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/current_media/current_media.h"
#include "app/open_media.h"
#include "core/playback_flow_services.h"

namespace tl::app {

class ReachingChain final : public player_core::PlaybackFlowServices {
 public:
  ReachingChain(player_core::PlaybackFlowServices& chain, MediaOpener& opener) : chain_(chain), opener_(opener) {}

  // Whether it asked for a media to open: the same again, a list row or a file it found.
  bool opened() const { return opened_; }
  // The look for the next file it handed away, the chain ending there; none when it did not.
  const std::optional<player_core::NextFileLook>& handedAway() const { return handedAway_; }

  uint64_t MonotonicTimeMs() const override { return chain_.MonotonicTimeMs(); }
  bool IsSingleRepeatEnabled() const override { return chain_.IsSingleRepeatEnabled(); }
  bool RestartCurrentMedia() override {
    MediaAsk repeat;
    repeat.repeat = true;
    return Noted(opener_.AskingAs(repeat, [this] { return chain_.RestartCurrentMedia(); }));
  }
  player_core::NextFileSelection FindNextEpisode(const std::wstring& media_path) override {
    return chain_.FindNextEpisode(media_path);
  }
  player_core::NextFileSelection FindNextNumberedPart(const std::wstring& media_path) override {
    return chain_.FindNextNumberedPart(media_path);
  }
  bool LookApart(const player_core::NextFileLook& look) override {
    handedAway_ = look;
    return true;
  }
  bool TryPlayNextPlaylistItem(bool from_chain) override { return Noted(chain_.TryPlayNextPlaylistItem(from_chain)); }
  player_core::NextFileSelection FindNextDirectoryFile(const std::wstring& media_path) override {
    return chain_.FindNextDirectoryFile(media_path);
  }
  bool OpenMedia(const std::wstring& path) override {
    MediaAsk found;
    found.arrival = MediaArrival::kChain;
    return Noted(opener_.AskingAs(found, [&] { return chain_.OpenMedia(path); }));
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
  bool Noted(bool opened) {
    opened_ = opened_ || opened;
    return opened;
  }

  player_core::PlaybackFlowServices& chain_;
  MediaOpener& opener_;
  bool opened_ = false;
  std::optional<player_core::NextFileLook> handedAway_;
};

}  // namespace tl::app
