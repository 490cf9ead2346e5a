// The root's side of the system menu bar: the four top-level menus built from the form
// files' popup menus (file, subtitles, picture, sound), the delivery of chosen items through
// the popup menus' command path, and the refused state while a dialog, the message box or
// the password form waits for the user. Main thread.
#pragma once

#include <cstdint>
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

// While a system menu tracks, the system runs its own loop and the frame loop waits.
struct MenuBarTrackingPorts {
  std::function<void()> closePopupMenu;       // tl::SdlMediaMenu::Close
  std::function<void()> endTimelineHover;     // the loop's timeline-hover flag cleared
  std::function<void()> showCursor;           // SDL_ShowCursor
  std::function<void(bool modal)> setExternalModal;  // tl::SharedFmxUi::setExternalModal
  // A file dialog of the media menu is pending or its popup windows are open.
  std::function<bool()> mediaMenuBusy;
};

// Form input is blocked while a menu tracks, and stays blocked after it while the media
// menu still has a dialog or popup windows.
void MenuBarTracking(bool open, const MenuBarTrackingPorts& ports);

// The menu bar's timer while a menu tracks (about 60 times a second): the playback refresh
// when a player exists, the narrator kept in step when its deadline came (whatever the
// interval), and every window drawn.
struct MenuBarRedrawPorts {
  std::function<bool()> hasPlayer;
  std::function<void()> refreshPlayback;  // RefreshPlaybackUi
  std::function<uint64_t()> nowMs;        // the SDL tick count
  std::function<void()> syncNarrator;     // player_core::RozoziZIPresenter::SyncPlayback
  std::function<uint64_t()> narratorSyncIntervalMs;
  std::function<void()> drawAllWindows;
};
void MenuBarRedraw(uint64_t& narratorSyncDeadlineMs, const MenuBarRedrawPorts& ports);

}  // namespace tl::app
