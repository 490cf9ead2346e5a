// The media menu's own commands, one row a command, {kind, the member of the menu that does
// it}: dialogs, tracks, combo items, audio outputs, the subtitle services and the settings
// form. These rows are the root's command table's rows for them (app/command_table.h). A
// payload that is no number where one is expected makes the command do nothing. Main thread.
#pragma once

#include <span>

#include "core/menu_command.h"

namespace tl {

class SdlMediaMenu;

using MediaMenuWork = void (SdlMediaMenu::*)(const player_core::DecodedMenuCommand& command);

struct MediaMenuRow {
  player_core::MenuCommandKind kind;
  MediaMenuWork work;
};

std::span<const MediaMenuRow> MediaMenuCommands();
// The row of `kind`; null for a command that is not the menu's.
const MediaMenuRow* FindMediaMenuCommand(player_core::MenuCommandKind kind);

}  // namespace tl
