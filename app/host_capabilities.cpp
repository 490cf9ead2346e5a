/*
 * Filters a list of menu commands by what the platform supports, either directly or on a worker
 * whose list arrives through a future. Both routes run the same filter, so the caller reads the
 * result the same way whichever one was taken.
 */
#include "app/host_capabilities.h"

#include <system_error>
#include <utility>

#include "app/host_menu_commands.h"

namespace tl::app {

using player_core::MenuCommandKind;

std::vector<MenuCommandKind> HostCapabilities(
    std::span<const MenuCommandKind> hostMenuCommands,
    const std::function<bool(player_core::AfterPlaybackAction action)>& supports) {
  std::vector<MenuCommandKind> commands;
  for (MenuCommandKind kind : hostMenuCommands) {
    if (kind == MenuCommandKind::Headphone) continue;
    // A command without a row in the after-playback menu is kept without asking `supports`.
    bool supported = true;
    for (const auto& row : player_core::afterPlaybackMenu) {
      if (static_cast<MenuCommandKind>(row.menu_command) == kind) {
        supported = supports(static_cast<player_core::AfterPlaybackAction>(row.action));
      }
    }
    if (supported) commands.push_back(kind);
  }
  return commands;
}

std::future<std::vector<MenuCommandKind>> StartHostCapabilities(
    std::span<const MenuCommandKind> hostMenuCommands,
    std::function<bool(player_core::AfterPlaybackAction action)> supports) {
  // The span only borrows its elements, so they are copied for a worker that may still run after
  // this call returns.
  std::vector<MenuCommandKind> kinds(hostMenuCommands.begin(), hostMenuCommands.end());
  try {
    return std::async(std::launch::async, [kinds, supports] { return HostCapabilities(kinds, supports); });
  } catch (const std::system_error&) {
    std::promise<std::vector<MenuCommandKind>> here;
    here.set_value(HostCapabilities(kinds, supports));
    return here.get_future();
  }
}

}  // namespace tl::app
