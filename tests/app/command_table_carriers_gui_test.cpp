// The command table's rows against what they do: each row names the function of one carrier
// (the root, its menu commands, the media menu, the playlist, the overlay panels or the core's
// playback commands), the media menu's and the playback commands' rows are their own tables', and every media-menu row, run as the root runs it, has its
// effect: a dialog of its purpose, a track chosen in the library, a setting changed and
// saved, a subtitle service asked, a form shown. The menu works over the real form user
// interface on a private X server with a real player on a generated clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "app/command_table.h"
#include "core/audio_menu_commands.h"
#include "form/node_access.h"
#include "host/media_menu_commands.h"
#include "playback/vlc_lib/vlc_lib.h"
#include "tests/host/sdl_media_menu_fixture.h"
#include "tests/playback/vlc_lib/vlc_lib_test_player.h"
#include "tests/support/generated_media.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace {

// The library's own threads take what they take on a busy machine: what they do is waited
// for against a hang only.
constexpr int kHangBoundMs = static_cast<int>(test::kHangBound.count());

using Kind = player_core::MenuCommandKind;
using Purpose = tl::FileSelectionPurpose;
using tl::app::Carrier;

// Two video and two audio tracks, so that either kind of track can be switched.
std::filesystem::path TwoTrackClip() {
  return test::GeneratedMedia(
      "two_video_two_audio_tracks.mkv",
      {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=20", "-f", "lavfi", "-i",
       "testsrc=size=160x120:rate=25:duration=20", "-f", "lavfi", "-i", "sine=frequency=300:duration=20", "-f",
       "lavfi", "-i", "sine=frequency=600:duration=20", "-map", "0:v", "-map", "1:v", "-map", "2:a", "-map", "3:a",
       "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "32k"});
}

// The id of a track of the list that is not the selected one; empty when there is none.
std::string OtherTrack(const std::vector<vlc_lib::TrackInfo>& tracks) {
  for (const vlc_lib::TrackInfo& track : tracks) {
    if (!track.selected && track.id != "-1") return track.id;
  }
  return {};
}

bool Selected(const std::vector<vlc_lib::TrackInfo>& tracks, const std::string& id) {
  return std::any_of(tracks.begin(), tracks.end(), [&](const auto& t) { return t.id == id && t.selected; });
}

TEST(CommandTableRows, EachRowNamesOneCarriersFunctionAndTheMediaMenusAndPlaybackRowsAreTheirTables) {
  std::map<Carrier, int> rows;
  for (const tl::app::CommandRow& row : tl::app::CommandTable()) ++rows[tl::app::CarrierOf(row)];
  for (const Carrier carrier : {Carrier::kRoot, Carrier::kRootMenu, Carrier::kMediaMenu, Carrier::kPlaylist,
                                Carrier::kPanels, Carrier::kPlayback}) {
    EXPECT_GT(rows[carrier], 0) << "carrier " << static_cast<int>(carrier);
  }
  EXPECT_EQ(static_cast<size_t>(rows[Carrier::kMediaMenu]), tl::MediaMenuCommands().size());
  for (const tl::MediaMenuRow& own : tl::MediaMenuCommands()) {
    const tl::app::CommandRow* row = tl::app::FindCommand(own.kind);
    ASSERT_NE(row, nullptr) << static_cast<int>(own.kind);
    EXPECT_TRUE(row->work == tl::app::CommandWork(own.work)) << static_cast<int>(own.kind);
    EXPECT_EQ(tl::FindMediaMenuCommand(own.kind), &own);
  }
  // The root stops the media around the core's stop.
  EXPECT_EQ(static_cast<size_t>(rows[Carrier::kPlayback]), player_core::PlaybackCommands().size() - 1);
  for (const player_core::PlaybackCommandRow& own : player_core::PlaybackCommands()) {
    const tl::app::CommandRow* row = tl::app::FindCommand(own.kind);
    ASSERT_NE(row, nullptr) << static_cast<int>(own.kind);
    EXPECT_EQ(row->work == tl::app::CommandWork(own.work), own.kind != Kind::Stop) << static_cast<int>(own.kind);
  }
}

class MediaMenuRows : public test::SdlMediaMenuTest {
 protected:
  void SetUp() override {
    test::SdlMediaMenuTest::SetUp();
    if (HasFatalFailure()) return;
    MakeMenu(true, true);
    menu->subtitleHost = &host;
    instance = vlc_test::NewTestInstance();
    ASSERT_NE(instance, nullptr);
    player = vlc_lib::CreateMediaPlayer(instance);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(
        vlc_lib::OpenMediaPath(player, TwoTrackClip().wstring(), nullptr, nullptr, false, false, false, nullptr));
    ASSERT_TRUE(vlc_test::WaitUntil([&] { return vlc_lib::GetState(player) == 2; }, kHangBoundMs));
    vlc_lib::SetPause(player, true);
    ASSERT_TRUE(vlc_test::WaitUntil([&] { return vlc_lib::GetState(player) == 3; }, kHangBoundMs));
    state.player_instance = instance;
    state.player = player;

    shell.userSubtitleChosen = [this](const std::wstring& path) { reported.push_back(path); };
    shell.fileChosen = [this](const tl::FileSelection& selection) {
      chosen.push_back(selection.purpose);
      return true;
    };
    shell.settingsComboChanged = [this] { ++comboChanges; };
    shell.saveSettings = [this] { ++saves; };
    shell.setAudioOutput = [this](const std::string& id) {
      outputs.push_back(id);
      return true;
    };
    shell.syncVoiceOverSetup = [this] { ++setupSyncs; };
    shell.activateNarratorMenu = [this] {
      ++narratorActivations;
      return true;
    };
  }
  void TearDown() override {
    state.player = nullptr;
    state.player_instance = nullptr;
    if (player != nullptr) vlc_lib::ReleaseMediaPlayer(player);
    if (instance != nullptr) vlc_lib::ReleaseInstance(instance);
    test::SdlMediaMenuTest::TearDown();
  }

  std::vector<vlc_lib::TrackInfo> AudioTracks() const {
    std::vector<vlc_lib::TrackInfo> tracks;
    vlc_lib::GetAudioTracks(player, &tracks);
    return tracks;
  }
  std::vector<vlc_lib::TrackInfo> VideoTracks() const {
    std::vector<vlc_lib::TrackInfo> tracks;
    vlc_lib::GetVideoTracks(player, &tracks);
    return tracks;
  }
  // The dialog the command opened, answered with a file: the purpose it was opened for.
  bool DialogFor(Purpose purpose) {
    if (dialogCompletions.size() != 1 || !ui->externalModal()) return false;
    chosen.clear();
    CompleteDialog({"/filmy/a.mkv"});
    menu->Poll();
    return chosen == std::vector<Purpose>{purpose};
  }

  libvlc_instance_t* instance = nullptr;
  libvlc_media_player_t* player = nullptr;
  test::RecordingSubtitleHost host;
  test::TempDir folder;
  std::vector<std::wstring> reported;
  std::vector<Purpose> chosen;
  std::vector<std::string> outputs;
  int comboChanges = 0;
  int saves = 0;
  int setupSyncs = 0;
  int narratorActivations = 0;
};

// Every media-menu row of the command table, run as the root runs it, does what it is for; a
// row that pointed at no work, or at another command's, fails its own check.
TEST_F(MediaMenuRows, EveryMediaMenuRowHasItsEffect) {
  const std::string otherAudio = OtherTrack(AudioTracks());
  const std::string otherVideo = OtherTrack(VideoTracks());
  ASSERT_FALSE(otherAudio.empty());
  ASSERT_FALSE(otherVideo.empty());
  const std::filesystem::path srt = vlc_test::WriteSrt(folder.path(), "napisy.srt");
  ui::fmx::Scene* settings = ui->loadedScene(tl::SharedUiPanel::SettingsForm);

  struct Case {
    Kind kind;
    std::string payload;
    std::function<void()> before;
    std::function<bool()> effect;
    std::string combo;
  };
  const auto nothing = [] {};
  const auto shown = [this](const wchar_t* text) {
    return [this, text] { return host.shown == std::vector<std::wstring>{text}; };
  };
  const Case cases[] = {
      {Kind::OpenSubtitlesResult, "0",
       [this] {
         state.media_path = L"/filmy/film.mkv";
         state.opensubtitles_results_media_path = state.media_path;
         opensubtitles::Result result;
         result.download_link = L"http://a";
         state.opensubtitles_results = {result};
       },
       [this] { return host.downloads == std::vector<std::wstring>{L"http://a"}; }},
      {Kind::PlaylistAddFiles, "", nothing, [this] { return DialogFor(Purpose::kAddPlaylistFiles); }},
      {Kind::PlaylistAddList, "", nothing, [this] { return DialogFor(Purpose::kImportPlaylist); }},
      {Kind::PlaylistAddFolder, "", nothing, [this] { return DialogFor(Purpose::kAddPlaylistFolder); }},
      {Kind::PlaylistAddFolderRecursive, "", nothing,
       [this] { return DialogFor(Purpose::kAddPlaylistFolderFlagged); }},
      {Kind::ComboItem, "2",
       [settings] { ui::fmx::set_node_items(settings, "CSubLang", {L"Polski", L"English", L"Deutsch"}); },
       [this, settings] {
         int index = -1;
         return ui::fmx::get_node_item_index(settings, "CSubLang", &index) && index == 2 && comboChanges == 1;
       },
       "CSubLang"},
      {Kind::AudioTrack, otherAudio, nothing,
       [&] { return vlc_test::WaitUntil([&] { return Selected(AudioTracks(), otherAudio); }, kHangBoundMs); }},
      {Kind::VideoTrack, otherVideo, nothing,
       [&] { return vlc_test::WaitUntil([&] { return Selected(VideoTracks(), otherVideo); }, kHangBoundMs); }},
      {Kind::SubtitleTrack, "none", nothing,
       [this] { return state.subtitles_disabled && reported == std::vector<std::wstring>{L""}; }},
      {Kind::LocalSubtitle, "0",
       [this, &srt] {
         player_core::LocalSubtitleFile file;
         file.path = srt.wstring();
         state.local_subtitles = {file};
       },
       [this, &srt] {
         const bool queued = menu->pendingSubtitle && menu->pendingSubtitle->path == srt.string();
         menu->CancelPendingSubtitle();
         return queued;
       }},
      {Kind::AudioOutputDefault, "", nothing, [this] { return outputs == std::vector<std::string>{""}; }},
      // No such device: refused, and said so.
      {Kind::AudioOutput, "pulse:nowhere", nothing, [this] { return outputs.empty() && ui->messageVisible(); }},
      {Kind::AudioVisualization, player_core::audio::kVisualizationEffects[0].id,
       [this] {
         state.settings.visual_plugin_off = true;
         state.settings.visualization_effect.clear();
       },
       [this] {
         const std::string id = player_core::audio::kVisualizationEffects[0].id;
         return !state.settings.visual_plugin_off && saves == 1 &&
                state.settings.visualization_effect == std::wstring(id.begin(), id.end());
       }},
      {Kind::VisualizationOff, "", [this] { state.settings.visual_plugin_off = false; },
       [this] { return state.settings.visual_plugin_off && saves == 1; }},
      // The clip has no subtitle track: the switch gives up the file still waiting to attach.
      {Kind::SubtitlesOnOff, "", [this] { menu->pendingSubtitle = tl::SdlMediaMenu::PendingSubtitle{}; },
       [this] {
         return !menu->pendingSubtitle && state.subtitles_disabled && reported == std::vector<std::wstring>{L""};
       }},
      {Kind::SubtitleOpenFile, "", nothing, [this] { return DialogFor(Purpose::kOpenSubtitles); }},
      {Kind::SubtitleNapisy24, "", nothing, [this] { return host.napisy24Starts == 1; }},
      // Without a media file each service says why it cannot start.
      {Kind::SubtitleOpenSubtitlesSearch, "", nothing, shown(L"Najpierw otwórz film.")},
      {Kind::SubtitleNapiProjekt, "", nothing, shown(L"Brak otwartego filmu")},
      {Kind::SubtitleSendNapiProjekt, "", nothing, shown(L"Brak napisów do wysłania")},
      {Kind::OpenVideo, "", nothing, [this] { return DialogFor(Purpose::kOpenVideo); }},
      {Kind::OpenAudio, "", nothing, [this] { return DialogFor(Purpose::kOpenAudio); }},
      {Kind::OpenUrl, "", nothing, [this] { return ui->dialogVisible(); }},
      {Kind::Setup, "", nothing,
       [this] { return ui->settingsVisible() && setupSyncs == 1 && narratorActivations == 0; }},
      {Kind::Narrator, "", nothing,
       [this] { return ui->settingsVisible() && setupSyncs == 1 && narratorActivations == 1; }},
  };

  size_t walked = 0;
  for (const tl::app::CommandRow& row : tl::app::CommandTable()) {
    if (tl::app::CarrierOf(row) != Carrier::kMediaMenu) continue;
    ++walked;
    const auto c = std::find_if(std::begin(cases), std::end(cases), [&](const Case& k) { return k.kind == row.kind; });
    if (c == std::end(cases)) {
      ADD_FAILURE() << "no effect checked for media-menu row " << static_cast<int>(row.kind);
      continue;
    }
    state.media_path.clear();
    state.subtitles_disabled = false;
    host.shown.clear();
    reported.clear();
    outputs.clear();
    comboChanges = saves = setupSyncs = narratorActivations = 0;
    c->before();
    (menu.get()->*std::get<tl::MediaMenuWork>(row.work))({row.kind, c->payload, c->combo});
    EXPECT_TRUE(c->effect()) << "media-menu row " << static_cast<int>(row.kind);
    // What the command left open is closed, so that the next row starts from nothing shown.
    while (!dialogCompletions.empty()) CompleteDialog({});
    menu->Poll();
    ui->closeMessage();
    ui->setDialogVisible(false);
    ui->setSettingsVisible(false);
  }
  EXPECT_EQ(walked, std::size(cases)) << "every checked command has its row";
}

}  // namespace
