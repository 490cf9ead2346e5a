// The media menu over the real form user interface on a private X server, with popup windows
// that are not drawn, a file dialog whose choices the test completes, and a stand-in
// subtitle host that records what the menu asked of it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/player_state.h"
#include "host/sdl_media_menu.h"
#include "subtitles/subtitle_host.h"
#include "tests/host/fake_media_menu_shell.h"
#include "tests/host/shared_fmx_ui_fixture.h"

namespace test {

class RecordingSubtitleHost final : public player_core::SubtitleHost {
 public:
  uint64_t NowMs() const override { return 0; }
  int64_t CurrentLengthMs() const override { return 0; }
  bool IsNetworkLocation(const std::wstring&) const override { return false; }
  bool SameMediaPath(const std::wstring& a, const std::wstring& b) const override { return a == b; }
  bool IsPolishMode() const override { return polish; }
  const wchar_t* Text(const char*, const wchar_t* polishText) const override { return polishText; }
  void ShowText(const wchar_t* text) override { shown.push_back(text); }
  void SetNoticeVisible(bool) override {}
  bool AttachSubtitle(const std::wstring&) override { return false; }
  void RefreshMediaState() override {}
  bool SaveSubtitleBesideMedia(const std::wstring&, const std::wstring&, const std::vector<uint8_t>&,
                               std::wstring*) override {
    return false;
  }
  bool StartOpenSubtitlesSearch(bool, bool) override { return false; }
  bool StartOpenSubtitlesDownload(const opensubtitles::Result& result) override {
    downloads.push_back(result.download_link);
    return true;
  }
  bool IsOpenSubtitlesBusy() const override { return busy; }
  bool IsNapiProjektInstalled() const override { return false; }
  bool StartNapiProjektCheck() override { return false; }
  bool LaunchNapiProjektDownload() override { return false; }
  bool LaunchNapiProjektUpload() override { return false; }
  bool StartNapisy24Download(bool) override {
    ++napisy24Starts;
    return false;
  }
  bool StartNapisy24Upload() override { return false; }
  bool PopNapisy24Update(napisy24::Update*) override { return false; }
  bool PopNapiProjektUpdate(napiprojekt::Update*) override { return false; }
  bool PopOpenSubtitlesUpdate(opensubtitles::Update*) override { return false; }

  bool polish = true;
  bool busy = false;
  int napisy24Starts = 0;
  std::vector<std::wstring> shown;
  std::vector<std::wstring> downloads;
};

class SdlMediaMenuTest : public SharedFmxUiTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The form files' menu of that name, as the menu host would prepare it.
  ui::fmx::PopupMenu Prepared(const char* name);
  // Completes the open file dialog with this result, as the chooser's thread would.
  void CompleteDialog(std::vector<std::string> paths, std::string error = {});
  std::wstring MessageText() const;
  // A new menu over the same shell, given the audio choices and the narrator or not (at
  // first neither), with undrawn popup windows and the test's file dialog.
  void MakeMenu(bool audio, bool narrator);
  // The shell's carrying of a command, as the root's command table carries it: the menu's own
  // row; false for a command that has none.
  bool RunMenuRow(const player_core::DecodedMenuCommand& command);

  player_core::PlayerState state;
  FakeMediaMenuShell shell;
  std::unique_ptr<tl::SdlMediaMenu> menu;
  // Requests the file dialog received, with their completions.
  std::vector<player::platform::FileChooserRequest> dialogRequests;
  std::vector<player::platform::FileChooserCompletion> dialogCompletions;
};

}  // namespace test
