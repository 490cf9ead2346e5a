// What the real program finds stored from earlier runs, under a private X server with a window
// manager: a working playlist, settings file or resume file it cannot read stays on disk, byte
// for byte, across restarts; rows of the working playlist whose files are missing stay;
// names with line breaks or bytes that are no UTF-8 keep their rows in the playlist, their
// places in the recent files and the reopening at start; an unusable settings folder is said,
// and nothing is written; a remembered start-up media that is no media file is not opened; a
// start-up list keeps its names and does not pile up.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/form_probe.h"
#include "tests/app/tolvane_program.h"
#include "tests/support/private_xvfb.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::WaitUntil;
using test::Bluish;


constexpr char kEmptyList[] = "[playlist]\r\nNumberOfEntries=0\r\nVersion=2\r\n";

// Every file below `folder` with its bytes (a folder as "<folder>", a link as "-> target").
std::map<std::string, std::string> Tree(const fs::path& folder) {
  std::map<std::string, std::string> tree;
  if (!fs::exists(folder)) return tree;
  if (!fs::is_directory(folder)) return {{".", test::ReadAll(folder)}};
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    if (entry.is_symlink())
      tree[name] = "-> " + fs::read_symlink(entry.path()).string();
    else if (entry.is_directory())
      tree[name] = "<folder>";
    else
      tree[name] = test::ReadAll(entry.path());
  }
  return tree;
}

// The files of the settings folder that hold the file `name` set aside ("PlayList.pls" as
// "PlayList.<time>.pls"); a save's temporary is none of them.
std::vector<fs::path> KeptAside(const fs::path& settings, const std::string& name) {
  const std::string stem = name.substr(0, name.rfind('.') + 1);
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(settings)) {
    const std::string found = entry.path().filename().string();
    if (found.rfind(stem, 0) == 0 && found != name && found.find(".partial-") == std::string::npos)
      kept.push_back(entry.path());
  }
  return kept;
}

// The files beside the working playlist that hold a playlist set aside.
std::vector<fs::path> KeptLists(const fs::path& settings) { return KeptAside(settings, "PlayList.pls"); }

// One past the 64 MiB the program reads of a settings file, the rest sparse: a file it cannot
// read even as root, whom no mode keeps from reading.
void GrowPastTheReadCap(const fs::path& file) { fs::resize_file(file, (64u << 20) + 1); }

class TolvaneStoredFiles : public ::testing::Test {
 protected:
  TolvaneStoredFiles() { fs::create_directories(home_.settings_folder()); }

  void WriteSettings(const std::string& more = {}) const {
    std::ofstream(home_.settings_folder() / "SettingsX.ini") << "[General]\r\nSelLang=Polski\r\n" << more;
  }
  std::string Settings() const { return test::ReadAll(home_.settings_folder() / "SettingsX.ini"); }
  fs::path WorkingList() const { return home_.settings_folder() / "PlayList.pls"; }
  std::unique_ptr<test::TolvaneRun> Start(std::vector<std::string> arguments) {
    window_.clear();
    return test::StartWithMainWindow(home_, std::move(arguments), window_);
  }
  bool PictureIsBlue() const {
    return WaitUntil([&] {
      const auto g = test::GeometryOf(window_);
      return Bluish(test::Shoot({g.x + g.width / 2, g.y + g.height / 2, 1, 1}).at(0, 0));
    });
  }
  // Ends the program, which must have lived until then, and waits for its exit.
  void End(std::unique_ptr<test::TolvaneRun>& run, const std::string& what) const {
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0) << what;
  }

  test::PrivateXvfb x_{1280, 800};
  test::WindowManager wm_;
  test::TolvaneHome home_;
  test::TempDir media_;
  test::ZenityOnPath dialogs_;  // the file dialogs
  std::string window_;
};

