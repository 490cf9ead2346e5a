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

// The overlay panels' user commands, each a row of the root's command table. Main thread.
using PanelWork = void (*)(SharedFmxUi& ui, player_core::PlayerState& state);
// The time label's next mode.
void CycleTimeLabel(SharedFmxUi& ui, player_core::PlayerState& state);
void ToggleOsdTextSettings(SharedFmxUi& ui, player_core::PlayerState& state);
void ToggleOsdTextColorPanel(SharedFmxUi& ui, player_core::PlayerState& state);
void ToggleOsdTimeColorPanel(SharedFmxUi& ui, player_core::PlayerState& state);

}  // namespace tl
