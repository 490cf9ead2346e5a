// The effects of a form action plan that concern the overlay panels.
#pragma once

#include "core/fmx_action_plan.h"

namespace player_core {
struct PlayerState;
}

namespace tl {

class SharedFmxUi;

// Carries out the effect when it belongs to the overlay panels (visibility of the popup
// panels, the OSD text and time colours and settings, the time label mode, waking the
// panels) and returns true; false for any other effect, which the root handles. Main thread.
bool ApplySdlPanelAction(SharedFmxUi& ui, player_core::PlayerState& state, const player_core::FmxActionEffect& effect);

}  // namespace tl
