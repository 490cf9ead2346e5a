// The real program, under a private X server with a window manager, given media that are no
// media: playlists in formats it does not read, and HLS streams on 127.0.0.1 whose segments
// are missing or whose playlists are refused, or a server that does not answer. Each is told in
// the status line with the open road's failure text, and the window does not sit at 00:00 as if
// it played.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/form_probe.h"
#include "tests/app/tolvane_program.h"
#include "tests/support/fake_server.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/wait.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::WaitUntil;

constexpr char kDamaged[] = "Plik jest uszkodzony albo nie zawiera nic, co program umie odtworzyć.";

class TolvaneUnplayable : public ::testing::Test {
 protected:
  // In Polish, the texts below.
  std::unique_ptr<test::TolvaneRun> Start(std::vector<std::string> arguments, const std::string& settings = {}) {
    home_.WritePolishSettings(settings);
    window_.clear();
    return test::StartWithMainWindow(home_, std::move(arguments), window_);
  }
  // The program lists `media` open, playing, past `ms`.
  bool PlaysPast(const fs::path& media, long long ms) const {
    const auto shown = test::MediaOf(window_);
    return shown && shown->path == media.string() && shown->playing && shown->timeMs >= ms;
  }
  // The bottom panel shows its pause button only while the media plays.
  bool Playing() const { return test::FindNode(window_, "btPause").has_value(); }
  // The failure is said, and the window does not go on as if the media played.
  void ToldAndStopped(const std::string& text) const {
    // The status line holds a text for 2.5 s, less than a busy machine may take between two
    // looks: the probe keeps what it showed.
    EXPECT_TRUE(WaitUntil([&] { return test::StatusShowed(window_, text); }))
        << "the status line says \"" << text << "\"";
    EXPECT_TRUE(test::HoldsUntil([&] { return !Playing(); }, std::chrono::steady_clock::now() + 2s))
        << "the pause button shows as if it played";
  }

  test::PrivateXvfb x_{1280, 800};
  test::WindowManager wm_;
  test::TolvaneHome home_;
  test::TempDir media_;
  std::string window_;
};

// Each names a film that plays, beside it: told as a list of a kind the program does not read,
// not as a file that cannot be read.
TEST_F(TolvaneUnplayable, PlaylistsInFormatsTheProgramDoesNotReadAreToldAsSuch) {
  const fs::path film = media_.path() / "film.mkv";
  fs::copy_file(test::MovingClip(), film);
  const std::string url = "file://" + film.string();
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"lista.asx", "<asx version=\"3.0\"><entry><ref href=\"film.mkv\"/></entry></asx>\n"},
      {"lista.m3u8", "#EXTM3U\n#EXTINF:30,Film\nfilm.mkv\n"},
      {"lista.xspf",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">"
       "<trackList><track><location>" + url + "</location></track></trackList></playlist>\n"},
      {"lista.wpl",
       "<?wpl version=\"1.0\"?>\n<smil><head><title>Lista</title></head><body><seq><media src=\"film.mkv\"/>"
       "</seq></body></smil>\n"},
      {"lista.smil", "<smil><body><seq><video src=\"film.mkv\"/></seq></body></smil>\n"},
      {"lista.b4s",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<WinampXML><playlist num_entries=\"1\" "
       "label=\"Lista\"><entry Playstring=\"" + url + "\"><Name>Film</Name></entry></playlist></WinampXML>\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path list = media_.Write(c.name, c.text);
    auto run = Start({"--media", list.string()});
    ASSERT_FALSE(window_.empty());
    ToldAndStopped("Program nie odtwarza list tego rodzaju.");
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0);
  }
}

