// The open road on real players of the playback library (dummy audio output, our plug-ins)
// with generated clips and a stream from a fake server on 127.0.0.1; the hosts around it
// are recorders.
#include "app/open_media.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/reaching_chain.h"
#include "core/player_state.h"
#include "core/playlist_controller.h"
#include "host/playback_services.h"
#include "host/playlist_shell.h"
#include "host/radio_row_opener.h"
#include "platform/posix_next_file_services.h"
#include "platform/utf8_codec.h"
#include "platform/strict_path.h"
#include "playback/metal_playback.h"
#include "playback/vlc_lib/vlc_lib.h"
#include "tests/app/current_media/what_follows.h"
#include "tests/app/open_road_fixture.h"
#include "tests/support/fake_server.h"
#include "tests/support/generated_media.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace open_road_test;
constexpr auto kResume = player_core::ResumeChoice::kResume;
constexpr auto kSkip = player_core::ResumeChoice::kSkip;
constexpr auto kRemember = player_core::History::kRemember;

TEST(OpenMedia, ALocalFileIsProbedCheckedForAPasswordAndOpened) {
  const fs::path clip = Clip("open_red.mp4", "red");
  Road road;
  road.Opener().RequestOpenMedia(clip.string(), kResume, kRemember, {});
  EXPECT_TRUE(road.opener->probing()) << "the probe runs on a worker thread";
  ASSERT_TRUE(Until([&] { return road.opener->player() != nullptr; }, 10000,
                    [&] { road.opener->TakeProbeResult(); }));
  EXPECT_EQ(road.calls, std::vector<std::string>{"password check"});
  EXPECT_TRUE(road.opener->media().local());
  EXPECT_EQ(road.opener->media().path(), clip.string());
  EXPECT_EQ(road.state.media_path, clip.wstring());
  EXPECT_EQ(road.state.player, road.opener->player()->player());
  EXPECT_FALSE(road.state.streaming_media);
  EXPECT_EQ(road.titles, std::vector<std::wstring>{L"open_red.mp4"});
  EXPECT_EQ(road.opener->media().run().openTimeMs, 1000u);
  EXPECT_EQ(road.hoverDrops, 1) << "the hover frames asked for before go stale";
}

