// The effects of a form action plan that concern the overlay panels.
#pragma once

#include "core/fmx_action_plan.h"
#include "core/menu_command.h"

namespace player_core {
struct PlayerState;
}

namespace tl {

class SharedFmxUi;

// Carries out the effect when it belongs to the overlay panels (visibility of the popup
// panels, the OSD text and time colours, waking the panels) and returns true; false for any other effect, which the root handles. Main thread.
bool ApplySdlPanelAction(SharedFmxUi& ui, player_core::PlayerState& state, const player_core::FmxActionEffect& effect);

// The overlay panels' user commands (the time label mode, the OSD text settings and the two
// OSD colour panels), which the root's command table hands over; false, with nothing done,
// for any other command. Main thread.
bool CarrySdlPanelCommand(SharedFmxUi& ui, player_core::PlayerState& state, player_core::MenuCommandKind command);

}  // namespace tl
