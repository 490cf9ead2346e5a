/*
 * Runs root menu commands against a real PlayerState and a recorder that stands in for the window,
 * the panels and the headphone output. An identifier is decoded into a command, its row is looked
 * up in the command table, and the row's work runs if it is root menu work. Each test then checks
 * two things: what changed in the state, and which calls reached the recorder and in what order.
 * The last test leaves the table aside and drives the headphone mix directly, because what it
 * remembers between calls matters there.
 */
#include "app/host_menu_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "app/command_table.h"
#include "app/host_capabilities.h"
#include "core/menu_command_controller.h"
#include "core/player_state.h"
#include "tests/app/recorded_feedback.h"

namespace {

using player_core::MenuCommandKind;

// Takes the place of both the feedback and the ports, and writes their calls into one shared list,
// so a test can check the order across the two, such as a save before a wake. The plain fields are
// the answers the commands get when they ask about the host; a test sets them before running a
// command.
struct Recorder : test::RecordedFeedback, tl::app::HostMenuPorts {
  bool isFullscreen = false;
  bool headphones = false;
  bool mixTaken = true;
  // Numeric values of the after-playback actions that the host claims to support; a value not
  // listed here is refused.
  std::vector<int> supported = {1, 2, 4, 5, 6, 7};

  void WakePanels() override { calls.push_back("wake"); }