// What the frame loop learned of one media never reaches the next: an open of another media
// and a release each start the run afresh, every field at its default. The timeline hover is
// dropped with the media, not kept from it.
TEST(OpenMedia, TheRunOfAMediaStartsAfreshAtEachOpenAndRelease) {
  using tl::app::MediaRun;
  using tl::app::MediaShowFacts;
  using tl::app::MediaShowVerdict;
  using tl::app::MediaShowWatch;
  using tl::app::PictureStart;
  using tl::app::SteadyAspect;
  const fs::path red = Clip("open_red.mp4", "red");
  const fs::path blue = Clip("open_blue.mp4", "blue");
  // A codec without a decoder: a fresh watch tells it at once, a watch that told it waits.
  MediaShowFacts undecodable;
  undecodable.local = true;
  undecodable.media.video_track = true;
  undecodable.media.no_decoder = true;
  uint64_t openTime = 0;  // what a fresh run holds: the open's time, 0 after a release
  const struct {
    const char* field;
    std::function<void(MediaRun&)> set;
    std::function<bool(const MediaRun&)> fresh;
  } fields[] = {
      {"openTimeMs", [](MediaRun& r) { r.openTimeMs = 77; }, [&](const MediaRun& r) { return r.openTimeMs == openTime; }},
      {"trackRefreshDeadlineMs", [](MediaRun& r) { r.trackRefreshDeadlineMs = 99999; },
       [](const MediaRun& r) { return r.trackRefreshDeadlineMs == 0; }},
      {"videoTrackSeen", [](MediaRun& r) { r.videoTrackSeen = true; }, [](const MediaRun& r) { return !r.videoTrackSeen; }},
      {"videoCodec", [](MediaRun& r) { r.videoCodec = 0x34363248; }, [](const MediaRun& r) { return r.videoCodec == 0; }},
      {"videoNoDecoder", [](MediaRun& r) { r.videoNoDecoder = true; }, [](const MediaRun& r) { return !r.videoNoDecoder; }},
      {"showWatch", [&](MediaRun& r) { r.showWatch.Next(undecodable); },
       [&](const MediaRun& r) {
         MediaShowWatch watch = r.showWatch;
         return watch.Next(undecodable) == MediaShowVerdict::kNoDecoder;
       }},
      {"pictureLook",
       [](MediaRun& r) {
         std::promise<PictureStart> look;
         r.pictureLook = look.get_future();
         look.set_value(PictureStart{PictureStart::Kind::kAt, 500});
       },
       [](const MediaRun& r) { return !r.pictureLook.valid(); }},
      {"sourceAspect",
       [](MediaRun& r) {
         r.sourceAspect.Next(1, 1.5f, 0);
         r.sourceAspect.Next(5, 1.5f, 1000);
       },
       [](const MediaRun& r) {
         SteadyAspect aspect = r.sourceAspect;
         return aspect.Next(0, 2.0f, 0) == 0;
       }},
  };
  Road road;
  ASSERT_EQ(road.Open(red.string()), true);
  for (const bool release : {false, true}) {
    SCOPED_TRACE(release ? "a release" : "an open of another media");
    for (const auto& f : fields) f.set(road.opener->media().run());
    for (const auto& f : fields) ASSERT_FALSE(f.fresh(road.opener->media().run())) << f.field << " was set";
    road.opener->media().End(tl::app::MediaEnding::kFailedInList, false, 5000);
    const int hoverDrops = road.hoverDrops;
    if (release) {
      road.opener->CloseFailedMedia();
      openTime = 0;
    } else {
      ASSERT_EQ(road.Open(blue.string()), true);
      openTime = 1000;
    }
    for (const auto& f : fields) EXPECT_TRUE(f.fresh(road.opener->media().run())) << f.field;
    EXPECT_EQ(road.opener->media().phase(), tl::app::MediaPhase::kOpening);
    EXPECT_EQ(road.opener->media().toldUntilMs(), 0u);
    EXPECT_GT(road.hoverDrops, hoverDrops);
  }
}

// A name that is no UTF-8 keeps its bytes on the whole road; only the title reads U+FFFD.
TEST(OpenMedia, AFileNameThatIsNoUtf8ReachesThePasswordCheckAndThePlayerAsItsBytes) {
  test::TempDir folder;
  const std::string path = (folder.path() / "film\xFF.mp4").string();
  fs::copy_file(Clip("open_red.mp4", "red"), path);
  Road road;
  ASSERT_EQ(road.Open(path), true);
  ASSERT_EQ(road.passwordChecked.size(), 1u);
  EXPECT_EQ(player::platform::StrictPathToUtf8(road.passwordChecked.front()), path)
      << "the password check reads the file itself";
  EXPECT_EQ(road.opener->media().path(), path);
  EXPECT_EQ(tl::platform::WideToName(road.state.media_path), path);
  ASSERT_FALSE(road.state.settings.recent_files.empty());
  EXPECT_EQ(tl::platform::WideToName(road.state.settings.recent_files.front()), path);
  EXPECT_EQ(road.titles, std::vector<std::wstring>{L"film\uFFFD.mp4"});
}

