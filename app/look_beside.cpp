/*
 * Runs a look for subtitle files on a detached worker and hands out a shared future together with
 * a deadline. WaitUntilDue may block up to that deadline, and OpenWith afterwards uses the result
 * only if it is ready.
 */
#include "app/look_beside.h"

#include "platform/detached_work.h"
#include "platform/utf8_codec.h"

namespace tl::app {

namespace subtitle_services = player::core::subtitle_services;

void LookBeside::WaitUntilDue() const {
  if (result.valid()) result.wait_until(due);
}

void LookBeside::OpenWith(tl::platform::PlaybackStartOptions& start) const {
  // A wait of zero seconds only polls, so the get below cannot block.
  if (!result.valid() || result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  if (const subtitle_services::SubtitleFileLook* shown = subtitle_services::SubtitleAtOpen(result.get())) {
    start.subtitle = shown->path;
    start.subtitleCodePage = shown->codePage;
  }
}

SubtitlesBesideMedia LookBesideOnDisk(const std::wstring& mediaPath, const std::string& codePageFallback) {
  return subtitle_services::LookBesideMedia(mediaPath, codePageFallback);
}

LookBeside StartLookBeside(const LookBesideFunction& look, const std::string& path, const std::string& codePageFallback,
                           tl::platform::AccessToken access) {
  LookBeside started;
  // Set before the worker is started, so the time taken to start it counts against the wait.
  started.due = std::chrono::steady_clock::now() + subtitle_services::kLookBesideWait;
  // The arguments are captured by value because the worker may outlive the caller's strings.
  started.result = tl::platform::TryRunDetached([look, path, codePageFallback, access = std::move(access)] {
                     return look(tl::platform::NameToWide(path), codePageFallback);
                   }).share();
  return started;
}

}  // namespace tl::app