  tl::app::HostMenuPorts& Ports() { return *this; }
  tl::app::RootFeedback& feedback() override { return *this; }
  void toggleColorPanel() override { calls.push_back("colour panel"); }
  void showOsdTimePanel(bool visible) override { calls.push_back(visible ? "osd time shown" : "osd time hidden"); }
  bool fullscreen() override { return isFullscreen; }
  void scaleWindow(bool bigger) override { calls.push_back(bigger ? "window bigger" : "window smaller"); }
  void togglePlaylistPanel() override { calls.push_back("playlist panel"); }
  void takeSnapshot() override { calls.push_back("snapshot"); }
  void OpenChosenMedia(const std::string& path) override { calls.push_back("open " + path); }
  bool HeadphoneMixSupported() const override { return headphones; }
  bool supportsAfterPlaybackAction(player_core::AfterPlaybackAction action) override {
    for (int a : supported) {
      if (a == static_cast<int>(action)) return true;
    }
    return false;
  }
  void changeLanguage(const std::wstring& name) override {
    // Narrows each wide character to one char, which keeps only ASCII names intact; the tests pass
    // "English".
    calls.push_back("language " + std::string(name.begin(), name.end()));
  }
  // The callback holds `this`, so the mix must not outlive the recorder. It ignores the player
  // pointer and answers with `mixTaken`, which lets a test play an output that refuses the mode.
  tl::app::HeadphoneMix Mix() {
    return tl::app::HeadphoneMix([this](libvlc_media_player_t*, int32_t mode) {
      calls.push_back("mix " + std::to_string(mode));
      return mixTaken;
    });
  }
};

// The command's row's root menu command, run; false, with nothing done, when its row names
// none.
bool RunRow(player_core::PlayerState& state, Recorder& recorder, const player_core::DecodedMenuCommand& command,
         tl::app::HeadphoneMix& mix) {
  const tl::app::CommandRow* row = tl::app::FindCommand(command.kind);
  // A row may hold another kind of work; `get_if` then gives null, which ends in the same false as
  // an unknown command.
  const tl::app::RootMenuWork* work = row != nullptr ? std::get_if<tl::app::RootMenuWork>(&row->work) : nullptr;
  if (work == nullptr) return false;
  (*work)({state, mix, command, recorder.Ports()});
  return true;
}

// Makes a new mix for each command, so nothing is remembered of the mode applied before. A test
// that depends on that memory across commands passes its own mix to the other overload.
bool RunRow(player_core::PlayerState& state, Recorder& recorder, const player_core::DecodedMenuCommand& command) {
  tl::app::HeadphoneMix mix = recorder.Mix();
  return RunRow(state, recorder, command, mix);
}

// The false of a missing root row comes through unchanged; true says only that the row's work ran,
// not that it changed anything.
bool Execute(player_core::PlayerState& state, Recorder& recorder, const std::string& identifier) {
  return RunRow(state, recorder, player_core::MenuCommandController::Decode(identifier));
}

TEST(HostMenuCommands, CommandsOfTheMediaMenuAreLeftToIt) {
  for (int kind = 1; kind <= 60; ++kind) {
    // The numbers of the kinds the root handles itself; the others must be turned down. So 34 and
    // 46 are skipped here, while 33 and 45 are run and must give false with no call recorded. A
    // command newly given to the root has to be added to this condition.
    const bool root = kind == 15 || kind == 16 || kind == 17 || kind == 20 || kind == 32 ||
                      (kind >= 34 && kind <= 44 && kind != 45) || kind == 46 || (kind >= 50 && kind <= 60);
    if (root) continue;
    player_core::PlayerState state;
    Recorder recorder;
    player_core::DecodedMenuCommand command{static_cast<MenuCommandKind>(kind), "1", {}};
    EXPECT_FALSE(RunRow(state, recorder, command)) << kind;
    EXPECT_TRUE(recorder.calls.empty()) << kind;
  }
}

// The media menu keeps enabled what it is told the root carries out: each of those commands
// must reach the root's own handling rather than fall through to the media menu.
TEST(HostMenuCommands, EveryCommandTheMediaMenuIsToldOfIsCarriedOutHere) {
  // Answering true for each action keeps the after-playback commands in the list, so they are
  // tried below as well.
  const auto told =
      tl::app::HostCapabilities(tl::app::HostMenuCommandKinds(), [](player_core::AfterPlaybackAction) { return true; });
  // An empty list would let the loop pass without checking anything.
  ASSERT_FALSE(told.empty());
  for (const MenuCommandKind kind : told) {
    player_core::PlayerState state;
    Recorder recorder;
    // The payload "0" is a well-formed index, but the recent list is empty here; the row still
    // counts as having carried the command out.
    EXPECT_TRUE(RunRow(state, recorder, {kind, "0", {}})) << static_cast<int>(kind);
  }
}

TEST(HostMenuCommands, PanelsFlipsAndThePlaylistToggleAndWake) {
  struct Case {
    const char* identifier;
    std::vector<std::string> calls;
  };
  // The lists are compared whole, so the action must come before the wake. A flip changes only the
  // state and therefore records the wake alone.
  const Case cases[] = {
      {"MColorControl", {"colour panel", "wake"}},
      {"MPlayList", {"playlist panel", "wake"}},
      {"MFSnapShot", {"snapshot", "wake"}},
      {"MFFlipHorizontal", {"wake"}},
  };
  for (const Case& c : cases) {
    player_core::PlayerState state;
    Recorder recorder;
    EXPECT_TRUE(Execute(state, recorder, c.identifier));
    EXPECT_EQ(recorder.calls, c.calls) << c.identifier;
  }
  player_core::PlayerState state;
  Recorder recorder;
  // One state is kept through all four commands: the three flags add up without clearing each
  // other, and the second quarter-turn command switches its own flag off again.
  Execute(state, recorder, "MFFlipHorizontal");
  Execute(state, recorder, "MFFlipVertical");
  Execute(state, recorder, "MFFlip90");
  EXPECT_TRUE(state.flip_horizontal && state.flip_vertical && state.rotate_90);
  Execute(state, recorder, "MFFlip90");
  EXPECT_FALSE(state.rotate_90);
}

TEST(HostMenuCommands, SizeCommandsZoomTheFullScreenPictureOrResizeTheWindow) {
  player_core::PlayerState state;
  state.video_composition.window_width = 1000.0f;
  state.video_composition.window_height = 500.0f;
  Recorder recorder;
  EXPECT_TRUE(Execute(state, recorder, "MSizeUp"));
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"window bigger", "wake"}));
  // In a window the size command goes to the window, and the picture's full-screen insets stay at
  // their default.
  EXPECT_EQ(state.video_composition.fullscreen_insets, video_composition::Insets{});
  ASSERT_EQ(recorder.statuses.size(), 1u);
  EXPECT_FALSE(recorder.statuses[0].empty());

  recorder.isFullscreen = true;
  recorder.calls.clear();
  EXPECT_TRUE(Execute(state, recorder, "MSizeUp"));
  EXPECT_EQ(recorder.calls, std::vector<std::string>{"wake"}) << "the window is left alone";
  const video_composition::Insets zoomed = state.video_composition.fullscreen_insets;
  // The insets are signed offsets of the edges: enlarging the picture pushes the left edge below 0
  // and the right edge above 0.
  EXPECT_LT(zoomed.left, 0.0f);
  EXPECT_GT(zoomed.right, 0.0f);
  EXPECT_TRUE(Execute(state, recorder, "MSizeDown"));
  // Shrinking brings the left edge back towards the middle, so its offset must be greater than the
  // zoomed one.
  EXPECT_GT(state.video_composition.fullscreen_insets.left, zoomed.left);
  // Status 0 came from the windowed command, so 1 and 2 are the two full-screen ones.
  EXPECT_NE(recorder.statuses[1], recorder.statuses[2]) << "zoom in and zoom out say so";
}