// What making the player needs of a local file is read on the probe's thread, never on the
// one that opens, and the player is made with what was found: a good clip whose look found its
// header unreadable is refused and told damaged, as a file nesting too deep is.
TEST(OpenMedia, WhatThePlayerNeedsOfTheFileIsReadOnTheProbesThreadAndDecidesTheOpen) {
  const fs::path clip = Clip("open_red.mp4", "red");
  const struct {
    const char* what;
    bool readable;
    bool opened;
  } cases[] = {
      {"a readable header", true, true},
      {"a header the library's reader cannot take", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Road road;
    std::vector<std::thread::id> lookers;
    road.files.lookIntoFile = [&, readable = c.readable](const std::string&) {
      lookers.push_back(std::this_thread::get_id());
      tl::app::ProbedFile probed;
      probed.header = vlc_lib::LocalMediaHeader{readable, 0};
      return probed;
    };
    EXPECT_EQ(road.Open(clip.string()), c.opened);
    ASSERT_EQ(lookers.size(), 1u) << "looked into once, by the probe";
    EXPECT_NE(lookers.front(), std::this_thread::get_id());
    EXPECT_EQ(road.opener->player() != nullptr, c.opened);
    if (!c.opened) {
      EXPECT_EQ(road.statuses,
                std::vector<std::wstring>{L"Plik jest uszkodzony albo nie zawiera nic, co program umie odtworzyć."});
    }
  }
}

TEST(OpenMedia, TwoOpenedFilesAreRecentNewestFirstAndTheReplacedOneEntersTheHistory) {
  const fs::path red = Clip("open_red.mp4", "red");
  const fs::path blue = Clip("open_blue.mp4", "blue");
  Road road;
  road.state.settings.recent_files = {L"/old/a.mkv", blue.wstring()};
  ASSERT_EQ(road.Open(red.string()), true);
  ASSERT_EQ(road.Open("file://" + blue.string()), true) << "a local file URL opens its path";
  EXPECT_EQ(road.state.settings.recent_files, (std::vector<std::wstring>{blue.wstring(), red.wstring(), L"/old/a.mkv"}));
  EXPECT_EQ(road.state.settings.playback_history, std::vector<std::wstring>{red.wstring()});
  EXPECT_EQ(road.calls, (std::vector<std::string>{"password check", "save", "password check", "save"}))
      << "what belongs to the old media is saved before it goes";

  for (int i = 0; i < 11; ++i) road.state.settings.recent_files.push_back(L"/m/" + std::to_wstring(i));
  ASSERT_EQ(road.Open(red.string()), true);
  EXPECT_EQ(road.state.settings.recent_files.size(), 10u);
  EXPECT_EQ(road.state.settings.recent_files[0], red.wstring());
  EXPECT_EQ(std::count(road.state.settings.recent_files.begin(), road.state.settings.recent_files.end(),
                       red.wstring()),
            1);
}

TEST(OpenMedia, AStreamIsReplacedByALocalFileAndTheOldPlayerIsReapedLater) {
  const fs::path clip = Clip("open_stream.mp4", "green");
  test::FakeServer server("tests/playback/stalling_media_service.py", {"--file", clip.string()});
  Road road;
  const std::string url = server.base_url() + "/whole";
  bool opened = false;
  EXPECT_TRUE(road.Opener().RequestOpenMedia(url, kResume, kRemember, [&](bool ok) { opened = ok; }));
  EXPECT_TRUE(opened) << "a network address opens at once";
  EXPECT_FALSE(road.opener->probing());
  EXPECT_FALSE(road.opener->media().local());
  EXPECT_TRUE(road.state.streaming_media);
  tl::platform::MetalPlayback* stream = road.opener->player();
  ASSERT_TRUE(Until([&] { return vlc_lib::GetState(stream->player()) == 2; }, 10000)) << "the stream plays";
  EXPECT_TRUE(road.state.settings.recent_files.empty()) << "streams are no recent files";

  ASSERT_EQ(road.Open(clip.string()), true);
  EXPECT_NE(road.opener->player(), stream);
  EXPECT_TRUE(road.opener->media().local());
  EXPECT_FALSE(road.state.streaming_media);
  EXPECT_EQ(road.players.size(), 1u) << "the stream player stops asynchronously";
  ASSERT_TRUE(Until([&] { return road.players.size() == 0; }, 10000, [&] { road.players.reap(); }))
      << "and is destroyed once the library reports it stopped";
  EXPECT_EQ(road.state.settings.playback_history, std::vector<std::wstring>{std::wstring(url.begin(), url.end())});
}

// The playlist host's services as the program has them, the end-of-media chain the root runs
// over them, and the root's open of what they ask for: how a media came is taken where its
// open is asked, on this road.
struct ListAndChain : player_core::PlaylistOpenServices, tl::RadioRowOpener, tl::PlaylistShell {
  explicit ListAndChain(Road& road) : road(road) {}
  bool OpenMedia(const std::wstring& location, bool skipResume, bool rememberHistory) override {
    return OpenMediaAsync(location, skipResume, rememberHistory, {});
  }
  bool OpenMediaAsync(const std::wstring& location, bool skipResume, bool rememberHistory,
                      std::function<void(bool)> completion) override {
    return OpenPlaylistMedia(location, skipResume ? kSkip : kResume,
                             rememberHistory ? kRemember : player_core::History::kForget, std::move(completion));
  }
  void RefreshPlayback() override {}
  void SyncPlaylist() override {}
  bool OpenRow(int) override { return false; }
  bool OpenPlaylistMedia(const std::wstring& path, player_core::ResumeChoice resume, player_core::History history,
                         std::function<void(bool)> completion) override {
    return road.Opener().RequestOpenMedia(tl::platform::WideToName(path), resume, history, std::move(completion));
  }
  void CountdownChanged(const player_core::AfterPlaybackCountdownUpdate&) override {}

  Road& road;
  player::platform::PosixNextFileServices nextFiles;
  tl::PlaybackServices services{road.state, nextFiles, *this, *this, *this, [] { return uint64_t{1000}; }};
  tl::app::ReachingChain chain{services, road.Opener()};
};

// Each way an open is asked for: the media it opens carries how it came, and a file refused
// before any player was made of it takes the row of the one table for that: what follows it
// once told (its failure is told at once), and it takes the place of the media before it only
// where something follows. A file the user named replaces nothing.
TEST(OpenMedia, HowAMediaCameIsTakenWhereItsOpenIsAskedAndDecidesWhatFollowsItsRefusal) {
  using tl::app::MediaArrival;
  const struct {
    const char* what;
    std::function<bool(ListAndChain&, const std::string& film)> ask;
    MediaArrival arrival;
    int32_t listRow;
    bool repeat;
    const char* follows;  // after its refusal; empty: it is told and replaces nothing
  } rows[] = {
      {"named by the user",
       [](ListAndChain& list, const std::string& film) {
         return list.road.Opener().RequestOpenMedia(film, kResume, kRemember, {});
       },
       MediaArrival::kUser, -1, false, ""},
      {"a row of the list",
       [](ListAndChain& list, const std::string&) {
         return player_core::PlaylistController::OpenFileRow(list.road.state, 1, true, list, {});
       },
       MediaArrival::kListRow, 1, false, "list row"},
      {"the file the chain found",
       [](ListAndChain& list, const std::string& film) { return list.chain.OpenMedia(tl::platform::NameToWide(film)); },
       MediaArrival::kChain, -1, false, "episode, folder file"},
      {"the playing row of the list repeated",
       [](ListAndChain& list, const std::string&) {
         list.road.state.playlist_playing_row = 1;
         return list.chain.RestartCurrentMedia();
       },
       MediaArrival::kListRow, 1, true, "list row"},
      {"a media the user named repeated",
       [](ListAndChain& list, const std::string&) { return list.chain.RestartCurrentMedia(); }, MediaArrival::kUser,
       -1, true, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    test::TempDir folder;
    const std::string film = (folder.path() / "film.mp4").string();
    fs::copy_file(Clip("open_red.mp4", "red"), film);
    Road road;
    ListAndChain list(road);
    road.state.file_playlist = {{L"", L"other", L"/m/other.mkv"}, {L"", L"film", tl::platform::NameToWide(film)}};
    const auto asked = [&] {
      EXPECT_TRUE(row.ask(list, film));
      return Until([&] { return !road.opener->opening(); }, 10000, [&] { road.opener->TakeProbeResult(); });
    };
    ASSERT_EQ(road.Open(film, kResume, tl::app::MediaAsk()), true) << "the media before";

    ASSERT_TRUE(asked());
    ASSERT_NE(road.opener->player(), nullptr) << "opened";
    EXPECT_EQ(road.opener->media().ask().arrival, row.arrival);
    EXPECT_EQ(road.opener->media().ask().listRow, row.listRow);
    EXPECT_EQ(road.opener->media().ask().repeat, row.repeat);

    fs::remove(film);
    ASSERT_TRUE(asked());
    const tl::app::CurrentMedia& media = road.opener->media();
    const bool follows = *row.follows != '\0';
    EXPECT_EQ(media.refused(), follows);
    EXPECT_EQ(road.opener->player() == nullptr, follows);
    EXPECT_EQ(media.path(), film);
    if (!follows) {
      EXPECT_TRUE(road.phaseMoves.empty());
      continue;
    }
    EXPECT_EQ(media.ask().arrival, row.arrival);
    EXPECT_EQ(media.ask().listRow, row.listRow);
    EXPECT_EQ(test::WhatFollows(media.StepsAfterEnd()), row.follows);
    EXPECT_TRUE(media.failureBeingTold());
    EXPECT_EQ(media.toldUntilMs(), road.nowMs()) << "told at once";
    EXPECT_EQ(road.phaseMoves.size(), 1u) << "the player state follows its failed phase";
    EXPECT_EQ(road.state.media_path, tl::platform::NameToWide(film));
    road.opener->CloseFailedMedia();
    EXPECT_FALSE(road.opener->media().open());
    EXPECT_TRUE(road.state.media_path.empty());
  }
}

TEST(OpenMedia, ASecondRequestWhileTheFirstProbesEndsTheFirstWithFalse) {
  const fs::path red = Clip("open_red.mp4", "red");
  Road road;
  road.files.playbackLocation = [](const std::string& path) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return path;
  };
  std::vector<std::string> outcomes;
  road.Opener().RequestOpenMedia("/nowhere/first.mkv", kResume, kRemember,
                                 [&](bool ok) { outcomes.push_back(ok ? "first opened" : "first failed"); });
  road.opener->RequestOpenMedia(red.string(), kResume, kRemember,
                                [&](bool ok) { outcomes.push_back(ok ? "second opened" : "second failed"); });
  EXPECT_EQ(outcomes, std::vector<std::string>{"first failed"});
  ASSERT_TRUE(Until([&] { return outcomes.size() == 2; }, 10000, [&] { road.opener->TakeProbeResult(); }));
  EXPECT_EQ(outcomes[1], "second opened");
  EXPECT_EQ(road.opener->media().path(), red.string());
}

TEST(OpenMedia, RefusalsAndFailuresReportAsSpecified) {
  {  // An empty path: refused at once without a word.
    Road road;
    bool called = false, result = true;
    EXPECT_FALSE(road.Opener().RequestOpenMedia("", kResume, kRemember, [&](bool ok) { called = true; result = ok; }));
    EXPECT_TRUE(called);
    EXPECT_FALSE(result);
    EXPECT_TRUE(road.messages.empty());
  }
  {  // A file that is there and cannot be read.
    Road road;
    road.files.playbackLocation = [](const std::string&) { return std::string(); };
    road.files.examine = [](const std::string&) { return tl::app::UnplayableFile::kCannotRead; };
    EXPECT_EQ(road.Open("/m/broken.mkv"), false);
    EXPECT_EQ(road.messages, std::vector<std::wstring>{L"Nie można odczytać pliku."});
    EXPECT_TRUE(road.refused) << "the file itself cannot be opened";
  }
  {  // The password check cannot read the file (it says so), or the user cancels its question.
    const fs::path clip = Clip("open_red.mp4", "red");
    for (const auto status : {PasswordPrepareStatus::Failed, PasswordPrepareStatus::Cancelled}) {
      Road road;
      road.passwordStatus = status;
      EXPECT_EQ(road.Open(clip.string()), false);
      EXPECT_EQ(road.refused, status == PasswordPrepareStatus::Failed);
      EXPECT_EQ(road.opener->player(), nullptr);
    }
  }
  {  // A name that leads nowhere, and a folder (which has a location), each said as what it is.
    const fs::path folder = test::GeneratedMedia("tolvane_folder_probe.mkv", {"-f", "lavfi", "-i",
                                                 "color=c=red:s=160x120:r=25:d=1", "-c:v", "libx264"}).parent_path();
    const struct {
      std::string path;
      std::wstring text;
    } cases[] = {
        {(folder / "nie-ma-takiego.mkv").string(), L"Nie ma takiego pliku."},
        {folder.string(), L"To jest folder, a nie plik."},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.path);
      Road road;
      EXPECT_EQ(road.Open(c.path), false);
      EXPECT_EQ(road.messages, std::vector<std::wstring>{c.text});
      EXPECT_TRUE(road.passwordChecked.empty()) << "no password check of what is no file";
      EXPECT_TRUE(road.refused);
    }
  }
  {  // A refused file whose folder question is cancelled: nothing shown.
    Road road;
    road.files.needsPermission = [](const std::string&) { return true; };
    std::vector<std::wstring> questions;
    road.files.selectMediaFolder = [&](const std::string&, const std::wstring& question) {
      questions.push_back(question);
      return tl::platform::AccessToken();
    };
    EXPECT_EQ(road.Open("/m/locked/film.mkv"), false);
    EXPECT_TRUE(road.messages.empty());
    EXPECT_FALSE(road.refused) << "the user said no: nothing is wrong with the file";
    EXPECT_EQ(questions, std::vector<std::wstring>{L"Wybierz folder playlisty \u201Cfilm.mkv\u201D."});
  }
  {  // A folder chosen: probed once more; still refused fails without asking again.
    Road road;
    road.files.needsPermission = [](const std::string&) { return true; };
    int asked = 0;
    road.files.selectMediaFolder = [&](const std::string&, const std::wstring&) {
      ++asked;
      return tl::platform::AccessToken(std::make_shared<int>(1));
    };
    EXPECT_EQ(road.Open("/m/locked/film.mkv"), false);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(road.messages.empty());
  }
  {  // The chosen audio output is missing: the old media stays.
    Road road;
    road.audioOutput = false;
    EXPECT_EQ(road.Open("http://127.0.0.1:9/none"), false);
    EXPECT_EQ(road.messages, std::vector<std::wstring>{L"Nie można wybrać tego urządzenia audio. Otwórz ponownie "
                                                       L"Wyjście audio i wybierz dostępne urządzenie."});
    EXPECT_FALSE(road.refused) << "no file would open: the output is missing";
    EXPECT_EQ(road.opener->player(), nullptr);
  }
  {  // A file whose protection fails once it is closed.
    Road road;
    road.protectionPending = true;
    road.protectionWorks = false;
    EXPECT_EQ(road.Open("/m/film.mkv"), false);
    EXPECT_EQ(road.calls, std::vector<std::string>{"protect"});
    EXPECT_FALSE(road.opener->probing());
  }
}

