// A finished voice handed on: to the narrator as a file of its own in the private folder,
// or into a new copy of the movie; then the rebuild box is cleared and the account's
// figures refreshed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lector/rozozi_zi_records.h"
#include "lector/voice_insertion.h"

namespace player_core {

// Writes the voice into a new file in the private folder and queues the kind-6 update for
// it (measured when the request asks for level matching). Throws "AiVoiceWriteError" or
// "AiVoiceAnalysisError" texts; a cancel ends it quietly. The file is removed on every way
// but the queued update.
void QueueDownloadedVoice(const RozoziZIRequest& request, const std::vector<uint8_t>& bytes);

// The voice request's delivery of `voice` (already without the reply's prefix).
// `voice_existed`: the voice file beside the movie was there when the job began.
void DeliverVoice(const RozoziZIRequest& request, const std::vector<uint8_t>& voice, bool voice_existed,
                  const InsertionTarget& target);

}  // namespace player_core