TEST(HostMenuCommands, AutomaticResumeTogglesSavesAndSaysSo) {
  player_core::PlayerState state;
  Recorder recorder;
  EXPECT_TRUE(Execute(state, recorder, "MAutoResume"));
  EXPECT_TRUE(state.settings.auto_resume);
  EXPECT_TRUE(Execute(state, recorder, "MAutoResume"));
  EXPECT_FALSE(state.settings.auto_resume);
  // Both switching on and switching off are saved, each time before the panels wake.
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"save", "wake", "save", "wake"}));
  // The count is asserted first because the next line indexes both entries.
  ASSERT_EQ(recorder.statuses.size(), 2u);
  EXPECT_NE(recorder.statuses[0], recorder.statuses[1]);
}

TEST(HostMenuCommands, ChoosingTheChosenAfterPlaybackActionClearsItAndAnUnofferedOneChangesNothing) {
  player_core::PlayerState state;
  Recorder recorder;
  // Only action 7 is offered at first, so the hibernate command below has to be refused.
  recorder.supported = {7};
  state.countdown_deadline_ms = 5000;  // a countdown runs
  EXPECT_TRUE(Execute(state, recorder, "MCloseTolvane"));
  EXPECT_EQ(state.after_playback_action, 7);
  EXPECT_EQ(state.countdown_deadline_ms, 0u) << "the countdown is cancelled";
  // The refused command still returns true, since its row was found and run; only the state tells
  // that nothing was chosen.
  EXPECT_TRUE(Execute(state, recorder, "MCloseHibernate"));
  EXPECT_EQ(state.after_playback_action, 7) << "hibernation is not offered";
  // Choosing 7 while 7 is set goes back to 0, the value for no action.
  EXPECT_TRUE(Execute(state, recorder, "MCloseTolvane"));
  EXPECT_EQ(state.after_playback_action, 0);
  EXPECT_TRUE(recorder.calls.empty()) << "no wake, no save";

  recorder.supported = {1, 2, 4, 5, 6, 7};
  const char* identifiers[] = {"MCloseNormal", "MCloseForce", "MCloseSuspend", "MCloseLogout", "MCloseMonitor"};
  const int actions[] = {1, 2, 4, 5, 6};
  // Each step picks an action other than the current one, starting from 0, so none of them falls
  // into the clearing case above.
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(Execute(state, recorder, identifiers[i]));
    EXPECT_EQ(state.after_playback_action, actions[i]) << identifiers[i];
  }
}

