// The media menu with a real player on a generated clip with two audio tracks: track menus
// read from the library, a subtitle file attached step by step, and the track commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "core/popup_menu_model.h"
#include "platform/strict_utf8.h"
#include "playback/vlc_lib/vlc_lib.h"
#include "subtitles/subtitle_line_lengths.h"
#include "tests/host/sdl_media_menu_fixture.h"
#include "tests/playback/vlc_lib/vlc_lib_test_player.h"
#include "tests/support/generated_media.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait.h"

namespace test {
namespace {

// The library's own threads take what they take on a busy machine: what they do is waited
// for against a hang only.
constexpr int kHangBoundMs = static_cast<int>(test::kHangBound.count());

using Item = ui::fmx::PopupMenuItem;
namespace model = player_core::popup_menu_model;

std::filesystem::path TwoAudioTrackClip() {
  return GeneratedMedia("two_audio_tracks.mkv",
                        {"-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=20", "-f", "lavfi", "-i",
                         "sine=frequency=300:duration=20", "-f", "lavfi", "-i", "sine=frequency=600:duration=20",
                         "-map", "0:v", "-map", "1:a", "-map", "2:a", "-c:v", "libx264", "-preset", "veryfast",
                         "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "32k", "-metadata:s:a:0", "language=pol",
                         "-metadata:s:a:1", "language=eng"});
}

std::vector<std::string> Names(const std::vector<Item>& items) {
  std::vector<std::string> names;
  for (const Item& item : items) names.push_back(item.name);
  return names;
}

class SdlMediaMenuPlayerTest : public SdlMediaMenuTest {
 protected:
  void SetUp() override {
    SdlMediaMenuTest::SetUp();
    if (HasFatalFailure()) return;
    instance = vlc_test::NewTestInstance();
    ASSERT_NE(instance, nullptr);
    player = vlc_lib::CreateMediaPlayer(instance);
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(vlc_lib::OpenMediaPath(player, TwoAudioTrackClip().wstring(), nullptr, nullptr, false, false, false,
                                       nullptr));
    ASSERT_TRUE(vlc_test::WaitUntil([&] { return vlc_lib::GetState(player) == 2; }, kHangBoundMs));
    vlc_lib::SetPause(player, true);
    ASSERT_TRUE(vlc_test::WaitUntil([&] { return vlc_lib::GetState(player) == 3; }, kHangBoundMs));
    state.player_instance = instance;
    state.player = player;
    shell.userSubtitleChosen = [this](const std::wstring& path) { reported.push_back(path); };
  }
  void TearDown() override {
    state.player = nullptr;
    state.player_instance = nullptr;
    if (player != nullptr) vlc_lib::ReleaseMediaPlayer(player);
    if (instance != nullptr) vlc_lib::ReleaseInstance(instance);
    SdlMediaMenuTest::TearDown();
  }

