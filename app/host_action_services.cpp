/*
 * Answers the skip step from the current settings and the list panel's visibility from the form
 * interface, on each call.
 */
#include "app/host_action_services.h"

#include "core/player_state.h"
#include "host/shared_fmx_ui.h"

namespace tl::app {

int HostActionServices::SkipStepMilliseconds() const {
  const int32_t seconds = state_.settings.skip_back_time;
  // A stored 0 or -5 gives 1000, and 10 gives 10000.
  return (seconds < 2 ? 1 : seconds) * 1000;
}

bool HostActionServices::IsListPanelVisible() const { return ui_.visible(tl::SharedUiPanel::PanelList); }

}  // namespace tl::app