TEST(HostMenuCommands, AspectAndOsdTimeModesAreChosenAndShown) {
  struct AspectCase {
    const char* identifier;
    const char* aspect;
  };
  // The original aspect is stored as a null pointer rather than as a string. It comes last so that
  // it has to clear the "fill" left by the case before it.
  const AspectCase aspects[] = {
      {"MAsp16x9", "16:9"}, {"MAsp4x3", "4:3"}, {"MAspManual", "fill"}, {"MAspOrg", nullptr}};
  player_core::PlayerState state;
  Recorder recorder;
  for (const AspectCase& c : aspects) {
    EXPECT_TRUE(Execute(state, recorder, c.identifier));
    if (c.aspect == nullptr) {
      EXPECT_EQ(state.aspect_ratio, nullptr);
    } else {
      ASSERT_NE(state.aspect_ratio, nullptr);
      EXPECT_STREQ(state.aspect_ratio, c.aspect);
    }
  }
  EXPECT_EQ(recorder.statuses.size(), 4u);

  // The stored mode is one less than the number in the identifier: MOSDTime2 gives 1 and MOSDTime1
  // gives 0. Mode 0 hides the panel, and being last it does so after a mode that showed it.
  const char* modes[] = {"MOSDTime2", "MOSDTime3", "MOSDTime4", "MOSDTime1"};
  const int values[] = {1, 2, 3, 0};
  for (int i = 0; i < 4; ++i) {
    recorder.calls.clear();
    EXPECT_TRUE(Execute(state, recorder, modes[i]));
    EXPECT_EQ(state.osd.osd_time_mode, values[i]);
    EXPECT_EQ(recorder.calls,
              (std::vector<std::string>{values[i] != 0 ? "osd time shown" : "osd time hidden", "wake"}));
  }
}

TEST(HostMenuCommands, ARecentFileOpensOnlyForANumberInRange) {
  struct Case {
    const char* payload;
    std::vector<std::string> calls;
  };
  // With three recent files the valid numbers are 0 to 2, so "3" is just past the end. The payload
  // must consist of digits alone: a sign, a trailing space, an empty text or a number too large to
  // hold opens nothing. The panels wake in each case.
  const Case cases[] = {
      {"0", {"open /m/a.mkv", "wake"}},
      {"1", {"open /m/żółw.mkv", "wake"}},
      {"2", {"open /m/film\xFF.mkv", "wake"}},  // the bytes of a name that is no UTF-8
      {"3", {"wake"}},
      {"", {"wake"}},
      {"x", {"wake"}},
      {"-1", {"wake"}},
      {"+1", {"wake"}},
      {"1 ", {"wake"}},
      {"99999999999999999999999", {"wake"}},
  };
  for (const Case& c : cases) {
    player_core::PlayerState state;
    // The third name carries a byte that is not valid UTF-8 as the wide character 0xDC00 + 0xFF =
    // 0xDCFF. Opening it must give back the single byte 0xFF, or the path would no longer match
    // the file on disk.
    state.settings.recent_files = {L"/m/a.mkv", L"/m/żółw.mkv", L"/m/film\xDCFF.mkv"};
    Recorder recorder;
    EXPECT_TRUE(RunRow(state, recorder, {MenuCommandKind::RecentFile, c.payload, {}}));
    EXPECT_EQ(recorder.calls, c.calls) << c.payload;
  }
}

TEST(HostMenuCommands, ClearingTheRecentFilesEmptiesThemAndSaves) {
  player_core::PlayerState state;
  state.settings.recent_files = {L"/m/a.mkv", L"/m/b.mkv"};
  Recorder recorder;
  EXPECT_TRUE(Execute(state, recorder, "__recent:clear"));
  EXPECT_TRUE(state.settings.recent_files.empty());
  // The emptied list is saved at once, before the panels wake.
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"save", "wake"}));
}

TEST(HostMenuCommands, TheLanguageCommandPassesTheNameOn) {
  player_core::PlayerState state;
  Recorder recorder;
  EXPECT_TRUE(Execute(state, recorder, "__language:English"));
  // Only the part after the colon reaches the port, without the "__language:" prefix.
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"language English", "wake"}));
}