TEST(OpenMedia, AFileOnANetworkVolumeOpensByItsUrlWithoutThePasswordCheckAsNetworkMedia) {
  const fs::path clip = Clip("open_red.mp4", "red");
  Road road;
  road.files.playbackLocation = [](const std::string& path) { return "file://" + path; };
  ASSERT_EQ(road.Open(clip.string()), true);
  EXPECT_TRUE(road.calls.empty()) << "no password check";
  EXPECT_TRUE(road.state.streaming_media);
  EXPECT_FALSE(road.opener->media().local());
  EXPECT_EQ(road.state.settings.recent_files, std::vector<std::wstring>{clip.wstring()}) << "its path is recent";
}

TEST(OpenMedia, ResumeWaitsOnlyForAPositiveRememberedPositionWhenAllowed) {
  const fs::path clip = Clip("open_red.mp4", "red");
  struct Case {
    bool autoResume;
    player_core::ResumeChoice resume;
    std::optional<int64_t> position;
    bool pending;
  };
  const Case cases[] = {
      {true, kResume, 5000, true}, {true, kSkip, 5000, false},         {false, kResume, 5000, false},
      {true, kResume, 0, false},   {true, kResume, std::nullopt, false},
  };
  for (const Case& c : cases) {
    Road road;
    road.state.settings.auto_resume = c.autoResume;
    road.resume = c.position;
    ASSERT_EQ(road.Open(clip.string(), c.resume), true);
    EXPECT_EQ(road.state.resume_pending, c.pending) << c.autoResume << (c.resume == kSkip);
    if (c.pending) {
      EXPECT_EQ(road.state.resume_ms, *c.position);
    }
  }
}

