// The NapiProjekt client: asks the service in the background for the Polish subtitle of
// a media file, identified by the MD5 of its first 10 MiB, and queues one record.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/subtitle_platform_services.h"
#include "subtitles/napiprojekt_update.h"

namespace player::core::subtitle_services {

struct NapiProjektInput {
  std::wstring media_path;
};

// Starts a check on the NapiProjekt queue; `notify` (may be empty) is called on the job
// thread with the type of the record it queued. False for an empty media path, a null
// platform, or while a check runs (which goes on undisturbed). Main thread.
bool StartNapiProjektCheck(const NapiProjektInput& input, std::shared_ptr<const SubtitlePlatformServices> platform,
                           std::function<void(napiprojekt::UpdateType)> notify);
// The oldest queued record; false for a null pointer or none. Main thread.
bool PopNapiProjektUpdate(napiprojekt::Update* update);
bool IsNapiProjektBusy();
// Cancels and joins a running check, then drops every queued record. Main thread.
void ShutdownNapiProjekt();

}  // namespace player::core::subtitle_services
