/*
 * Tests the file chooser at three levels: the arguments built for zenity, the zenity and portal
 * back ends run on their own, and ShowFileChooser choosing between them. Fake zenity scripts and a
 * fake portal on a private session bus stand in for the dialogs; they log what they were asked and
 * give a set answer, so each test checks the request and the result. Results keep three outcomes
 * apart: chosen paths, an empty result without an error for a cancel, and an error text. The
 * portal adds a fourth, no value at all, when it is not on the bus.
 */
#include "platform/file_chooser.h"

#include <chrono>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <gtest/gtest.h>

#include "platform/portal_file_chooser.h"
#include "platform/zenity_file_chooser.h"
#include "tests/platform/fake_zenity.h"
#include "tests/platform/private_session_bus.h"

namespace player::platform {
namespace {

using Strings = std::vector<std::string>;

// The base that other tests alter. It asks for several files, and a test that turns it into a save
// request leaves that flag set.
FileChooserRequest VideoRequest() {
  FileChooserRequest request;
  request.kind = FileChooserKind::kOpenFile;
  request.multiple = true;
  request.filters = {{"Pliki wideo", "mkv;mp4"}, {"Wszystkie pliki", "*"}};
  return request;
}

// The whole list is compared, so the order of the arguments counts too. The save request still has
// multiple set but must not pass --multiple, and the extensions "mkv;mp4" become the patterns
// "*.mkv *.mp4".
TEST(ZenityFileChooser, ArgumentsFollowKindFiltersLocationAndParent) {
  test::TempDir folder;
  FileChooserRequest folder_request;
  folder_request.kind = FileChooserKind::kOpenFolder;
  // A real folder, given without a final slash; the argument must end in one, so that zenity opens
  // inside the folder instead of selecting it in its parent.
  folder_request.default_location = folder.path().string();
  FileChooserRequest save = VideoRequest();
  save.kind = FileChooserKind::kSaveFile;
  save.filters = {{"Lista PLS", "pls"}};
  save.default_location = "/tmp/lista.pls";
  save.parent_x11_window = 0x2a00005;
  save.title = "Tolvane";
  const struct {
    const char* name;
    FileChooserRequest request;
    Strings want;
  } cases[] = {
      {"open several",
       VideoRequest(),
       {"--file-selection", "--multiple", "--separator=\n", "--file-filter=Pliki wideo | *.mkv *.mp4",
        "--file-filter=Wszystkie pliki | *"}},
      {"folder opens inside the default folder",
       folder_request,
       {"--file-selection", "--directory", "--separator=\n", "--filename=" + folder.path().string() + "/"}},
      {"save over a parent",
       save,
       {"--file-selection", "--title=Tolvane", "--save", "--confirm-overwrite", "--separator=\n",
        "--filename=/tmp/lista.pls", "--file-filter=Lista PLS | *.pls", "--modal", "--attach=0x2a00005"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ZenityArguments(c.request), c.want) << c.name;
}

// Exit code 1 alone is a cancel, but together with error output it means the dialog never came up.
// With code 0 the error output is ignored, since GTK prints warnings on successful runs as well.
TEST(ZenityFileChooser, ExitCodesGiveChoiceCancelOrError) {
  const struct {
    const char* output;
    int exit_code;
    const char* error_output;
    Strings paths;
    bool error;
  } cases[] = {
      {"/m/a b.mkv\n/m/\xc5\x82.mp4\n", 0, "Gtk-WARNING: something", {"/m/a b.mkv", "/m/\xc5\x82.mp4"}, false},
      {"", 1, "", {}, false},
      {"", 1, "(zenity:1): Gtk-WARNING **: cannot open display: :99", {}, true},  // never shown
      {"", 5, "", {}, true},
  };
  for (const auto& c : cases) {
    // A new fake for each case, with its own folder and script.
    test::FakeZenity zenity(c.output, c.exit_code, c.error_output);
    const FileChooserResult result = RunZenityFileChooser(zenity.path().string(), VideoRequest());
    EXPECT_EQ(result.paths, c.paths) << c.exit_code;
    EXPECT_EQ(!result.error.empty(), c.error) << c.exit_code << ": " << result.error;
  }
}

// A proposed name that is no UTF-8 reaches zenity as its bytes, and so does the chosen file back.
TEST(ZenityFileChooser, ANameThatIsNoUtf8GoesAndComesAsItsBytes) {
  test::FakeZenity zenity("/tmp/film\xff.mkv_snapshot.jpg\n", 0);
  FileChooserRequest save = VideoRequest();
  save.kind = FileChooserKind::kSaveFile;
  save.default_location = "/tmp/film\xff.mkv_snapshot.jpg";
  const FileChooserResult result = RunZenityFileChooser(zenity.path().string(), save);
  EXPECT_EQ(result.paths, Strings{"/tmp/film\xff.mkv_snapshot.jpg"});
  // The fake logs one argument per line, so the line breaks on both sides make this match a whole
  // argument and not a part of one.
  EXPECT_NE(zenity.arguments().find("\n--filename=/tmp/film\xff.mkv_snapshot.jpg\n"), std::string::npos)
      << zenity.arguments();
}

// Left without a start, GTK's folder chooser opens on its recently used files, where no folder
// can be chosen: a folder chooser without a default location starts in the user's home folder,
// and one with a default location starts there.
TEST(ZenityFileChooser, AFolderChooserStartsInAFolder) {
  test::TempDir home;
  test::TempDir given;
  const std::string saved = std::getenv("HOME") ? std::getenv("HOME") : "";
  // HOME belongs to the whole process, so it is put back at the end for the tests that follow.
  setenv("HOME", home.path().c_str(), 1);
  const struct {
    const char* what;
    FileChooserKind kind;
    std::string location;
    std::string start;  // the --filename argument; empty for none
  } cases[] = {
      {"a folder without a default location", FileChooserKind::kOpenFolder, "", home.path().string() + "/"},
      {"a folder with one", FileChooserKind::kOpenFolder, given.path().string(), given.path().string() + "/"},
      {"a file without one is left to the chooser", FileChooserKind::kOpenFile, "", ""},
  };
  for (const auto& c : cases) {
    // The fake appends to its log on each run; a new one per case keeps the arguments of earlier
    // cases out of the search.
    test::FakeZenity zenity(home.path().string() + "/Filmy\n", 0);
    FileChooserRequest request;
    request.kind = c.kind;
    request.default_location = c.location;
    const FileChooserResult result = RunZenityFileChooser(zenity.path().string(), request);
    EXPECT_EQ(result.paths, Strings{home.path().string() + "/Filmy"}) << c.what;
    const std::string arguments = zenity.arguments();
    if (c.start.empty()) {
      // Looks for the option anywhere in the log: a file chooser without a location must not get a
      // start at all.
      EXPECT_EQ(arguments.find("--filename="), std::string::npos) << c.what << ": " << arguments;
    } else {
      EXPECT_NE(arguments.find("\n--filename=" + c.start + "\n"), std::string::npos) << c.what << ": " << arguments;
    }
  }
  // ChooserStartLocation must check HOME before using it: a relative value would depend on the
  // folder the program runs in.
  setenv("HOME", "relative", 1);
  FileChooserRequest folder;
  folder.kind = FileChooserKind::kOpenFolder;
  EXPECT_EQ(ChooserStartLocation(folder), "") << "a HOME that is no whole path is no start";
  setenv("HOME", saved.c_str(), 1);
}

TEST(ZenityFileChooser, FoundOnlyInAbsolutePathFolders) {
  test::FakeZenity zenity("", 1);
  const std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The relative entry comes first and must be passed over, with the search going on to the
  // absolute folder.
  setenv("PATH", ("relative:" + zenity.folder().string()).c_str(), 1);
  EXPECT_EQ(FindProgramInPath("zenity"), zenity.path().string());
  // One relative entry and two empty ones, which a shell would take as the current folder. No
  // absolute folder is left, so nothing is found.
  setenv("PATH", "relative::", 1);
  EXPECT_EQ(FindProgramInPath("zenity"), "");
  setenv("PATH", saved.c_str(), 1);
}

// True once the process is gone (or a zombie nobody reaped yet).
bool Ended(const std::string& pid) {
  // The program name stands in parentheses and may contain some itself, so the last one marks its
  // end. In "42 (a) b) Z 1" the state letter is two characters after that last parenthesis. An
  // empty text means that the process is gone.
  const std::string stat = test::ReadAll("/proc/" + pid + "/stat");
  const size_t paren = stat.rfind(')');
  return stat.empty() || (paren != std::string::npos && stat.size() > paren + 2 && stat[paren + 2] == 'Z');
}

TEST(ZenityFileChooser, AnOpenDialogEndsWithTheProgram) {
  const std::string setpriv = FindProgramInPath("setpriv");
  if (setpriv.empty()) GTEST_SKIP() << "setpriv is not installed";
  test::TempDir folder;
  const auto started = folder.path() / "pid";
  // The script writes its own pid and then becomes sleep through exec, which keeps the pid, so the
  // file names the process that stands for the open dialog. The rename lets the helper see the
  // file only when it is complete.
  const auto zenity = folder.Write("zenity", "#!/bin/sh\necho $$ > '" + started.string() + ".part'\nmv '" +
                                                 started.string() + ".part' '" + started.string() +
                                                 "'\nexec sleep 60\n");
  chmod(zenity.c_str(), 0755);
  // Returns when the helper has ended, which is after the pid file appeared; from then on the
  // dialog should be ending as well.
  const test::ProcessResult helper =
      test::RunProcess({TL_FILE_CHOOSER_EXIT_HELPER, zenity.string(), setpriv, started.string()});
  ASSERT_EQ(helper.exit_code, 0);
  // echo ends the pid with a line break, which has to go before the pid becomes part of a /proc
  // path.
  std::string pid = test::ReadAll(started);
  while (!pid.empty() && (pid.back() == '\n')) pid.pop_back();
  ASSERT_FALSE(pid.empty());
  // The end of the dialog is not immediate, so it gets up to 5 s. That is well below the 60 s of
  // the sleep, which therefore cannot end by itself in time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!Ended(pid) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(Ended(pid)) << "the dialog outlived the program";
}

// Turns the callback into a return value. The promise is captured by reference and set once; the
// wait allows the callback to come later or from another thread.
FileChooserResult ShowAndWait(const FileChooserRequest& request, const FileChooserSources& sources) {
  std::promise<FileChooserResult> promise;
  auto future = promise.get_future();
  ShowFileChooser(request, sources, [&promise](FileChooserResult result) { promise.set_value(std::move(result)); });
  EXPECT_EQ(future.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  return future.get();
}

TEST(FileChooser, WithoutPortalOrZenityTheChoiceFailsWithItsReason) {
  // Empty sources name neither a bus nor a zenity, so there is nothing left to try.
  const FileChooserResult result = ShowAndWait(VideoRequest(), {});
  EXPECT_TRUE(result.paths.empty());
  EXPECT_EQ(result.error, kNoFileChooserError);
}

TEST(FileChooser, ABusWithoutThePortalFallsBackToZenity) {
  test::PrivateSessionBus bus;
  test::FakeZenity zenity("/m/x.mkv\n", 0);
  // The private bus works but has no owner for the portal's name, which must count as "not there"
  // and not as a failed choice. The logged arguments prove that zenity ran.
  const FileChooserResult result = ShowAndWait(VideoRequest(), {bus.address(), zenity.path().string()});
  EXPECT_EQ(result.paths, Strings{"/m/x.mkv"});
  EXPECT_EQ(result.error, "");
  EXPECT_FALSE(zenity.arguments().empty());
}

// Each fake portal lives in a block of its own, so it is gone before the next one asks for the
// same bus name. A result with a value means that the portal took the request, even if it ended in
// a cancel or an error.
TEST(PortalFileChooser, ChoosesCancelsAndReportsAVanishedPortal) {
  test::PrivateSessionBus bus;
  {
    test::FakeFilePortal portal("choose", {"/m/a b.mkv", "/m/\xc5\x82.mp4"});
    const auto chosen = RunPortalFileChooser(bus.address(), VideoRequest());
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->paths, (Strings{"/m/a b.mkv", "/m/\xc5\x82.mp4"}));
    EXPECT_EQ(chosen->error, "");
    const std::string log = portal.log();
    // The space after "parent=" comes from the log format, so this matches an empty parent window.
    EXPECT_NE(log.find("OpenFile parent= "), std::string::npos) << log;
    EXPECT_NE(log.find("'multiple': <true>"), std::string::npos) << log;
    // GVariant's text form writes the type on the first element of an array only, hence "uint32 0"
    // once and a plain 0 after it.
    EXPECT_NE(log.find("'filters': <[('Pliki wideo', [(uint32 0, '*.mkv'), (0, '*.mp4')]), "
                       "('Wszystkie pliki', [(0, '*')])]>"),
              std::string::npos)
        << log;
  }
  {
    test::FakeFilePortal portal("cancel", {});
    FileChooserRequest save = VideoRequest();
    save.kind = FileChooserKind::kSaveFile;
    save.filters = {{"Lista PLS", "pls"}};
    save.default_location = "/tmp/lista.pls";
    const auto cancelled = RunPortalFileChooser(bus.address(), save);
    ASSERT_TRUE(cancelled.has_value());
    EXPECT_TRUE(cancelled->paths.empty());
    EXPECT_EQ(cancelled->error, "");
    const std::string log = portal.log();
    EXPECT_NE(log.find("SaveFile"), std::string::npos) << log;
    // The default location "/tmp/lista.pls" is split: the file name is sent as a string and the
    // folder as bytes, which the b'' form shows.
    EXPECT_NE(log.find("'current_name': <'lista.pls'>"), std::string::npos) << log;
    EXPECT_NE(log.find("'current_folder': <b'/tmp'>"), std::string::npos) << log;
  }
  {
    // A proposed name that is no UTF-8 is shown with U+FFFD; D-Bus takes UTF-8 strings only.
    test::FakeFilePortal portal("cancel", {});
    FileChooserRequest save = VideoRequest();
    save.kind = FileChooserKind::kSaveFile;
    save.default_location = "/tmp/film\xff.mkv_snapshot.jpg";
    const auto cancelled = RunPortalFileChooser(bus.address(), save);
    ASSERT_TRUE(cancelled.has_value());
    const std::string log = portal.log();
    // The single byte FF becomes the three bytes EF BF BD, the UTF-8 form of U+FFFD.
    EXPECT_NE(log.find("'current_name': <'film\xef\xbf\xbd.mkv_snapshot.jpg'>"), std::string::npos) << log;
  }
  {
    test::FakeFilePortal portal("vanish", {});
    const auto vanished = RunPortalFileChooser(bus.address(), VideoRequest());
    // The portal had already handed out a handle, so this must be an error and not an empty
    // optional, which would let another chooser open for a request that was already taken.
    ASSERT_TRUE(vanished.has_value());
    EXPECT_TRUE(vanished->paths.empty());
    EXPECT_NE(vanished->error, "");
  }
  // No portal on the bus now: another chooser may try.
  EXPECT_FALSE(RunPortalFileChooser(bus.address(), VideoRequest()).has_value());
}

}  // namespace
}  // namespace player::platform