// The look beside the media is started by the probe, on a thread of its own, with the UI
// language's code page, once an open; what it found fills the local list.
TEST(OpenMedia, TheLookBesideTheMediaIsMadeOnceOffThisThreadAndFillsTheLocalListWithoutRepeats) {
  const fs::path clip = Clip("open_red.mp4", "red");
  Road road;
  std::vector<std::thread::id> lookers;
  std::mutex lookersMutex;
  road.files.lookBeside = [&](const std::wstring& media, const std::string& codePageFallback) {
    EXPECT_EQ(codePageFallback, "CP1250");
    {
      std::lock_guard lock(lookersMutex);
      lookers.push_back(std::this_thread::get_id());
    }
    const std::wstring folder = fs::path(media).parent_path().wstring();
    tl::app::SubtitlesBesideMedia beside;
    beside.found = {{folder + L"/a.srt", L"a.srt"}, {folder + L"/b.ass", L"b.ass"}};
    return beside;
  };
  ASSERT_EQ(road.Open(clip.string()), true);
  const std::wstring folder = clip.parent_path().wstring();
  road.state.local_subtitles = {{folder + L"/b.ass", L"b.ass"}};
  ASSERT_TRUE(Until([&] { return road.state.local_subtitles.size() == 2; }, 5000,
                    [&] { road.opener->TakeScanResult(); }));
  EXPECT_EQ(road.state.local_subtitles[1].path, folder + L"/a.srt");
  std::lock_guard lock(lookersMutex);
  ASSERT_EQ(lookers.size(), 1u) << "looked beside once an open";
  EXPECT_NE(lookers.front(), std::this_thread::get_id());
}

