#include "app/host_capabilities.h"

#include "app/host_menu_commands.h"

namespace tl::app {

std::vector<player_core::MenuCommandKind> HostCapabilities(
    const std::function<bool(player_core::AfterPlaybackAction action)>& supports) {
  std::vector<player_core::MenuCommandKind> commands = RootMenuCommands();
  for (const auto& row : player_core::afterPlaybackMenu) {
    if (supports(static_cast<player_core::AfterPlaybackAction>(row.action))) {
      commands.push_back(static_cast<player_core::MenuCommandKind>(row.menu_command));
    }
  }
  return commands;
}

}  // namespace tl::app
