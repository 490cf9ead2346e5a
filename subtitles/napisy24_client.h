// The Napisy24 service's entry points: download and upload on the service's one
// background queue, whose records the main thread polls.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/subtitle_platform_services.h"
#include "subtitles/napisy24_update.h"

namespace player::core::subtitle_services {

struct Napisy24Input {
  std::wstring media_path;
  std::wstring subtitle_path;       // the external subtitle in use (upload only)
  std::wstring interface_language;  // the "SelLang" name, "Polski" for Polish (upload only)
  int64_t duration_ms = 0;          // upload only
  int32_t width = 0;                // video pixels (upload only)
  int32_t height = 0;
  double frame_rate = 0.0;          // frames per second, 0 unknown (upload only)
  // The OpenSubtitles REST access key the upload's IMDb look-up sends (setting
  // "OpenSubtitlesApiKey"); only ever in that request's "Api-Key" header. Empty: no look-up.
  std::string opensubtitles_api_key;
};

// Each starts a job unless a Napisy24 job runs; `notify` (may be empty) is called on the
// job thread with the type of each record it queued. False when nothing started. Main thread.
bool StartNapisy24Download(const Napisy24Input& input, bool automatic,
                           std::shared_ptr<const SubtitlePlatformServices> platform,
                           std::function<void(napisy24::UpdateType)> notify);
bool StartNapisy24Upload(const Napisy24Input& input,
                         std::shared_ptr<const SubtitlePlatformServices> platform,
                         std::function<void(napisy24::UpdateType)> notify);
// The oldest queued record; false for a null pointer or none. Main thread.
bool PopNapisy24Update(napisy24::Update* update);
bool IsNapisy24Busy();
// Cancels and joins a running job, then drops every queued record. Main thread.
void ShutdownNapisy24();

// The link service's addresses are kept for the whole process once known; tests start
// from none again with this. Not while a Napisy24 job runs.
void ForgetNapisy24ServiceLinks();

}  // namespace player::core::subtitle_services
