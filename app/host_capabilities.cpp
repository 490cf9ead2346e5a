#include "app/host_capabilities.h"

namespace tl::app {

using player_core::MenuCommandKind;

namespace {

constexpr MenuCommandKind kFixedCommands[] = {
    MenuCommandKind::Snapshot,       MenuCommandKind::ColorControl,  MenuCommandKind::SizeUp,
    MenuCommandKind::SizeDown,       MenuCommandKind::AspectOriginal, MenuCommandKind::Aspect16x9,
    MenuCommandKind::Aspect4x3,      MenuCommandKind::AspectFill,    MenuCommandKind::FlipHorizontal,
    MenuCommandKind::FlipVertical,   MenuCommandKind::Rotate90,      MenuCommandKind::RecentFile,
    MenuCommandKind::RecentClear,    MenuCommandKind::AutoResume,    MenuCommandKind::UiLanguage,
    MenuCommandKind::PlaylistPanel,  MenuCommandKind::OsdTimeOff,    MenuCommandKind::OsdTimeClock,
    MenuCommandKind::OsdTimeElapsed, MenuCommandKind::OsdTimeRemaining,
};

}  // namespace

std::vector<MenuCommandKind> HostCapabilities(
    const std::function<bool(player_core::AfterPlaybackAction action)>& supports) {
  std::vector<MenuCommandKind> commands(std::begin(kFixedCommands), std::end(kFixedCommands));
  for (const auto& row : player_core::afterPlaybackMenu) {
    if (supports(static_cast<player_core::AfterPlaybackAction>(row.action))) {
      commands.push_back(static_cast<MenuCommandKind>(row.menu_command));
    }
  }
  return commands;
}

}  // namespace tl::app
