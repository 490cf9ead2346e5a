// Turns one action of the main window's form panels into the effects that carry it out.
// Writes the few values that live in the player state (video colour, volume,
// always-on-top, the list panel's content) and asks the playlist controller for the list
// and toolbar decisions; never touches a window, a scene or the player. Main thread only.
#pragma once

#include "core/fmx_action_plan.h"
#include "core/fmx_action_services.h"
#include "form/action.h"

namespace player_core {

struct PlayerState;

class FmxActionController {
 public:
  // Clicks follow kClickRoutes (core/fmx_click_routes.h) where the player state does not
  // change the answer. Popup requests (kind 4) route too, although the root shows those
  // menus itself.
  static FmxActionPlan Route(PlayerState& state, const ui::fmx::Action& action,
                             const FmxActionServices& services);
};

}  // namespace player_core