// What the user can act on: a name that leads nowhere, a folder and a damaged file are each
// told as what they are, and no start-up hint to open a file is said over a media on its way.
TEST_F(TolvaneUnplayable, AFileThatDoesNotPlayIsToldWhyAndNoHintIsSaidOverIt) {
  const fs::path folder = media_.path() / "folder";
  fs::create_directories(folder);
  const struct {
    const char* what;
    fs::path media;
    const char* node;  // where it is told
    std::string text;
  } cases[] = {
      {"a name that leads nowhere", media_.path() / "nie-ma.mkv", "MessageText", "Nie ma takiego pliku."},
      {"a folder", folder, "MessageText", "To jest folder, a nie plik."},
      {"a file of no media", media_.Write("szum.mkv", std::string(4096, 'x')), nullptr, kDamaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = Start({"--media", c.media.string()});
    ASSERT_FALSE(window_.empty());
    if (c.node != nullptr) {
      EXPECT_TRUE(WaitUntil([&] {
        const auto shown = test::FindNode(window_, c.node);
        return shown && shown->shown && shown->text == c.text;
      })) << "the message says \"" << c.text << "\"";
    } else {
      ToldAndStopped(c.text);
    }
    for (const std::string& said : test::StatusTexts(window_)) {
      EXPECT_NE(said, "Otwórz plik z menu lub przeciągnij go do okna.") << "the hint said over a media on its way";
    }
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0);
  }
}

// A broken row of a list, whether its file failed once opened or could not be opened at all,
// is told and the list goes on with its next row; a damaged file or sound no decoder takes,
// reached by the chain as the folder's next file, hands on to the file after it.
TEST_F(TolvaneUnplayable, AMediaThatCannotPlayIsToldAndWhatFollowsItPlays) {
  const fs::path shortFilm = test::GeneratedMedia(
      "tolvane_short_2s.mkv", {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=2", "-f", "lavfi", "-i",
                               "sine=frequency=330:d=2", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"});
  const fs::path undecodable = test::GeneratedMedia(
      "tolvane_argo.asf", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050:duration=3", "-ac", "1", "-c:a",
                           "adpcm_argo", "-f", "argo_asf"});
  const auto damaged = [](const fs::path& path) { std::ofstream(path, std::ios::binary) << std::string(4096, 'x'); };
  const auto list = [](const fs::path& folder, const std::vector<std::string>& rows) {
    std::string text = "#EXTM3U\n";
    for (const std::string& row : rows) text += (folder / row).string() + "\n";
    std::ofstream(folder / "lista.m3u") << text;
    return folder / "lista.m3u";
  };
  const struct {
    const char* what;
    std::string told;  // the start of what is said
    bool message;      // said in the message box, else in the status line
    std::function<fs::path(const fs::path& folder)> make;  // what is opened; "c film.mkv" follows
  } cases[] = {
      {"a damaged list row", kDamaged, false,
       [&](const fs::path& folder) {
         damaged(folder / "a zepsuty 'film'.mkv");
         return list(folder, {"a zepsuty 'film'.mkv", "c film.mkv"});
       }},
      {"a zero-byte list row between good ones", "Nie można odczytać pliku.", true,
       [&](const fs::path& folder) {
         fs::copy_file(shortFilm, folder / "a krótki.mkv");
         std::ofstream(folder / "b pusty.mkv").close();
         return list(folder, {"a krótki.mkv", "b pusty.mkv", "c film.mkv"});
       }},
      {"damaged list rows before a good one", kDamaged, false,
       [&](const fs::path& folder) {
         for (const char* name : {"a1.mkv", "a2.mkv", "a3.mkv"}) damaged(folder / name);
         return list(folder, {"a1.mkv", "a2.mkv", "a3.mkv", "c film.mkv"});
       }},
      {"a damaged file reached as the folder's next file", kDamaged, false,
       [&](const fs::path& folder) {
         fs::copy_file(shortFilm, folder / "a krótki.mkv");
         damaged(folder / "b zepsuty 'film'.mkv");
         return folder / "a krótki.mkv";
       }},
      {"a zero-byte file reached as the folder's next file", "Nie można odczytać pliku.", true,
       [&](const fs::path& folder) {
         fs::copy_file(shortFilm, folder / "a krótki.mkv");
         std::ofstream(folder / "b pusty.mkv").close();
         return folder / "a krótki.mkv";
       }},
      {"sound no decoder takes reached as the folder's next file", "Nieobsługiwany kodek dźwięku", false,
       [&](const fs::path& folder) {
         fs::copy_file(shortFilm, folder / "a krótki.mkv");
         fs::copy_file(undecodable, folder / "b kodek.asf");
         return folder / "a krótki.mkv";
       }},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = media_.path() / ("zażółć gęślą " + std::to_string(++number));
    fs::create_directories(folder);
    const fs::path opened = c.make(folder);
    const fs::path follows = folder / "c film.mkv";
    fs::copy_file(test::MovingClip(), follows);
    auto run = Start({"--media", opened.string()}, "AutoStartNextFile=true\r\n");
    ASSERT_FALSE(window_.empty());
    EXPECT_TRUE(WaitUntil([&] {
      if (c.message) {
        const auto shown = test::FindNode(window_, "MessageText");
        return shown && shown->shown && shown->text == c.told;
      }
      for (const std::string& said : test::StatusTexts(window_)) {
        if (said.rfind(c.told, 0) == 0) return true;
      }
      return false;
    })) << "told; said: " << testing::PrintToString(test::StatusTexts(window_));
    EXPECT_TRUE(WaitUntil([&] { return PlaysPast(follows, 500); })) << "what follows it plays";
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0);
  }
}

