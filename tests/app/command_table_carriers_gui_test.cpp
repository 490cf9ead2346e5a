// Every command of the table against the carriers the root hands commands to: the core's
// playback commands, the root's menu commands, the media menu, the playlist and the overlay
// panels each answer whether a command was theirs, and exactly the carrier a row names takes
// its command (none of them for the commands the root carries out itself or nothing carries
// out). The carriers work over the real form user interface on a private X server.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "app/command_table.h"
#include "app/headphone_mix.h"
#include "app/host_menu_commands.h"
#include "core/playback_commands.h"
#include "host/playlist_shell.h"
#include "host/sdl_panel_actions.h"
#include "host/sdl_playlist.h"
#include "platform/posix_next_file_services.h"
#include "tests/app/recorded_feedback.h"
#include "tests/core/recording_playback_host.h"
#include "tests/host/sdl_media_menu_fixture.h"

namespace {

using Kind = player_core::MenuCommandKind;
using tl::app::Carrier;

constexpr Carrier kCarriers[] = {Carrier::kPlayback, Carrier::kRootMenu, Carrier::kMediaMenu, Carrier::kPlaylist,
                                 Carrier::kPanels};

// The root's side of its menu commands and of the playlist: every request is taken and does
// nothing, and the platform offers no after-playback action, so that none is ever chosen.
struct QuietRoot final : test::RecordedFeedback, tl::app::HostMenuPorts, tl::PlaylistShell {
  tl::app::RootFeedback& feedback() override { return *this; }
  void toggleColorPanel() override {}
  void showOsdTimePanel(bool) override {}
  bool fullscreen() override { return false; }
  void scaleWindow(bool) override {}
  void togglePlaylistPanel() override {}
  void takeSnapshot() override {}
  void openRecentFile(const std::string&) override {}
  bool headphoneMixAvailable() override { return false; }
  bool supportsAfterPlaybackAction(player_core::AfterPlaybackAction) override { return false; }
  void changeLanguage(const std::wstring&) override {}

  bool OpenPlaylistMedia(const std::wstring&, player_core::ResumeChoice, player_core::History,
                         std::function<void(bool opened)>) override {
    return false;
  }
  bool OpenRadioRow(int) override { return false; }
  void RefreshPlaylistPanels() override {}
  void CountdownChanged(const player_core::AfterPlaybackCountdownUpdate&) override {}
};

class CommandTableCarriers : public test::SdlMediaMenuTest {
 protected:
  void SetUp() override {
    test::SdlMediaMenuTest::SetUp();
    if (HasFatalFailure()) return;
    playlist = std::make_unique<tl::SdlPlaylist>(state, *ui, nextFiles, tl::FilesystemPlaylistServices::AccessTest(),
                                                 root);
  }
  void TearDown() override {
    playlist.reset();
    test::SdlMediaMenuTest::TearDown();
  }

  // Whether the carrier took the command (and carried it out, with no player and no payload).
  bool Takes(Carrier carrier, Kind kind) {
    const player_core::DecodedMenuCommand command{kind, {}, {}};
    switch (carrier) {
      case Carrier::kPlayback: return player_core::CarryPlaybackCommand(state, playbackHost, kind, {});
      case Carrier::kRootMenu: return tl::app::HandleMenuCommand(state, mix, command, root);
      case Carrier::kMediaMenu: return menu->Carry(command);
      case Carrier::kPlaylist: return playlist->Carry(kind);
      case Carrier::kPanels: return tl::CarrySdlPanelCommand(*ui, state, kind);
      case Carrier::kRoot: break;
    }
    return false;
  }

  QuietRoot root;
  test::RecordingPlaybackHost playbackHost;
  tl::app::HeadphoneMix mix{[](libvlc_media_player_t*, int32_t) { return true; }};
  player::platform::PosixNextFileServices nextFiles;
  std::unique_ptr<tl::SdlPlaylist> playlist;
};

TEST_F(CommandTableCarriers, EachCommandIsTakenByTheCarrierItsRowNamesAndByNoOther) {
  int named[std::size(kCarriers)] = {};
  for (int value = 1; value <= static_cast<int>(player_core::kLastMenuCommandKind); ++value) {
    const auto kind = static_cast<Kind>(value);
    const tl::app::CommandRow* row = tl::app::FindCommand(kind);
    // The root's own commands and the uncarried ones are no carrier's.
    const Carrier expected = row != nullptr ? tl::app::CarrierOf(*row) : Carrier::kRoot;
    for (size_t i = 0; i < std::size(kCarriers); ++i) {
      EXPECT_EQ(Takes(kCarriers[i], kind), kCarriers[i] == expected)
          << "command " << value << ", carrier " << static_cast<int>(kCarriers[i]);
      if (kCarriers[i] == expected) ++named[i];
    }
    // The dialogs some commands open are answered, so that the next command finds none open.
    while (!dialogCompletions.empty()) CompleteDialog({});
    menu->Poll();
  }
  for (size_t i = 0; i < std::size(kCarriers); ++i) EXPECT_GT(named[i], 0) << "carrier " << i << " has rows";
}

}  // namespace
