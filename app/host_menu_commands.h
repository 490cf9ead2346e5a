// The menu commands the root keeps for itself because they need objects only it has: the
// colour and OSD-time panels, the window size and the full-screen picture, the headphone
// mix, the automatic resume, the after-playback choice, the snapshot, the picture's flips,
// the playlist panel, the aspect, the OSD time, the recent files and the UI language. Main
// thread.
#pragma once

#include <functional>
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

struct HostMenuPorts {
  RootFeedback* feedback = nullptr;  // the root's; set before the first command
  // PanelColorControl (panel 6) shown or hidden.
  std::function<void()> toggleColorPanel;
  // PanelOSDTime (panel 13).
  std::function<void(bool visible)> showOsdTimePanel;
  // SDL's full-screen flag of the main window.
  std::function<bool()> fullscreen;
  // tl::SharedSdlWindowBehavior::scaleStep.
  std::function<void(bool bigger)> scaleWindow;
  // tl::SdlPlaylist::TogglePanel.
  std::function<void()> togglePlaylistPanel;
  // Snapshots::Take with the current media.
  std::function<void()> takeSnapshot;
  // The open road without a completion: RequestOpenMedia (path, false, true). UTF-8.
  std::function<void(const std::string& path)> openRecentFile;
  // The media menu's headphone-support hook.
  std::function<bool()> headphoneMixAvailable;
  // tl::platform::SupportsAfterPlaybackAction.
  std::function<bool(player_core::AfterPlaybackAction action)> supportsAfterPlaybackAction;
  // ChangeUiLanguage with the language's name as the menu shows it.
  std::function<void(const std::wstring& name)> changeLanguage;
};

// The command table's handler for the root's menu commands (app/command_table.cpp): true
// when the command was one of them (carried out, or refused as the platform does not offer
// it), false, with nothing done, for any other.
bool HandleMenuCommand(player_core::PlayerState& state, HeadphoneMix& headphoneMix,
                       const player_core::DecodedMenuCommand& command, const HostMenuPorts& ports);

}  // namespace tl::app