// At the start the early open looks beside its film: the probe of that same film takes its
// look and makes none of its own.
TEST(OpenMedia, TheProbeTakesTheLookAlreadyUnderWayForTheSameFile) {
  const fs::path clip = Clip("open_red.mp4", "red");
  Road road;
  int looks = 0;
  road.files.lookBeside = [&](const std::wstring&, const std::string&) {
    ++looks;
    return tl::app::SubtitlesBesideMedia{};
  };
  std::promise<tl::app::SubtitlesBesideMedia> early;
  std::vector<std::string> asked;
  road.files.lookUnderWay = [&, look = early.get_future().share()](const std::string& path, const std::string& page) {
    asked.push_back(path + " " + page);
    return tl::app::LookBeside{look, std::chrono::steady_clock::now()};
  };
  ASSERT_EQ(road.Open(clip.string()), true) << "the film opens while the look is still under way";
  EXPECT_EQ(asked, std::vector<std::string>{clip.string() + " CP1250"});
  tl::app::SubtitlesBesideMedia beside;
  beside.found = {{L"/m/a.srt", L"a.srt"}};
  early.set_value(beside);
  ASSERT_TRUE(Until([&] { return road.state.local_subtitles.size() == 1; }, 5000,
                    [&] { road.opener->TakeScanResult(); }));
  EXPECT_EQ(looks, 0);
}

