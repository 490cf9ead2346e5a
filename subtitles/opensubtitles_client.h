// The OpenSubtitles service's entry points: search and result download on the service's
// one background queue, whose records the main thread polls.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/subtitle_platform_services.h"
#include "subtitles/opensubtitles_update.h"

namespace player::core::subtitle_services {

struct OpenSubtitlesInput {
  std::wstring media_path;
  std::string user_name;           // UTF-8; may be empty
  std::string password;            // UTF-8; may be empty
  std::string preferred_language;  // ISO 639 code, lower case; may be empty
};

// Each starts a job unless an OpenSubtitles job runs; `notify` (may be empty) is called on
// the job thread with the type of each record it queued. False when nothing started.
// Main thread.
bool StartOpenSubtitlesSearch(const OpenSubtitlesInput& input, bool automatic, bool auto_download,
                              std::shared_ptr<const SubtitlePlatformServices> platform,
                              std::function<void(opensubtitles::UpdateType)> notify);
bool StartOpenSubtitlesDownload(const OpenSubtitlesInput& input, const opensubtitles::Result& result,
                                std::shared_ptr<const SubtitlePlatformServices> platform,
                                std::function<void(opensubtitles::UpdateType)> notify);
// The oldest queued record; false for a null pointer or none. Main thread.
bool PopOpenSubtitlesUpdate(opensubtitles::Update* update);
bool IsOpenSubtitlesBusy();
// Cancels and joins a running job, then drops every queued record. Main thread.
void ShutdownOpenSubtitles();

// The movie hash the search sends: 16 lower-case hex digits, empty for a file under
// 128 KiB or without a fingerprint. Any thread.
std::string CalculateOpenSubtitlesMovieHash(const std::wstring& path);

}  // namespace player::core::subtitle_services
