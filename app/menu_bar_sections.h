// The root's side of the system menu bar: the four top-level menus built from the form
// files' popup menus (file, subtitles, picture, sound), the delivery of chosen items through
// the popup menus' command path, and the refused state while a dialog, the message box or
// the password form waits for the user. Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "form/popup_menu.h"
#include "platform/desktop/menu_bar_model.h"

namespace player_setup {
struct State;
}

namespace tl::app {

class MenuBarPorts {
 public:
  virtual ~MenuBarPorts() = default;

  // tl::SharedFmxUi::findMenu.
  virtual bool findMenu(const char* name, ui::fmx::PopupMenu* out) = 0;
  // tl::SdlMediaMenu::Prepare: dynamic items, check marks and enabled states.
  virtual void prepare(ui::fmx::PopupMenu& menu) = 0;
  // A file dialog of the media menu is pending, or the message box, the URL dialog or the
  // password form is shown.
  virtual bool blocked() = 0;
  // tl::SdlMediaMenu::ExecuteForWindow on the main window.
  virtual void execute(const std::string& command) = 0;
  // The menus renamed from the current language and check marks.
  virtual void refreshTitles() = 0;
};

// Throws std::runtime_error "Brak definicji FMX menu systemowego" when a popup menu is
// missing and "Brak grup obrazu/dźwięku w FMX" when "MScreenMode" or "MSoundMode" is.
std::vector<tl::platform::MenuBarSection> BuildMenuBarSections(const player_setup::State& settings,
                                                               MenuBarPorts& ports);

// A chosen item: dropped while blocked, else run through `execute` and the menus renamed
// (`refreshTitles`), as the command may have changed the language or a check mark.
void DeliverMenuBarCommand(const std::string& command, MenuBarPorts& ports);

// While a system menu tracks, the system runs its own loop and the frame loop waits.
class MenuBarTrackingPorts {
 public:
  virtual ~MenuBarTrackingPorts() = default;

  virtual void closePopupMenu() = 0;                 // tl::SdlMediaMenu::Close
  virtual void endTimelineHover() = 0;               // the loop's timeline-hover flag cleared
  virtual void showCursor() = 0;                     // SDL_ShowCursor
  virtual void setExternalModal(bool modal) = 0;     // tl::SharedFmxUi::setExternalModal
  // A file dialog of the media menu is pending or its popup windows are open.
  virtual bool mediaMenuBusy() = 0;
};

// Form input is blocked while a menu tracks, and stays blocked after it while the media
// menu still has a dialog or popup windows.
void MenuBarTracking(bool open, MenuBarTrackingPorts& ports);

// The menu bar's timer while a menu tracks (about 60 times a second): the playback refresh
// when a player exists, the narrator kept in step when its deadline came (whatever the
// interval), and every window drawn.
class MenuBarRedrawPorts {
 public:
  virtual ~MenuBarRedrawPorts() = default;

  virtual bool hasPlayer() = 0;
  virtual void RefreshPlaybackUi() = 0;
  virtual uint64_t nowMs() = 0;        // the SDL tick count
  virtual void syncNarrator() = 0;     // player_core::RozoziZIPresenter::SyncPlayback
  virtual uint64_t narratorSyncIntervalMs() = 0;
  virtual void DrawAllWindows() = 0;
};
void MenuBarRedraw(uint64_t& narratorSyncDeadlineMs, MenuBarRedrawPorts& ports);

}  // namespace tl::app
