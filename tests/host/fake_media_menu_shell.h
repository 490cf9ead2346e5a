// The application's and the voice-over's side of the media menu for its tests: each request
// goes to a function object the test may install; without one a request does nothing and
// answers false. The tests' menu installs runCommand to carry the menu's own rows out, as the
// root's command table does.
#pragma once

#include <functional>
#include <string>

#include "host/media_menu_shell.h"
#include "lector/narrator_menu.h"

namespace test {

class FakeMediaMenuShell final : public tl::MediaMenuShell,
                                 public tl::MediaMenuAudio,
                                 public player_core::NarratorMenu {
 public:
  bool RunCommand(const player_core::DecodedMenuCommand& command) override {
    return runCommand && runCommand(command);
  }
  void OpenChosenMedia(const std::string& path) override { Call(openChosenMedia, path); }
  void UserSubtitleChosen(const std::wstring& path) override { Call(userSubtitleChosen, path); }
  void SpecialFileChosen(const tl::FileSelection& selection) override { Call(specialFileChosen, selection); }
  bool TakeFileChoice(const tl::FileSelection& selection) override { return fileChosen && fileChosen(selection); }
  void SyncFormOptions() override { Call(settingsComboChanged); }
  void SaveWithStatus() override { Call(saveSettings); }
  bool SetAudioOutput(const std::string& deviceId) override { return setAudioOutput && setAudioOutput(deviceId); }
  bool HeadphoneMixSupported() const override { return headphoneMixAvailable && headphoneMixAvailable(); }
  void AudioOutputChanged() override { Call(audioOutputChanged); }
  void SyncSetupScene() override { Call(syncVoiceOverSetup); }
  bool ActivateNarratorMenu() override { return activateNarratorMenu && activateNarratorMenu(); }

  std::function<bool(const player_core::DecodedMenuCommand& command)> runCommand;
  std::function<void(const std::string& path)> openChosenMedia;
  std::function<void(const std::wstring& path)> userSubtitleChosen;
  std::function<void(const tl::FileSelection& selection)> specialFileChosen;
  std::function<bool(const tl::FileSelection& selection)> fileChosen;
  std::function<void()> settingsComboChanged;
  std::function<void()> saveSettings;
  std::function<bool(const std::string& deviceId)> setAudioOutput;
  std::function<bool()> headphoneMixAvailable;
  std::function<void()> audioOutputChanged;
  std::function<void()> syncVoiceOverSetup;
  std::function<bool()> activateNarratorMenu;

 private:
  template <typename Hook, typename... Args>
  static void Call(const Hook& hook, const Args&... args) {
    if (hook) hook(args...);
  }
};

}  // namespace test
