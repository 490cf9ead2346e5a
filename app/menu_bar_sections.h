// The root's side of the system menu bar: the four top-level menus built from the form
// files' popup menus (file, subtitles, picture, sound), the delivery of chosen items through
// the popup menus' command path, and the refused state while a dialog, the message box or
// the password form waits for the user. Main thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "form/popup_menu.h"
#include "platform/desktop/menu_bar_model.h"

namespace player_setup {
struct State;
}

namespace tl::app {

struct MenuBarPorts {
  // tl::SharedFmxUi::findMenu.
  std::function<bool(const char* name, ui::fmx::PopupMenu* out)> findMenu;
  // tl::SdlMediaMenu::Prepare: dynamic items, check marks and enabled states.
  std::function<void(ui::fmx::PopupMenu& menu)> prepare;
  // A file dialog of the media menu is pending, or the message box, the URL dialog or the
  // password form is shown.
  std::function<bool()> blocked;
};

// Throws std::runtime_error "Brak definicji FMX menu systemowego" when a popup menu is
// missing and "Brak grup obrazu/dźwięku w FMX" when "MScreenMode" or "MSoundMode" is.
std::vector<tl::platform::MenuBarSection> BuildMenuBarSections(const player_setup::State& settings,
                                                               const MenuBarPorts& ports);

// A chosen item: dropped while blocked, else run through `execute`
// (tl::SdlMediaMenu::ExecuteForWindow on the main window) and the menus renamed
// (`refreshTitles`), as the command may have changed the language or a check mark.
void DeliverMenuBarCommand(const std::string& command, const MenuBarPorts& ports,
                           const std::function<void(const std::string& command)>& execute,
                           const std::function<void()>& refreshTitles);

}  // namespace tl::app