// A list given with "--media" (as a launcher gives it at every start) fills the playlist with
// its rows, names that are no UTF-8 included, and given again adds nothing.
TEST_F(TolvaneStoredFiles, AStartupListKeepsNamesThatAreNoUtf8AndDoesNotPileUp) {
  WriteSettings();
  const fs::path blue = media_.path() / "niebieski.mkv";
  const fs::path byte = media_.path() / "bajt\xff.mkv";
  fs::copy_file(test::BlueClip(), blue);
  fs::copy_file(test::BlueClip(), byte);
  const fs::path list = media_.Write("lista.m3u", "niebieski.mkv\nbajt\xff.mkv\n");
  const std::string byteUrl = "file://" + media_.path().string() + "/bajt%FF.mkv";

  for (const char* start : {"the first start", "the same list again"}) {
    auto run = Start({"--media", list.string()});
    ASSERT_FALSE(window_.empty()) << start;
    ASSERT_TRUE(PictureIsBlue()) << start << ": the list's first row plays";
    End(run, start);
    const std::string playlist = test::ReadAll(WorkingList());
    EXPECT_NE(playlist.find("File1=" + blue.string() + "\r\n"), std::string::npos) << start << "\n" << playlist;
    EXPECT_NE(playlist.find("File2=" + byteUrl + "\r\n"), std::string::npos) << start << "\n" << playlist;
    EXPECT_NE(playlist.find("NumberOfEntries=2\r\n"), std::string::npos) << start << "\n" << playlist;
  }
}

// A working playlist the program cannot read is moved aside under a name of its own, the user
// is told, the program starts with an empty list, and no later start or save touches it.
TEST_F(TolvaneStoredFiles, AWorkingPlaylistThatDidNotLoadStaysOnDiskByteForByte) {
  WriteSettings();
  const std::string clip = test::BlueClip().string();
  const std::string list = "[playlist]\r\nFile1=" + clip + "\r\nTitle1=Film\r\nNumberOfEntries=1\r\nVersion=2\r\n";
  std::string utf16 = "\xFF\xFE";
  for (const char c : list) utf16 += std::string{c, '\0'};
  std::string garbage;
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 37 + 11) & 0xFF);
  // A list of real rows past the 16 MiB the program reads.
  std::string oversized = "[playlist]\r\n";
  for (int n = 1; oversized.size() <= (16u << 20); ++n)
    oversized += "File" + std::to_string(n % 9999 + 1) + "=" + clip + "\r\nTitle" + std::to_string(n % 9999 + 1) +
                 "=" + std::string(900, 'x') + "\r\n";
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"UTF-16", utf16},
      {"M3U content", "#EXTM3U\r\n#EXTINF:1,Film\r\n" + clip + "\r\n"},
      {"garbage", garbage},
      {"over the size limit", oversized},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const fs::path& kept : KeptLists(home_.settings_folder())) fs::remove(kept);
    std::ofstream(WorkingList(), std::ios::binary) << c.bytes;

    auto run = Start({});
    ASSERT_FALSE(window_.empty());
    EXPECT_TRUE(WaitUntil([&] { return test::NodeShown(window_, "MessageText"); })) << "the user is told";
    End(run, "the program lives with an empty list");
    std::vector<fs::path> kept = KeptLists(home_.settings_folder());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(test::ReadAll(kept.front()) == c.bytes) << "kept byte for byte as " << kept.front();
    EXPECT_EQ(test::ReadAll(WorkingList()), kEmptyList);

    // The next start reads the empty list and leaves the kept one alone.
    run = Start({});
    ASSERT_FALSE(window_.empty());
    End(run, "a restart");
    kept = KeptLists(home_.settings_folder());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(test::ReadAll(kept.front()) == c.bytes) << "still byte for byte after a restart";
  }
}