// The probe waits for a look it took over until the look is due as it was started there, not
// for a wait of its own after it: started early, the film waits for it once in all. Here it is
// due long after the probe's own wait would have ended, and comes after that wait: the film
// opens with its subtitle.
TEST(OpenMedia, TheProbeWaitsForALookTakenOverUntilItIsDueAsStarted) {
  const fs::path clip = Clip("open_red.mp4", "red");
  Road road;
  std::promise<tl::app::SubtitlesBesideMedia> early;
  const auto due = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  road.files.lookUnderWay = [&, look = early.get_future().share()](const std::string&, const std::string&) {
    return tl::app::LookBeside{look, due};
  };
  std::thread looking([&] {
    std::this_thread::sleep_for(player::core::subtitle_services::kLookBesideWait + std::chrono::seconds(1));
    tl::app::SubtitlesBesideMedia beside;
    beside.found = {{L"/m/film.srt", L"film.srt"}};
    beside.looks = {{L"/m/film.srt", "CP1250", true}};
    beside.shown = L"/m/film.srt";
    early.set_value(beside);
  });
  const std::optional<bool> opened = road.Open(clip.string());
  looking.join();
  ASSERT_EQ(opened, true);
  EXPECT_EQ(road.subtitleAtOpen, L"/m/film.srt");
}

