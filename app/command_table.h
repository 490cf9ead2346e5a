// Who carries out each user command (core/menu_command.h): one row a command, {kind,
// member of the root}. Keys (app/keyboard_map.h), main-window clicks
// (core/fmx_click_routes.h) and menu items all come here; the root's handlers hand the
// playback commands to the core, the root's menu commands to HandleMenuCommand, the menu's
// own (dialogs, tracks, combo items, audio outputs, subtitle services...) to
// SdlMediaMenu::Carry, the playlist's to SdlPlaylist::Carry and the overlay panels' to
// tl::CarrySdlPanelCommand. Main thread.
#pragma once

#include <span>
#include <vector>

#include "core/menu_command.h"

namespace tl::app {

class Root;

using CommandHandler = void (Root::*)(const player_core::DecodedMenuCommand& command);

struct CommandRow {
  player_core::MenuCommandKind kind;
  CommandHandler handler;
};

// The commands nothing carries out on this platform; their menu items stay disabled.
inline constexpr player_core::MenuCommandKind kUncarriedCommands[] = {
    player_core::MenuCommandKind::AudioOutputSystem, player_core::MenuCommandKind::Spdif,
    player_core::MenuCommandKind::HdmiPassthrough,   player_core::MenuCommandKind::Binaural,
    player_core::MenuCommandKind::OpenAudioCd,       player_core::MenuCommandKind::SearchMovie,
};

std::span<const CommandRow> CommandTable();
// The row of `kind`; null for None and the uncarried commands.
const CommandRow* FindCommand(player_core::MenuCommandKind kind);

// Who a row's handler hands its command to; kRoot: the handler carries it out itself.
enum class Carrier { kPlayback, kRootMenu, kMediaMenu, kPlaylist, kPanels, kRoot };
Carrier CarrierOf(const CommandRow& row);
// The kinds of the rows HandleMenuCommand carries out, in table order.
std::vector<player_core::MenuCommandKind> HostMenuCommandKinds();

}  // namespace tl::app