// The folder's next file cannot be read at all and nothing comes after it: the film that
// played ends as it would with nothing after it, on its first picture, paused.
TEST_F(TolvaneUnplayable, AFilmWhoseNextFileCannotBeReadStopsOnItsFirstPicture) {
  const fs::path film = media_.path() / "a krótki.mkv";
  fs::copy_file(test::GeneratedMedia("tolvane_short_2s.mkv",
                                     {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=2", "-f", "lavfi", "-i",
                                      "sine=frequency=330:d=2", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt",
                                      "yuv420p"}),
                film);
  std::ofstream(media_.path() / "b pusty.mkv").close();
  auto run = Start({"--media", film.string()}, "AutoStartNextFile=true\r\n");
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(test::WaitForPlayedPast(window_, 0)) << "the film plays";
  EXPECT_TRUE(WaitUntil([&] {
    const auto shown = test::FindNode(window_, "MessageText");
    return shown && shown->shown && shown->text == "Nie można odczytać pliku.";
  })) << "the empty file is told";
  EXPECT_TRUE(WaitUntil([&] {
    const auto media = test::MediaOf(window_);
    return media && media->path == film.string() && !media->playing && media->timeMs == 0;
  })) << "the film stops on its first picture; shown: "
      << (test::MediaOf(window_) ? test::MediaOf(window_)->path + " at " + std::to_string(test::MediaOf(window_)->timeMs)
                                 : std::string("nothing"));
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

// A list of damaged rows repeated comes round to its first row, which is told once more and
// ends it: no row is opened for ever.
TEST_F(TolvaneUnplayable, AListOfDamagedRowsRepeatedEndsOnceItHasComeRound) {
  const fs::path first = media_.Write("a zepsuty.mkv", std::string(4096, 'x'));
  const fs::path second = media_.Write("c zepsuty.mkv", std::string(4096, 'x'));
  const fs::path list = media_.Write("zepsute.m3u", "#EXTM3U\n" + first.string() + "\n" + second.string() + "\n");
  auto run = Start({"--media", list.string()}, "repeat1=true\r\nrepeat2=true\r\n");
  ASSERT_FALSE(window_.empty());
  const auto toldTimes = [&] {
    const std::vector<std::string> said = test::StatusTexts(window_);
    return std::count(said.begin(), said.end(), kDamaged);
  };
  const auto closed = [&] {
    const auto media = test::MediaOf(window_);
    return media && media->path.empty();
  };
  EXPECT_TRUE(WaitUntil([&] { return toldTimes() >= 3 && closed(); }))
      << "said: " << testing::PrintToString(test::StatusTexts(window_));
  EXPECT_TRUE(test::HoldsUntil(closed, std::chrono::steady_clock::now() + 4s)) << "a row opened once more";
  EXPECT_EQ(toldTimes(), 3);
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

// A start-up list whose film then plays says no hint to open a file on its way there.
TEST_F(TolvaneUnplayable, AStartUpListWhoseFilmPlaysSaysNoHintToOpenAFile) {
  const fs::path film = media_.path() / "film.mkv";
  fs::copy_file(test::MovingClip(), film);
  const fs::path list = media_.Write("lista.m3u", "#EXTM3U\n" + film.string() + "\n");
  auto run = Start({"--media", list.string()});
  ASSERT_FALSE(window_.empty());
  EXPECT_TRUE(test::WaitForPlayedPast(window_, 1000)) << "the list's film plays";
  for (const std::string& said : test::StatusTexts(window_)) {
    EXPECT_NE(said, "Otwórz plik z menu lub przeciągnij go do okna.") << "the hint said over a media on its way";
  }
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

// A VC-2 clip in NUT shown whole is not told "cannot be decoded" after its end: the reopen that
// stops on its first picture cannot seek back in that reader, which is no fault of the film.
TEST_F(TolvaneUnplayable, AVc2ClipShownWholeIsNotToldUndecodableAfterItsEnd) {
  const fs::path clip = media_.path() / "vc2" / "vc2.nut";
  fs::create_directories(clip.parent_path());
  fs::copy_file(test::GeneratedMedia("tolvane_vc2_3s.nut", {"-f", "lavfi", "-i", "testsrc2=s=320x240:r=25:d=3", "-f",
                                                             "lavfi", "-i", "sine=d=3", "-c:v", "vc2", "-c:a",
                                                             "pcm_s16le"}),
                clip);
  auto run = Start({"--media", clip.string()});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(test::WaitForPlayedPast(window_, 2500)) << "the clip plays";
  // Its end reopens it on its first picture; that reader cannot seek back, so the reopen runs
  // on without pictures to its own end, about 3 s on, where the false word came.
  ASSERT_TRUE(WaitUntil([&] {
    const auto media = test::MediaOf(window_);
    return media && media->timeMs < 1000;
  })) << "the clip ends and is opened again";
  const auto until = std::chrono::steady_clock::now() + 8s;
  EXPECT_TRUE(test::HoldsUntil(
      [&] {
        for (const std::string& said : test::StatusTexts(window_)) {
          if (said.rfind("Nie można zdekodować obrazu", 0) == 0) return false;
        }
        return true;
      },
      until))
      << "said: " << testing::PrintToString(test::StatusTexts(window_));
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

// An address of which nothing comes within the bound of a media that shows nothing is told as
// one that cannot be opened: a master whose variants name their codecs gets its tracks from
// them, and with every playlist refused the library then waits for ever (a master without them
// ends at once); a server may take the request and never answer. A server that answers only
// after the telling is a slow one: its stream plays on, listed as playing.
TEST_F(TolvaneUnplayable, AnAddressOfWhichNothingComesIsToldAndOneThatAnswersLatePlaysOn) {
  const fs::path sound = test::GeneratedMedia(
      "tolvane_tone_8s.mp3", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:d=8", "-c:a", "libmp3lame"});
  const fs::path gate = media_.path() / "answer";
  test::FakeServer server("tests/app/failing_media_service.py", {"--file", sound.string(), "--gate", gate.string()});
  const struct {
    const char* what;
    std::string address;
    bool answers;  // the server answers once the test saw the telling
  } cases[] = {
      {"HLS segments that are missing", server.base_url() + "/hls/index.m3u8", false},
      {"an HLS master whose audio, subtitle and variant playlists are refused", server.base_url() + "/hls/master.m3u8",
       false},
      {"a sound whose server takes the request and never answers", server.base_url() + "/silent/ton.mp3", false},
      {"a sound whose server answers after the telling", server.base_url() + "/late/ton.mp3", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(gate);
    auto run = Start({"--media", c.address});
    ASSERT_FALSE(window_.empty());
    ToldAndStopped("Nie można otworzyć adresu URL.");
    if (c.answers) {
      std::ofstream(gate).close();
      std::optional<test::ProbedMedia> last;
      EXPECT_TRUE(WaitUntil([&] {
        last = test::MediaOf(window_);
        const bool closed = last && last->path.empty();
        return (last && last->path == c.address && last->playing && last->timeMs > 3000) || closed ||
               run->WaitExit(0ms).has_value();
      }) && last && last->path == c.address && last->playing)
          << "plays on; listed: " << (last ? last->path + " at " + std::to_string(last->timeMs) : "nothing");
    }
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0);
  }
}

// A list whose first row is an address whose server takes the request and never answers: told
// as an address that cannot be opened, the list goes on to its next row, as past a row refused
// at once.
TEST_F(TolvaneUnplayable, AListRowOfWhichNothingComesIsToldAndTheListGoesOn) {
  test::FakeServer server("tests/app/failing_media_service.py");
  const struct {
    const char* what;
    std::string address;
  } cases[] = {
      {"a server that never answers", server.base_url() + "/silent/film.mkv"},
      {"nothing listening", "http://127.0.0.1:9/film.mkv"},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = media_.path() / ("lista " + std::to_string(++number));
    fs::create_directories(folder);
    const fs::path film = folder / "film.mkv";
    fs::copy_file(test::MovingClip(), film);
    std::ofstream(folder / "list.m3u") << "#EXTM3U\n" << c.address << "\n" << film.string() << "\n";
    auto run = Start({"--media", (folder / "list.m3u").string()});
    ASSERT_FALSE(window_.empty());
    EXPECT_TRUE(WaitUntil([&] { return test::StatusShowed(window_, "Nie można otworzyć adresu URL."); }))
        << "told; said: " << testing::PrintToString(test::StatusTexts(window_));
    EXPECT_TRUE(WaitUntil([&] { return PlaysPast(film, 500); })) << "the next row plays";
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0);
  }
}

// A film served over HTTP plays to its end: the program does not ask for it again to show its
// first picture, nor tell it as an address that cannot be opened; the window rests on its end.
TEST_F(TolvaneUnplayable, AStreamThatPlayedToItsEndRestsThereUntold) {
  const fs::path film = test::GeneratedMedia(
      "tolvane_stream_3s.webm", {"-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=3", "-f", "lavfi", "-i",
                                 "sine=frequency=440:d=3", "-c:v", "libvpx", "-deadline", "realtime", "-c:a", "libopus"});
  test::FakeServer server("tests/app/failing_media_service.py", {"--file", film.string()});
  const std::string address = server.base_url() + "/unseekable/film.webm";
  auto run = Start({"--media", address});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(test::WaitForPlayedPast(window_, 500)) << "the stream plays";
  const auto rests = [&] {
    const auto media = test::MediaOf(window_);
    return media && media->path == address && !media->playing;
  };
  EXPECT_TRUE(WaitUntil(rests)) << "it ends";
  // A reopen of which nothing came was told ten seconds after it began.
  const auto untold = [&] { return rests() && !test::StatusShowed(window_, "Nie można otworzyć adresu URL."); };
  EXPECT_TRUE(test::HoldsUntil(untold, std::chrono::steady_clock::now() + 15s))
      << "said: " << testing::PrintToString(test::StatusTexts(window_));
  run->Terminate();
  EXPECT_EQ(run->WaitExit(), 0);
}

}  // namespace
