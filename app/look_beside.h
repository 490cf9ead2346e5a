// The look at the subtitle files beside a local media, started once per open and waited for
// against one deadline: at the start the early open starts it and the file probe of that same
// film takes it over, so that the film waits for it once, kLookBesideWait in all.
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <string>

#include "platform/sandbox_access.h"
#include "playback/metal_playback.h"
#include "subtitles/subtitles_beside_media.h"

namespace tl::app {

using player::core::subtitle_services::SubtitlesBesideMedia;

// What looks beside a media (the media's path, the UI language's code page): LookBesideMedia
// on the disk, which tests replace. Runs on a worker thread.
using LookBesideFunction =
    std::function<SubtitlesBesideMedia(const std::wstring& mediaPath, const std::string& codePageFallback)>;

struct LookBeside {
  // Not valid: no look (none asked, or no thread to spare for it).
  std::shared_future<SubtitlesBesideMedia> result;
  // Its start and kLookBesideWait: until then an open may wait for it; later it joins the film.
  std::chrono::steady_clock::time_point due;

  bool valid() const { return result.valid(); }
  // Waits until it is done or due, whichever comes first; never on the window's thread.
  void WaitUntilDue() const;
  // The subtitle the media opens with (SubtitleAtOpen) when the look is done by now, into
  // `start`; nothing otherwise. Never waits.
  void OpenWith(tl::platform::PlaybackStartOptions& start) const;
};

// The look on the disk: LookBesideMedia.
SubtitlesBesideMedia LookBesideOnDisk(const std::wstring& mediaPath, const std::string& codePageFallback);

// Starts `look` at the local media `path` (its name's bytes) on a thread of its own, which
// keeps `access` while it runs; not valid when no thread is to be had.
LookBeside StartLookBeside(const LookBesideFunction& look, const std::string& path, const std::string& codePageFallback,
                           tl::platform::AccessToken access = {});

}  // namespace tl::app
