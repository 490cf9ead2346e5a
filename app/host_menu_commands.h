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
  virtual void OpenChosenMedia(const std::string& path) = 0;
  // The media menu's headphone-support hook.
  virtual bool HeadphoneMixSupported() const = 0;
  // tl::platform::SupportsAfterPlaybackAction.
  virtual bool supportsAfterPlaybackAction(player_core::AfterPlaybackAction action) = 0;
  // ChangeUiLanguage with the language's name as the menu shows it.
  virtual void changeLanguage(const std::wstring& name) = 0;

 protected:
  ~HostMenuPorts() = default;
};

// One call of a root menu command.
struct RootMenuCall {
  player_core::PlayerState& state;
  HeadphoneMix& headphoneMix;
  const player_core::DecodedMenuCommand& command;
  HostMenuPorts& ports;
};

// The root's menu commands, each a row of the command table (app/command_table.cpp).
using RootMenuWork = void (*)(const RootMenuCall& call);

namespace root_menu {
void TakeSnapshot(const RootMenuCall& c);
void ToggleColorPanel(const RootMenuCall& c);
// SizeUp, SizeDown: the window, or in full screen the picture.
void Resize(const RootMenuCall& c);
// AspectOriginal, Aspect16x9, Aspect4x3, AspectFill.
void ChooseAspect(const RootMenuCall& c);
// FlipHorizontal, FlipVertical, Rotate90.
void Flip(const RootMenuCall& c);
// The payload's row of the recent files; anything but a number in range is ignored.
void OpenRecentFile(const RootMenuCall& c);
void ClearRecentFiles(const RootMenuCall& c);
void ToggleAutoResume(const RootMenuCall& c);
void ChangeLanguage(const RootMenuCall& c);
void TogglePlaylistPanel(const RootMenuCall& c);
// OsdTimeOff, OsdTimeClock, OsdTimeElapsed, OsdTimeRemaining.
void ChooseOsdTime(const RootMenuCall& c);
void ToggleHeadphoneMix(const RootMenuCall& c);
// CloseNormal through ClosePlayer: chosen, or dropped when chosen again; refused when the
// platform does not offer it.
void ChooseAfterPlaybackAction(const RootMenuCall& c);
}  // namespace root_menu

}  // namespace tl::app