TEST(HostMenuCommands, TheHeadphoneMixNeedsTheOutputAndARefusalKeepsTheSetting) {
  // Its address serves as a non-null player pointer; the recorded mix never looks behind it.
  int player = 0;
  {  // Without the capability nothing changes and nothing is saved.
    player_core::PlayerState state;
    state.player = reinterpret_cast<libvlc_media_player_t*>(&player);
    Recorder recorder;
    EXPECT_TRUE(Execute(state, recorder, "MHeadphone"));
    EXPECT_EQ(state.settings.audio_headphone_mode, 0);
    EXPECT_TRUE(recorder.calls.empty());
  }
  {  // With it the mode goes on, the player gets the 7.1 headphone mix and the settings are saved.
    player_core::PlayerState state;
    state.player = reinterpret_cast<libvlc_media_player_t*>(&player);
    Recorder recorder;
    recorder.headphones = true;
    // One mix serves both commands, because it has to remember that mode 5 was applied in order to
    // send 0 when the setting goes off.
    tl::app::HeadphoneMix mix = recorder.Mix();
    const auto command = player_core::MenuCommandController::Decode("MHeadphone");
    EXPECT_TRUE(RunRow(state, recorder, command, mix));
    EXPECT_EQ(state.settings.audio_headphone_mode, 1);
    EXPECT_TRUE(mix.applied());
    EXPECT_TRUE(RunRow(state, recorder, command, mix));
    EXPECT_EQ(state.settings.audio_headphone_mode, 0);
    // Setting 1 reaches the player as mix 5 and setting 0 as mix 0, each followed by a save.
    // Unlike most commands here, this one does not wake the panels.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"mix 5", "save", "mix 0", "save"}));
  }
  {  // A refusal restores the mode and says so, without saving.
    player_core::PlayerState state;
    state.player = reinterpret_cast<libvlc_media_player_t*>(&player);
    Recorder recorder;
    recorder.headphones = true;
    recorder.mixTaken = false;
    // The setting goes from 0 to 1, mix 5 is tried and refused, and the setting returns to 0. Only
    // the attempt is recorded, with no "save" after it.
    EXPECT_TRUE(Execute(state, recorder, "MHeadphone"));
    EXPECT_EQ(state.settings.audio_headphone_mode, 0);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"mix 5"});
    EXPECT_EQ(recorder.messages, std::vector<std::wstring>{L"Nie można wybrać tego urządzenia audio. Otwórz ponownie "
                                                           L"Wyjście audio i wybierz dostępne urządzenie."});
  }
}

// Follows one mix through a setting that is not offered, a missing player, a repeated call and a
// change of player; the steps build on each other, so their order matters.
TEST(HeadphoneMix, TheModeFallsBackToOffWithoutTheCapabilityAndThePlayerIsToldOnlyOfChanges) {
  player_core::PlayerState state;
  std::vector<int32_t> modes;
  tl::app::HeadphoneMix mix([&](libvlc_media_player_t*, int32_t mode) {
    modes.push_back(mode);
    return true;
  });
  state.settings.audio_headphone_mode = 2;  // binaural is never offered here
  EXPECT_TRUE(mix.Apply(state, true));
  EXPECT_EQ(state.settings.audio_headphone_mode, 0);
  state.settings.audio_headphone_mode = 1;
  EXPECT_TRUE(mix.Apply(state, true));
  EXPECT_TRUE(modes.empty()) << "no player, no call";
  int player = 0;
  state.player = reinterpret_cast<libvlc_media_player_t*>(&player);
  // The setting is still 1 from before the player existed, so the first call now sends mix 5. The
  // second finds it already applied and sends nothing.
  EXPECT_TRUE(mix.Apply(state, true));
  EXPECT_TRUE(mix.Apply(state, true));
  EXPECT_EQ(modes, std::vector<int32_t>{5});
  // Clears the memory of mix 5. The next call turns the setting off for lack of the capability,
  // and with nothing remembered as applied it has no change to send, so the list still holds the
  // single 5.
  mix.Forget();  // a new player
  EXPECT_TRUE(mix.Apply(state, false));
  EXPECT_EQ(state.settings.audio_headphone_mode, 0);
  EXPECT_EQ(modes, std::vector<int32_t>{5}) << "the new player starts without the mix";
}

}  // namespace
