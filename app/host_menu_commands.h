// The menu commands the root keeps for itself because they need objects only it has: the
// colour and OSD-time panels, the window size and the full-screen picture, the headphone
// mix, the automatic resume, the after-playback choice, the snapshot, the picture's flips,
// the playlist panel, the aspect, the OSD time, the recent files and the UI language. Main
// thread.
#pragma once

#include <string>
#include <vector>

#include "app/headphone_mix.h"
#include "app/root_feedback.h"
#include "core/after_playback_action.h"
#include "core/menu_command.h"

namespace player_core {
struct PlayerState;
}

namespace tl::app {

// What the root's menu commands ask of the root; the root implements it, tests record it.
class HostMenuPorts {
 public:
  // The root's feedback: status line, message box, panels woken, settings saved.
  virtual RootFeedback& feedback() = 0;
  // PanelColorControl (panel 6) shown or hidden.
  virtual void toggleColorPanel() = 0;
  // PanelOSDTime (panel 13).
  virtual void showOsdTimePanel(bool visible) = 0;
  // SDL's full-screen flag of the main window.
  virtual bool fullscreen() = 0;
  // tl::SharedSdlWindowBehavior::scaleStep.
  virtual void scaleWindow(bool bigger) = 0;
  // tl::SdlPlaylist::TogglePanel.
  virtual void togglePlaylistPanel() = 0;
  // Snapshots::Take with the current media.
  virtual void takeSnapshot() = 0;
  // The open road without a completion, resuming and remembered in the history. UTF-8.
  virtual void openRecentFile(const std::string& path) = 0;
  // The media menu's headphone-support hook.
  virtual bool headphoneMixAvailable() = 0;
  // tl::platform::SupportsAfterPlaybackAction.
  virtual bool supportsAfterPlaybackAction(player_core::AfterPlaybackAction action) = 0;
  // ChangeUiLanguage with the language's name as the menu shows it.
  virtual void changeLanguage(const std::wstring& name) = 0;

 protected:
  ~HostMenuPorts() = default;
};

// The command table's handler for the root's menu commands (app/command_table.cpp): true
// when the command was one of them (carried out, or refused as the platform does not offer
// it), false, with nothing done, for any other.
bool HandleMenuCommand(player_core::PlayerState& state, HeadphoneMix& headphoneMix,
                       const player_core::DecodedMenuCommand& command, HostMenuPorts& ports);

}  // namespace tl::app