TEST(OpenMedia, TheShutdownDropsAWaitingCompletionAndClosesTheMedia) {
  const fs::path clip = Clip("open_red.mp4", "red");
  Road road;
  ASSERT_EQ(road.Open(clip.string()), true);
  bool called = false;
  road.files.playbackLocation = [](const std::string& path) { return path; };
  road.opener->RequestOpenMedia("/m/other.mkv", kResume, kRemember, [&](bool) { called = true; });
  road.opener->CloseAtShutdown();
  EXPECT_FALSE(called);
  EXPECT_EQ(road.opener->player(), nullptr);
  EXPECT_EQ(road.state.player, nullptr);
  EXPECT_EQ(road.calls.back(), "protect");
}

// The file access runs later, partly on worker threads: an empty function is refused when
// the opener is made, never found empty in the middle of an open.
TEST(OpenMedia, AnEmptyFileAccessFunctionIsRefusedWhenTheOpenerIsMade) {
  using Files = tl::app::OpenFileAccess;
  const std::pair<const char*, std::function<void(Files&)>> cases[] = {
      {"needsPermission", [](Files& files) { files.needsPermission = nullptr; }},
      {"playbackLocation", [](Files& files) { files.playbackLocation = nullptr; }},
      {"restoreSelectedPath", [](Files& files) { files.restoreSelectedPath = nullptr; }},
      {"selectMediaFolder", [](Files& files) { files.selectMediaFolder = nullptr; }},
      {"restoreDownloadedSubtitle", [](Files& files) { files.restoreDownloadedSubtitle = nullptr; }},
      {"lookBeside", [](Files& files) { files.lookBeside = nullptr; }},
      {"lookUnderWay", [](Files& files) { files.lookUnderWay = nullptr; }},
      {"lookIntoFile", [](Files& files) { files.lookIntoFile = nullptr; }},
  };
  for (const auto& [name, empty] : cases) {
    Road road;
    empty(road.files);
    EXPECT_THROW(road.Opener(), std::invalid_argument) << name;
  }
  Road road;
  EXPECT_NO_THROW(road.Opener()) << "every function filled";
}

}  // namespace
