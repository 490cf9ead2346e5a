// The account check: the voice service's figures for the account (voices in total, used,
// available) and whether the account already owns a voice for this movie, subtitle and
// audio track.
#pragma once

#include <string>

#include "lector/rozozi_zi_records.h"
#include "lector/rozozi_zi_worker_platform.h"

namespace player_core {

// The account job, on a controller's worker thread: installs `platform` for its run, checks
// the account, then (unless cancelled) queues a kind-10 update whose flag says whether
// figures arrived and enables the check button. Lets no exception escape.
void RunRozoziZIUserWorker(RozoziZIRequest request, bool quiet, RozoziZIWorkerPlatform& platform);

// The check itself; true when the account owns the voice. `available` (may be null) gets
// total - used (never below 0), or -1 when no figures came. Quiet writes no status but the
// voice-sample failure and leaves the rebuild box's tick alone. Transport failures throw.
bool RozoziZIUserCore(const RozoziZIRequest& request, bool quiet, int* available, const std::string& subtitleHash);

}  // namespace player_core
