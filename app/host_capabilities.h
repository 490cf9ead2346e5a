// The menu commands the root carries out itself, which the media menu keeps enabled: the
// root's fixed ones (RootMenuCommands), then the after-playback actions this platform can
// run. Pure; main thread.
#pragma once

#include <functional>
#include <vector>

#include "core/after_playback_action.h"
#include "core/menu_command.h"

namespace tl::app {

// `supports`: tl::platform::SupportsAfterPlaybackAction.
std::vector<player_core::MenuCommandKind> HostCapabilities(
    const std::function<bool(player_core::AfterPlaybackAction action)>& supports);

}  // namespace tl::app