// The working playlist is the user's own list: rows whose files are not there at start (a
// drive not mounted yet) stay in it, whether some of the rows or all of them.
TEST_F(TolvaneStoredFiles, WorkingPlaylistRowsWhoseFilesAreMissingStay) {
  WriteSettings();
  const fs::path film = media_.path() / "film.mkv";
  fs::copy_file(test::BlueClip(), film);
  const fs::path drive = media_.path() / "usb" / "filmy";  // never made
  const auto list = [](const std::vector<fs::path>& files) {
    std::string text = "[playlist]\r\n";
    for (size_t n = 1; n <= files.size(); ++n) {
      const std::string k = std::to_string(n);
      text += "File" + k + "=" + files[n - 1].string() + "\r\nTitle" + k + "=" + files[n - 1].filename().string() +
              "\r\nLength" + k + "=-1\r\n";
    }
    return text + "NumberOfEntries=" + std::to_string(files.size()) + "\r\nVersion=2\r\n";
  };
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"some rows missing", list({drive / "a.mkv", film, drive / "b.mkv", drive / "c.mkv", drive / "d.mkv"})},
      {"every row missing", list({drive / "a.mkv", drive / "b.mkv"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(WorkingList(), std::ios::binary) << c.bytes;
    auto run = Start({});
    ASSERT_FALSE(window_.empty());
    End(run, "the program lives");
    EXPECT_EQ(test::ReadAll(WorkingList()), c.bytes) << "every row saved again";
    EXPECT_TRUE(KeptLists(home_.settings_folder()).empty());
  }
}

// A settings file the program cannot read is moved aside byte for byte, the user is told, and
// the program runs on a first start's settings in a file of its own. Temporaries that saves
// cut short long ago left are removed at start; a fresh one (another player's save under way)
// stays.
TEST_F(TolvaneStoredFiles, ASettingsFileThatCannotBeReadIsKeptByteForByte) {
  const fs::path settings = home_.settings_folder() / "SettingsX.ini";
  std::ofstream(settings, std::ios::binary) << "[General]\r\nSelLang=Polski\r\nVolume=40\r\n[Subtitle]\r\n"
                                               "CSubNapisy24Upl=false\r\n[LastOpenList]\r\n1="
                                            << test::BlueClip().string() << "\r\n";
  GrowPastTheReadCap(settings);
  const std::string user = test::ReadAll(settings);
  const fs::path stale = home_.settings_folder() / "SettingsX.ini.partial-Ab3xYz";
  const fs::path fresh = home_.settings_folder() / "PlayList.pls.partial-Qw9Er7";
  std::ofstream(stale) << "[Subtitle]\r\nESubOSPass=tajne\r\n";
  std::ofstream(fresh) << "[playlist]\r\n";
  fs::last_write_time(stale, fs::file_time_type::clock::now() - 2h);

  auto run = Start({});
  ASSERT_FALSE(window_.empty());
  EXPECT_TRUE(WaitUntil([&] { return test::NodeShown(window_, "MessageText"); })) << "the user is told";
  End(run, "the program lives on defaults");

  const std::vector<fs::path> kept = KeptAside(home_.settings_folder(), "SettingsX.ini");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_TRUE(test::ReadAll(kept.front()) == user) << "kept byte for byte as " << kept.front();
  EXPECT_LT(fs::file_size(settings), 1u << 16) << "a file of its own";
  EXPECT_FALSE(fs::exists(stale)) << "a stale temporary";
  EXPECT_TRUE(fs::exists(fresh)) << "a fresh temporary";
}

// A resume file the program cannot read is moved aside byte for byte and the user is told; the
// film played is remembered in a new one.
TEST_F(TolvaneStoredFiles, AResumeFileThatCannotBeReadIsKeptByteForByte) {
  WriteSettings("AutoResume=true\r\n");
  const fs::path resume = home_.settings_folder() / "Autoresume.ini";
  std::ofstream(resume, std::ios::binary) << "/filmy/stary.mkv=5000\r\n";
  GrowPastTheReadCap(resume);
  const std::string user = test::ReadAll(resume);
  const fs::path film = media_.path() / "film.mkv";
  fs::copy_file(test::BlueClip(), film);

  auto run = Start({"--media", film.string()});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(WaitUntil([&] { return test::NodeShown(window_, "MessageText"); })) << "the user is told";
  ASSERT_TRUE(test::ClickNode(window_, "ConfirmAccept"));
  ASSERT_TRUE(PictureIsBlue()) << "the film plays";
  End(run, "the program lives");

  const std::vector<fs::path> kept = KeptAside(home_.settings_folder(), "Autoresume.ini");
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_TRUE(test::ReadAll(kept.front()) == user) << "kept byte for byte as " << kept.front();
  EXPECT_EQ(test::ReadAll(resume).rfind("\xEF\xBB\xBF" + film.string() + "=", 0), 0u) << test::ReadAll(resume);
}

// Lists saved on old Macs end their lines with a CR alone: read as lists, not set aside; an
// empty file and a list emptied on purpose are written over as the program's own.
TEST_F(TolvaneStoredFiles, ListsEndedByCrAloneOrEmptyAreReadAsLists) {
  WriteSettings();
  const fs::path film = media_.path() / "film.mkv";
  fs::copy_file(test::BlueClip(), film);
  struct Case {
    const char* what;
    std::string bytes;
    std::string saved;
  } cases[] = {
      {"CR alone", "[playlist]\rFile1=" + film.string() + "\rTitle1=Film\rNumberOfEntries=1\rVersion=2\r",
       "[playlist]\r\nFile1=" + film.string() + "\r\nTitle1=Film\r\nLength1=-1\r\nNumberOfEntries=1\r\nVersion=2\r\n"},
      {"an empty file", "", kEmptyList},
      {"an emptied list", "[playlist]\nNumberOfEntries=0\n", kEmptyList},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(WorkingList(), std::ios::binary) << c.bytes;
    auto run = Start({});
    ASSERT_FALSE(window_.empty());
    End(run, "the program lives");
    EXPECT_TRUE(KeptLists(home_.settings_folder()).empty());
    EXPECT_EQ(test::ReadAll(WorkingList()), c.saved);
  }
}

// A folder added to the playlist whose files are named with a line break or a byte that is no
// UTF-8: their rows are saved as file URLs and come back; the one played stays in the recent
// files. The same rows survive the next start.
TEST_F(TolvaneStoredFiles, NamesWithLineBreaksKeepTheirRowsAndTheirPlaceInTheRecentFiles) {
  WriteSettings("AutoResume=true\r\n");
  const fs::path folder = media_.path() / "filmy";
  fs::create_directories(folder);
  const fs::path twoLines = folder / "dwie\nlinie.mkv";
  const fs::path byteAndCr = folder / "bajt\xff\r.mkv";
  fs::copy_file(test::BlueClip(), twoLines);
  fs::copy_file(test::BlueClip(), byteAndCr);
  const std::string twoLinesUrl = "file://" + folder.string() + "/dwie%0Alinie.mkv";
  const std::string byteAndCrUrl = "file://" + folder.string() + "/bajt%FF%0D.mkv";
  dialogs_.Choose(folder);

  auto run = Start({"--media", twoLines.string()});
  ASSERT_FALSE(window_.empty());
  ASSERT_TRUE(PictureIsBlue()) << "the file plays";
  // The media menu shows the playlist panel; its add button adds the chosen folder. A click
  // that only put away what the window showed opens no menu: then another one, which opens
  // the menu again where it was should the first one come late.
  const auto g = test::GeometryOf(window_);
  ASSERT_TRUE(WaitUntil([&] {
    test::RunProcess({"xdotool", "mousemove", "--window", window_, std::to_string(g.width / 3),
                      std::to_string(g.height / 2), "click", "3"});
    return WaitUntil([&] { return test::NodeShown(window_, "MPlayList"); }, 5s);
  })) << "the media menu";
  ASSERT_TRUE(test::ClickNode(window_, "MPlayList"));
  ASSERT_TRUE(test::WaitForNode(window_, "PlaylistAdd")) << "the playlist panel";
  ASSERT_TRUE(test::ClickNode(window_, "PlaylistAdd"));
  ASSERT_TRUE(test::ClickNode(window_, "PlaylistAddFolder")) << "the add menu";
  ASSERT_TRUE(WaitUntil([&] { return test::NodeShown(window_, "PlayListOSD#1"); })) << "two rows";
  End(run, "the program lives");

  const std::string playlist = test::ReadAll(WorkingList());
  EXPECT_NE(playlist.find("=" + twoLinesUrl + "\r\n"), std::string::npos) << playlist;
  EXPECT_NE(playlist.find("=" + byteAndCrUrl + "\r\n"), std::string::npos) << playlist;
  EXPECT_NE(playlist.find("NumberOfEntries=2\r\n"), std::string::npos) << playlist;
  EXPECT_EQ(test::IniSection(Settings(), "LastOpenList"), std::vector<std::string>{twoLinesUrl}) << Settings();
  EXPECT_EQ(test::IniValue(Settings(), "AutoResumeFile"), twoLinesUrl) << Settings();

  // Read back as the files themselves: the next start reopens the film and keeps both rows
  // and the recent file.
  run = Start({});
  ASSERT_FALSE(window_.empty());
  EXPECT_TRUE(PictureIsBlue()) << "the film is reopened";
  End(run, "a restart");
  EXPECT_EQ(test::ReadAll(WorkingList()), playlist);
  EXPECT_EQ(test::IniSection(Settings(), "LastOpenList"), std::vector<std::string>{twoLinesUrl}) << Settings();
}

// The first window the program shows named "Tolvane" without a class: SDL's own message box.
std::string SystemBox() {
  std::istringstream lines(test::RunProcess({"xwininfo", "-root", "-tree"}).output);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("\"Tolvane\": ()") == std::string::npos) continue;
    std::string id;
    std::istringstream(line) >> id;
    return id;
  }
  return {};
}

