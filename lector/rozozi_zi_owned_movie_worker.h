// The owned-voice job: asks the voice service whether the account already owns a voice
// for the movie, or fetches that voice again and hands it to the narrator.
#pragma once

#include "lector/rozozi_zi_records.h"
#include "lector/rozozi_zi_worker_platform.h"

namespace player_core {

// On the notice controller's worker thread: installs `platform` for its run. A check queues
// one kind-8 update (owned or not, the voice's id and audio track); a download queues the
// kind-6 update of the fetched voice. Any failure queues one kind-9 update with the
// request's "ConnectionError" text and `download` as its flag; a cancel queues nothing.
// Lets no exception escape. Slow: one exchange with the voice service.
void RunOwnedMovieWorker(RozoziZIRequest request, bool download, RozoziZIWorkerPlatform& platform);

}  // namespace player_core
