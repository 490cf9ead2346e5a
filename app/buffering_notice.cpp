#include "app/buffering_notice.h"

namespace tl::app {

bool BufferingNoticeWaits(const BufferingFacts& facts) {
  return !facts.open_pending && !facts.end_handled && facts.network_media && !facts.new_frame && facts.library_waits;
}

}  // namespace tl::app
