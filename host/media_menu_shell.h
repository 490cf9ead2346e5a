// What the media menu asks of the application above the hosts (implemented by the root):
// tl::MediaMenuShell always; tl::MediaMenuAudio where the application has audio output
// choices. Main thread only.
#pragma once

#include <string>

#include "core/menu_command.h"
#include "host/file_dialog.h"

namespace tl {

class MediaMenuShell {
 public:
  // Carries out every command the menu's items and rows name: the application's own, and the
  // menu's through its rows (host/media_menu_commands.h), as its command table has them.
  // False for a command it has no row for, with nothing done.
  virtual bool RunCommand(const player_core::DecodedMenuCommand& command) = 0;
  virtual void OpenChosenMedia(const std::string& path) = 0;  // UTF-8
  virtual void UserSubtitleChosen(const std::wstring& path) = 0;  // empty for none
  // The voice-sample and snapshot dialogs' results.
  virtual void SpecialFileChosen(const FileSelection& selection) = 0;
  // Sees every other dialog result first; true when it took it.
  virtual bool TakeFileChoice(const FileSelection& selection) = 0;
  virtual void SyncFormOptions() = 0;
  virtual void SaveWithStatus() = 0;

 protected:
  ~MediaMenuShell() = default;
};

// Without it the output lists and the headphone entry stay as the form files have them.
class MediaMenuAudio {
 public:
  // UTF-8 device id, empty for the system default; true when applied.
  virtual bool SetAudioOutput(const std::string& deviceId) = 0;
  virtual bool HeadphoneMixSupported() const = 0;
  virtual void AudioOutputChanged() = 0;

 protected:
  ~MediaMenuAudio() = default;
};

}  // namespace tl
