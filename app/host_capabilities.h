// The menu commands the root carries out that the media menu keeps enabled: the command
// table's rows for the root's menu commands (app/command_table.h), less the headphone mix, which
// the menu enables itself while the mix is available, and less the after-playback actions
// this platform cannot run. HostCapabilities is pure; main thread.
#pragma once

#include <functional>
#include <future>
#include <span>
#include <vector>

#include "core/after_playback_action.h"
#include "core/menu_command.h"

namespace tl::app {

// `hostMenuCommands`: HostMenuCommandKinds(); `supports`:
// tl::platform::SupportsAfterPlaybackAction. The order of `hostMenuCommands` is kept.
std::vector<player_core::MenuCommandKind> HostCapabilities(
    std::span<const player_core::MenuCommandKind> hostMenuCommands,
    const std::function<bool(player_core::AfterPlaybackAction action)>& supports);

// The same list worked out on a thread of its own: `supports` may ask tools that take up to
// their waits, which the start-up (and the first picture) need not wait for. Without a
// thread to spare the list is worked out here and the future is ready. The future waits for
// the thread when it goes.
std::future<std::vector<player_core::MenuCommandKind>> StartHostCapabilities(
    std::span<const player_core::MenuCommandKind> hostMenuCommands,
    std::function<bool(player_core::AfterPlaybackAction action)> supports);

}  // namespace tl::app
