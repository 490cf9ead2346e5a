/*
 * Decides from plain values, keeping no state, whether a wait for data is announced and from what
 * time.
 */
#include "app/buffering_notice.h"

namespace tl::app {

bool BufferingNoticeWaits(const BufferingFacts& facts) {
  return !facts.open_pending && !facts.end_handled && facts.network_media && !facts.new_frame && facts.library_waits;
}

std::optional<uint64_t> OpenWaitToldAtMs(std::optional<uint64_t> openUnderWaySinceMs,
                                         std::optional<uint64_t> playingImportSinceMs,
                                         std::optional<uint64_t> nextFileLookSinceMs) {
  constexpr uint64_t kUntoldWaitMs = 3000;
  // The first start that is set wins, not the earliest: with 5000, 1000 and none the result is
  // 8000, not 4000.
  const std::optional<uint64_t> since =
      openUnderWaySinceMs ? openUnderWaySinceMs : (playingImportSinceMs ? playingImportSinceMs : nextFileLookSinceMs);
  if (!since) return std::nullopt;
  return *since + kUntoldWaitMs;
}

}  // namespace tl::app