  // Frame passes, 8 ms apart as the frame loop runs them, until nothing is pending.
  void PollUntilAttached() {
    const auto end = std::chrono::steady_clock::now() + test::kHangBound;
    while (menu->pendingSubtitle && std::chrono::steady_clock::now() < end) {
      menu->Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(8));
    }
  }
  // The library applies a selection on its own threads and may report the old one for a moment
  // after the new one: true once `condition` has held for 300 ms, bounded only against a hang.
  static bool Settled(const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + test::kHangBound;
    auto heldSince = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < end) {
      const auto now = std::chrono::steady_clock::now();
      if (!condition()) {
        heldSince = now;
      } else if (now - heldSince >= std::chrono::milliseconds(300)) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  std::vector<vlc_lib::TrackInfo> SubtitleTracks() {
    std::vector<vlc_lib::TrackInfo> tracks;
    vlc_lib::GetSubtitleTracks(player, &tracks);
    return tracks;
  }

  libvlc_instance_t* instance = nullptr;
  libvlc_media_player_t* player = nullptr;
  std::vector<std::wstring> reported;
  TempDir folder;
};

TEST_F(SdlMediaMenuPlayerTest, AttachedSubtitleIsALocalFileBeforeLastTxtAndNoStream) {
  const std::filesystem::path srt = vlc_test::WriteSrt(folder.path(), "napisy filmu.srt");
  const std::wstring wide = srt.wstring();
  ASSERT_TRUE(menu->OpenSubtitle(srt.string(), tl::SubtitleFileSource::kUser));
  // However many passes the library takes to list the file: a speed, which the frame passes of
  // a slow machine may not meet.
  PollUntilAttached();
  ASSERT_FALSE(menu->pendingSubtitle.has_value()) << "never attached";
  EXPECT_FALSE(ui->messageVisible()) << MessageText();
  EXPECT_EQ(state.external_subtitle_path, wide);
  EXPECT_EQ(reported, std::vector<std::wstring>{wide});
  const auto tracks = SubtitleTracks();
  const auto matching = std::count_if(tracks.begin(), tracks.end(), [&](const vlc_lib::TrackInfo& t) {
    return vlc_lib::SubtitleTrackMatchesFile(t.id, wide);
  });
  EXPECT_EQ(matching, 1) << "the library got the file once";
  for (const auto& track : tracks) {
    if (vlc_lib::SubtitleTrackMatchesFile(track.id, wide)) {
      EXPECT_TRUE(track.selected);
      EXPECT_EQ(state.subtitle_track_id, track.id);
    }
  }

  for (int preparation = 0; preparation < 2; ++preparation) {
    ui::fmx::PopupMenu txt = Prepared("MenuTXT");
    menu->Prepare(txt);  // the same copy once more
    const std::vector<std::string> top = Names(txt.items);
    EXPECT_EQ(std::count(top.begin(), top.end(), "__local_sub:0"), 1);
    EXPECT_EQ(std::count_if(top.begin(), top.end(), [](const std::string& n) { return n.starts_with("__local_sub:"); }),
              1);
    const auto local = std::find(top.begin(), top.end(), "__local_sub:0");
    ASSERT_NE(local, top.end());
    ASSERT_NE(local + 1, top.end());
    EXPECT_EQ(*(local + 1), "LastTXT");
    const Item& localItem = txt.items[static_cast<size_t>(local - top.begin())];
    EXPECT_EQ(localItem.text, L"napisy filmu.srt");
    EXPECT_TRUE(localItem.checked);
    EXPECT_TRUE(localItem.enabled);

    const Item* streams = model::FindItemByName(txt.items, "MTXTStream");
    ASSERT_NE(streams, nullptr);
    ASSERT_FALSE(streams->children.empty());
    EXPECT_EQ(streams->children.front().name, "__track:text:none");
    EXPECT_FALSE(streams->children.front().checked) << "a local file is the current subtitle";
    for (const Item& child : streams->children) {
      EXPECT_FALSE(vlc_lib::SubtitleTrackMatchesFile(child.name.substr(std::string("__track:text:").size()), wide))
          << child.name;
    }
    ASSERT_EQ(state.local_subtitles.size(), 1u);
  }

  ui::fmx::PopupMenu main = Prepared("PopupMenu");
  const Item* audio = model::FindItemByName(main.items, "MstrAudio");
  ASSERT_NE(audio, nullptr);
  ASSERT_EQ(audio->children.size(), 2u);
  EXPECT_EQ(std::count_if(audio->children.begin(), audio->children.end(), [](const Item& i) { return i.checked; }), 1);
  for (const Item& track : audio->children) {
    EXPECT_TRUE(track.name.starts_with("__track:audio:")) << track.name;
    EXPECT_TRUE(track.enabled);
    EXPECT_NE(track.image_identity, 0u) << "the settings form's flag of the track's language";
  }

  for (const char* ignored : {"__local_sub:5", "__local_sub:-1", "__local_sub:", "__local_sub:0x"}) {
    menu->Execute(ignored);
    EXPECT_FALSE(menu->pendingSubtitle.has_value()) << ignored << ": no such local file";
  }
  menu->Execute("__local_sub:0");
  EXPECT_TRUE(menu->pendingSubtitle.has_value());
}

TEST_F(SdlMediaMenuPlayerTest, SubtitleCommandsSwitchTheLibraryAndReportTheFile) {
  const std::filesystem::path srt = vlc_test::WriteSrt(folder.path(), "a.srt");
  ASSERT_TRUE(menu->OpenSubtitle(srt.string(), tl::SubtitleFileSource::kRestored));
  PollUntilAttached();
  ASSERT_FALSE(menu->pendingSubtitle.has_value());
  EXPECT_TRUE(reported.empty()) << "a restored download is not the user's choice";
  const auto anySelected = [&] {
    for (const auto& t : SubtitleTracks()) {
      if (t.selected) return true;
    }
    return false;
  };

  const auto noneSelected = [&] { return !anySelected(); };

  menu->Execute("__track:text:none");
  EXPECT_TRUE(Settled(noneSelected));
  EXPECT_TRUE(state.subtitles_disabled);
  EXPECT_EQ(state.external_subtitle_path, L"");
  EXPECT_EQ(reported, std::vector<std::wstring>{L""});

  menu->Execute("MTXTOn");
  EXPECT_TRUE(Settled(anySelected));
  EXPECT_FALSE(state.subtitles_disabled);
  ASSERT_EQ(reported.size(), 2u);
  EXPECT_EQ(reported[1], srt.wstring()) << "the first track is the attached file";

  menu->Execute("MTXTOn");
  EXPECT_TRUE(Settled(noneSelected));
  EXPECT_TRUE(state.subtitles_disabled);
  EXPECT_EQ(reported.back(), L"");
}

TEST_F(SdlMediaMenuPlayerTest, AudioTrackCommandSelectsTheOtherTrack) {
  std::vector<vlc_lib::TrackInfo> tracks;
  vlc_lib::GetAudioTracks(player, &tracks);
  ASSERT_EQ(tracks.size(), 2u);
  const auto other = std::find_if(tracks.begin(), tracks.end(), [](const auto& t) { return !t.selected; });
  ASSERT_NE(other, tracks.end());
  const std::string id = other->id;
  menu->Execute("__track:audio:" + id);
  EXPECT_TRUE(vlc_test::WaitUntil([&] {
    vlc_lib::GetAudioTracks(player, &tracks);
    return std::any_of(tracks.begin(), tracks.end(), [&](const auto& t) { return t.id == id && t.selected; });
  }, kHangBoundMs));
}

// The library would take such a file and stop at its long line, showing nothing of it. The file
// is looked at off the menu's thread; the queue ends once the look says so.
TEST_F(SdlMediaMenuPlayerTest, ASubtitleWithALineTooLongForTheLibraryIsRefusedAndSaid) {
  const std::string oneLine = "1\r\n00:00:01,000 --> 00:00:09,000\r\n" +
                              std::string(player::core::subtitle_services::kLibraryLineLimitBytes * 2, 'A');
  const std::filesystem::path srt = folder.Write("jedna linia.srt", oneLine);
  EXPECT_TRUE(menu->OpenSubtitle(srt.string(), tl::SubtitleFileSource::kUser));
  PollUntilAttached();
  EXPECT_FALSE(menu->pendingSubtitle.has_value());
  EXPECT_EQ(MessageText(), L"Nie udało się wczytać napisów");
  EXPECT_TRUE(reported.empty());
  for (const auto& track : SubtitleTracks()) {
    EXPECT_FALSE(vlc_lib::SubtitleTrackMatchesFile(track.id, srt.wstring())) << "nothing is handed to the library";
  }
}

TEST_F(SdlMediaMenuPlayerTest, SubtitleQueuedBeforePlaybackWaitsForIt) {
  vlc_lib::StopAsync(player);
  ASSERT_TRUE(vlc_test::WaitUntil([&] { return vlc_lib::GetState(player) == 4; }, kHangBoundMs));
  const std::filesystem::path srt = vlc_test::WriteSrt(folder.path(), "c.srt");
  ASSERT_TRUE(menu->OpenSubtitle(srt.string(), tl::SubtitleFileSource::kUser));
  for (int pass = 0; pass < 5; ++pass) menu->Poll();
  ASSERT_TRUE(menu->pendingSubtitle.has_value());
  EXPECT_FALSE(menu->pendingSubtitle->added) << "nothing is handed to a stopped player";
  ASSERT_TRUE(vlc_lib::Play(player));
  PollUntilAttached();
  EXPECT_FALSE(menu->pendingSubtitle.has_value());
  EXPECT_EQ(state.external_subtitle_path, srt.wstring());
}

// The library lists a file added selected a moment before its own selection of it comes; frame
// passes that look in that moment, as they do while the library's threads lag on a busy machine,
// leave the selection to it: selected again here, the file would be read again by a seek that
// drops a cue already begun with no end (TMPlayer).
TEST_F(SdlMediaMenuPlayerTest, AFileAddedSelectedIsNotSelectedAndReadAgain) {
  for (const char* name : {"d.srt", "e.srt", "f.srt"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path srt = vlc_test::WriteSrt(folder.path(), name);
    ASSERT_TRUE(menu->OpenSubtitle(srt.string(), tl::SubtitleFileSource::kUser));
    bool readAgain = false;
    const auto end = std::chrono::steady_clock::now() + test::kHangBound;
    while (menu->pendingSubtitle && std::chrono::steady_clock::now() < end) {
      menu->Poll();  // back to back: the passes outrun the library
      readAgain = readAgain || (menu->pendingSubtitle && menu->pendingSubtitle->selectedLater);
    }
    ASSERT_FALSE(menu->pendingSubtitle.has_value()) << "never attached";
    EXPECT_FALSE(readAgain) << "selected again after the library was given it selected";
    EXPECT_EQ(state.external_subtitle_path, srt.wstring());
  }
}

TEST_F(SdlMediaMenuPlayerTest, PendingSubtitleEndsWithItsPlayerOrItsDeadline) {
  const std::filesystem::path srt = vlc_test::WriteSrt(folder.path(), "b.srt");
  ASSERT_TRUE(menu->OpenSubtitle(srt.string(), tl::SubtitleFileSource::kUser));
  now += 10001;
  menu->Poll();
  EXPECT_FALSE(menu->pendingSubtitle.has_value());
  EXPECT_EQ(MessageText(), L"Nie udało się wybrać zewnętrznych napisów.");
  ui->closeMessage();

  ASSERT_TRUE(menu->OpenSubtitle("", tl::SubtitleFileSource::kUser));
  PollUntilAttached();
  EXPECT_FALSE(menu->pendingSubtitle.has_value());
  EXPECT_EQ(MessageText(), L"Nie udało się wczytać napisów") << "a file the library refuses";
  ui->closeMessage();

  ASSERT_TRUE(menu->OpenSubtitle(srt.string(), tl::SubtitleFileSource::kUser));
  state.player = nullptr;  // another media is being opened
  menu->Poll();
  EXPECT_FALSE(menu->pendingSubtitle.has_value());
  EXPECT_FALSE(ui->messageVisible()) << "dropped without a message";
  EXPECT_TRUE(state.external_subtitle_path.empty()) << "none attached";
}

}  // namespace
}  // namespace test
