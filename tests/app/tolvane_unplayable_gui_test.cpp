// The real program, under a private X server with a window manager, given media that are no
// media: playlists in formats it does not read, and HLS streams on 127.0.0.1 whose segments
// are missing or whose playlists are refused. Each is told in the status line with the open road's failure text, and the
// window does not sit at 00:00 as if it played.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/form_probe.h"
#include "tests/app/tolvane_program.h"
#include "tests/support/fake_server.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/wait.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::WaitUntil;

class TolvaneUnplayable : public ::testing::Test {
 protected:
  // In Polish, the texts below.
  std::unique_ptr<test::TolvaneRun> Start(std::vector<std::string> arguments) {
    home_.WritePolishSettings();
    window_.clear();
    return test::StartWithMainWindow(home_, std::move(arguments), window_);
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

// Each names a film that plays, beside it.
TEST_F(TolvaneUnplayable, PlaylistsInFormatsTheProgramDoesNotReadAreToldUnreadable) {
  const fs::path film = media_.path() / "film.mkv";
  fs::copy_file(test::MovingClip(), film);
  const std::string url = "file://" + film.string();
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"lista.asx", "<asx version=\"3.0\"><entry><ref href=\"film.mkv\"/></entry></asx>\n"},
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
    ToldAndStopped("Nie można odczytać pliku.");
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0);
  }
}

// A master whose variants name their codecs gets its tracks from them: with every playlist
// refused the library then waits for ever, where a master without them ends at once. The
// program tells it once the bound of a media that shows nothing has run.
TEST_F(TolvaneUnplayable, AnHlsStreamWhosePartsCannotBeReachedIsToldUnreachable) {
  test::FakeServer server("tests/app/failing_media_service.py");
  const struct {
    const char* what;
    std::string address;
  } cases[] = {
      {"segments that are missing", server.base_url() + "/hls/index.m3u8"},
      {"a master whose audio, subtitle and variant playlists are refused", server.base_url() + "/hls/master.m3u8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = Start({"--media", c.address});
    ASSERT_FALSE(window_.empty());
    ToldAndStopped("Nie można otworzyć adresu URL.");
    EXPECT_TRUE(WaitUntil([&] {
      const auto media = test::MediaOf(window_);
      return media && media->path.empty();
    })) << "the address is closed once said";
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0);
  }
}

}  // namespace