// A settings file that is a folder, or a settings folder that is a file: the start fails with
// the settings text on standard error and in a message box, exit 1, and nothing is written.
TEST_F(TolvaneStoredFiles, AnUnusableSettingsFolderIsSaidAndNothingIsWritten) {
  struct Case {
    const char* what;
    void (*make)(const fs::path& settings);
  } cases[] = {
      {"the settings file is a folder",
       [](const fs::path& settings) { fs::create_directories(settings / "SettingsX.ini"); }},
      {"the settings folder is a file",
       [](const fs::path& settings) {
         fs::remove_all(settings);
         std::ofstream(settings) << "x";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(home_.settings_folder());
    fs::create_directories(home_.settings_folder());
    c.make(home_.settings_folder());
    const auto before = Tree(home_.config_dir());

    std::vector<std::string> command = {"env", "-i"};
    for (const std::string& variable : home_.Environment()) command.push_back(variable);
    command.insert(command.end(), {test::TolvaneProgram().string(), "--config-dir", home_.config_dir().string()});
    // The box waits for the user: Return closes it.
    std::atomic<bool> done = false;
    std::atomic<bool> boxShown = false;
    std::thread user([&] {
      while (!done) {
        const std::string box = SystemBox();
        if (!box.empty()) {
          boxShown = true;
          test::RunProcess({"xdotool", "windowactivate", "--sync", box, "key", "Return"});
        }
        std::this_thread::sleep_for(100ms);
      }
    });
    const test::ProcessResult result = test::RunProcessApart(command);
    done = true;
    user.join();
    EXPECT_TRUE(boxShown) << "the message box";
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_EQ(result.errors, "Tolvane: Nie można wczytać ustawień\n");
    EXPECT_EQ(Tree(home_.config_dir()), before) << "nothing written in the settings";
  }
}

// The message box shows `text`.
bool MessageShows(const std::string& window, const std::string& text) {
  const auto message = test::FindNode(window, "MessageText");
  return message && message->shown && message->text == text;
}

// A remembered start-up media that is no media file (a kernel file listed as an empty regular
// one, a FIFO, a folder, a device) is not opened: with a start-up subtitle the program says a
// film must be opened first, as it does with nothing to open, and lives.
TEST_F(TolvaneStoredFiles, ARememberedStartupMediaThatIsNoMediaFileIsNotOpened) {
  const fs::path fifo = media_.path() / "fifo.mkv";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path folder = media_.path() / "folder.mkv";
  fs::create_directories(folder);
  const fs::path subtitle = media_.Write("napisy.srt", "1\r\n00:00:01,000 --> 00:00:02,000\r\nTekst\r\n\r\n");
  for (const std::string& stored : {std::string("/proc/self/mem"), fifo.string(), folder.string(), std::string("/dev/zero")}) {
    SCOPED_TRACE(stored);
    WriteSettings("AutoResume=true\r\nAutoResumeFile=" + stored + "\r\nAutoResumePos=5000\r\n");
    auto run = Start({"--subtitle", subtitle.string()});
    ASSERT_FALSE(window_.empty());
    EXPECT_TRUE(WaitUntil([&] { return MessageShows(window_, "Najpierw otwórz film."); }))
        << "nothing was opened, so the subtitle has no film";
    End(run, "the program lives");
    EXPECT_EQ(test::IniValue(Settings(), "AutoResumeFile"), "") << Settings();
  }
}

}  // namespace
