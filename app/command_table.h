// Who carries out each user command (core/menu_command.h): one row a command, {kind, the
// function that does it}. Keys (app/keyboard_map.h), main-window clicks
// (core/fmx_click_routes.h) and menu items all come here. A row's function is a member of
// the root, one of the root's menu commands (app/host_menu_commands.h), a member of the media
// menu or of the playlist, one of the overlay panels' commands (host/sdl_panel_actions.h) or
// one of the core's playback commands. The media menu's and the playback commands' rows are
// their own tables' (host/media_menu_commands.h, core/playback_commands.h). Main thread.
#pragma once

#include <span>
#include <variant>
#include <vector>

#include "app/host_menu_commands.h"
#include "core/menu_command.h"
#include "core/playback_commands.h"
#include "host/media_menu_commands.h"
#include "host/sdl_panel_actions.h"

namespace tl {
class SdlPlaylist;
}

namespace tl::app {

class Root;

using RootWork = void (Root::*)(const player_core::DecodedMenuCommand& command);
using PlaylistWork = void (tl::SdlPlaylist::*)();

// In the order of Carrier.
using CommandWork =
    std::variant<RootWork, RootMenuWork, tl::MediaMenuWork, PlaylistWork, tl::PanelWork, player_core::PlaybackWork>;

struct CommandRow {
  player_core::MenuCommandKind kind;
  CommandWork work;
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

// Whose function a row names.
enum class Carrier { kRoot, kRootMenu, kMediaMenu, kPlaylist, kPanels, kPlayback };
Carrier CarrierOf(const CommandRow& row);
// The kinds of the root's menu commands' rows, in table order.
std::vector<player_core::MenuCommandKind> HostMenuCommandKinds();

}  // namespace tl::app
