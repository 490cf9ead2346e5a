/*
 * Tests FileDialog from two sides. The first tests hand it a launcher that only records, so the
 * test itself plays the chooser and calls the stored completion when it likes; the later ones
 * build it without a launcher and let a fake zenity or a fake portal on a private session bus
 * answer. In both, Open starts a dialog, the completion delivers the result, and Poll hands that
 * result out once, together with the purpose that was given to Open.
 */
#include "host/file_dialog.h"

#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

#include "host/sdl_file_language.h"
#include "settings/state.h"
#include "tests/platform/fake_zenity.h"
#include "tests/platform/private_session_bus.h"

namespace tl {
namespace {

using player::platform::FileChooserCompletion;
using player::platform::FileChooserKind;
using player::platform::FileChooserRequest;
using player::platform::FileChooserResult;
using Strings = std::vector<std::string>;

// Keeps every request and its completion; nothing is shown.
struct RecordingLauncher {
  // requests[i] and completions[i] belong to the same launch, because the lambda appends to both.
  // A test answers dialog i by calling completions[i].
  std::vector<FileChooserRequest> requests;
  std::vector<FileChooserCompletion> completions;

  // The lambda keeps a pointer to this recorder, so the recorder must stay where it is and outlive
  // its use by the dialogs. The tests declare it before them.
  FileDialog::Launcher launcher() {
    return [this](const FileChooserRequest& request, FileChooserCompletion done) {
      requests.push_back(request);
      completions.push_back(std::move(done));
    };
  }
};

// Writes each filter as caption=patterns; in order, so that one comparison covers captions,
// patterns and their sequence. No filters give an empty string, which is what the folder purposes
// expect.
std::string Describe(const FileChooserRequest& request) {
  std::string text;
  for (const auto& filter : request.filters) text += filter.caption + "=" + filter.patterns + ";";
  return text;
}

TEST(FileDialog, EachPurposeFixesKindFiltersAndMultipleChoice) {
  // The semicolons between patterns and the one Describe adds after a filter look the same; the
  // next filter begins at the next caption with its equals sign.
  const std::string video = "Pliki wideo=mkv;mp4;avi;mov;webm;mpg;mpeg;ts;m2ts;wmv;Wszystkie pliki=*;";
  const std::string audio = "Pliki audio=mp3;flac;wav;ogg;opus;aac;m4a;wma;Wszystkie pliki=*;";
  const struct {
    FileSelectionPurpose purpose;
    FileChooserKind kind;
    bool multiple;
    std::string filters;
  } cases[] = {
      {FileSelectionPurpose::kOpenVideo, FileChooserKind::kOpenFile, true, video},
      {FileSelectionPurpose::kOpenAudio, FileChooserKind::kOpenFile, true, audio},
      {FileSelectionPurpose::kVoiceSample, FileChooserKind::kOpenFile, false, audio},
      {FileSelectionPurpose::kOpenSubtitles, FileChooserKind::kOpenFile, false,
       "Napisy=srt;ass;ssa;sub;txt;vtt;Wszystkie pliki=*;"},
      {FileSelectionPurpose::kAddPlaylistFiles, FileChooserKind::kOpenFile, true, video},
      {FileSelectionPurpose::kImportPlaylist, FileChooserKind::kOpenFile, false,
       "Listy odtwarzania=pls;m3u;Wszystkie pliki=*;"},
      {FileSelectionPurpose::kAddPlaylistFolder, FileChooserKind::kOpenFolder, false, ""},
      {FileSelectionPurpose::kAddPlaylistFolderFlagged, FileChooserKind::kOpenFolder, false, ""},
      {FileSelectionPurpose::kSavePlaylist, FileChooserKind::kSaveFile, false, "Lista PLS=pls;"},
      {FileSelectionPurpose::kSaveSnapshot, FileChooserKind::kSaveFile, false, "JPEG=jpg;jpeg;"},
  };
  for (const auto& c : cases) {
    const FileChooserRequest request = FileDialog::RequestFor(c.purpose, {}, "");
    // The number goes into the failure message, where it tells which row of the table did not
    // hold.
    const int purpose = static_cast<int>(c.purpose);
    EXPECT_EQ(request.kind, c.kind) << purpose;
    EXPECT_EQ(request.multiple, c.multiple) << purpose;
    EXPECT_EQ(Describe(request), c.filters) << purpose;
    EXPECT_EQ(request.title, "Tolvane") << purpose << ": the player's name, not the tool's";
  }
}

// A location that is an address is dropped without an error: the http row gives the same empty
// default as no location at all.
TEST(FileDialog, DefaultLocationOnlyWhenItIsAPath) {
  const struct {
    const char* given;
    const char* handed;
  } cases[] = {{"", ""}, {"http://host/film.mkv", ""}, {"/home/u/Wideo", "/home/u/Wideo"}};
  for (const auto& c : cases) {
    EXPECT_EQ(FileDialog::RequestFor(FileSelectionPurpose::kOpenVideo, {}, c.given).default_location, c.handed)
        << c.given;
  }
}

TEST(FileDialog, OneDialogAtATimeAndTheSecondPurposeNeverAnswers) {
  RecordingLauncher recorder;
  FileDialog dialog(recorder.launcher());
  dialog.Open(nullptr, FileSelectionPurpose::kOpenSubtitles, "");
  // Dropped whole: the launcher sees no second request, and the purpose kept for the answer stays
  // kOpenSubtitles.
  dialog.Open(nullptr, FileSelectionPurpose::kSavePlaylist, "");
  ASSERT_EQ(recorder.requests.size(), 1u);
  EXPECT_TRUE(dialog.Pending());
  // No value means that no answer has come yet. A cancelled dialog is different: it gives a
  // selection without paths.
  EXPECT_FALSE(dialog.Poll().has_value());

  // The choice arrives on another thread, as the chooser's own does.
  std::thread([&] { recorder.completions[0](FileChooserResult{{"/m/a.srt"}, ""}); }).join();
  // The join has returned, so the completion has run to its end. Pending turns false at that
  // point, before Poll has taken the result.
  EXPECT_FALSE(dialog.Pending());
  const auto selection = dialog.Poll();
  ASSERT_TRUE(selection.has_value());
  EXPECT_EQ(selection->purpose, FileSelectionPurpose::kOpenSubtitles);
  EXPECT_EQ(selection->paths, Strings{"/m/a.srt"});
  // The earlier Poll took the selection away, so one answer cannot be handled twice.
  EXPECT_FALSE(dialog.Poll().has_value());
}

TEST(FileDialog, CancelFailureAndAnUnstartableChooserAllEndTheDialog) {
  RecordingLauncher recorder;
  FileDialog dialog(recorder.launcher());
  dialog.Open(nullptr, FileSelectionPurpose::kOpenVideo, "");
  // A result with neither paths nor error stands for a cancelled dialog. It still has to come out
  // of Poll, so that the caller learns the dialog is over.
  recorder.completions[0](FileChooserResult{});
  auto cancelled = dialog.Poll();
  ASSERT_TRUE(cancelled.has_value());
  EXPECT_TRUE(cancelled->paths.empty());
  EXPECT_EQ(cancelled->error, "");
  EXPECT_FALSE(dialog.Pending());

  // This launcher throws before any completion can be called, so Open itself must catch the
  // exception and keep its text as the selection's error. Otherwise the dialog would stay pending
  // with nobody left to end it.
  FileDialog broken([](const FileChooserRequest&, FileChooserCompletion) {
    throw std::runtime_error("no thread for the dialog");
  });
  broken.Open(nullptr, FileSelectionPurpose::kSaveSnapshot, "");
  EXPECT_FALSE(broken.Pending());
  const auto failed = broken.Poll();
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(failed->purpose, FileSelectionPurpose::kSaveSnapshot);
  EXPECT_EQ(failed->error, "no thread for the dialog");
}

// A default-made launcher holds nothing to call; the constructor reports that at once, not the
// first Open.
TEST(FileDialog, AnEmptyLauncherIsRefusedAtConstruction) {
  EXPECT_THROW(FileDialog(FileDialog::Launcher()), std::invalid_argument);
}

// A completion that comes after its dialog went finds storage of its own, not the memory
// of the dialog after it, which the next dialog of the same size may well reuse.
TEST(FileDialog, ALateCompletionOutlivesTheDialog) {
  // The recorder stands outside the inner block, so completions[0] can still be called after its
  // dialog is destroyed.
  RecordingLauncher recorder;
  {
    FileDialog dialog(recorder.launcher());
    dialog.Open(nullptr, FileSelectionPurpose::kOpenVideo, "");
  }
  FileDialog next(recorder.launcher());
  next.Open(nullptr, FileSelectionPurpose::kOpenSubtitles, "");
  ASSERT_EQ(recorder.completions.size(), 2u);
  recorder.completions[0](FileChooserResult{{"/m/late.mkv"}, ""});
  EXPECT_TRUE(next.Pending()) << "the late answer belongs to no other dialog";
  EXPECT_FALSE(next.Poll().has_value());
  // The second dialog still takes its own answer, so the late one neither closed it nor used up
  // its result.
  recorder.completions[1](FileChooserResult{{"/m/b.srt"}, ""});
  const auto selection = next.Poll();
  ASSERT_TRUE(selection.has_value());
  EXPECT_EQ(selection->purpose, FileSelectionPurpose::kOpenSubtitles);
  EXPECT_EQ(selection->paths, Strings{"/m/b.srt"});
}

TEST(FileDialog, CaptionsFollowTheLanguageExceptJpeg) {
  RecordingLauncher recorder;
  FileDialog dialog(recorder.launcher());
  player_setup::State settings;
  // The settings are changed further down without another call to this function, and the next Open
  // shows the new labels. They are therefore read for each dialog, and settings must live as long
  // as the dialog can be opened.
  ConfigureSdlFileLanguage(dialog, settings);
  // Each dialog is answered before the next Open, which would otherwise be dropped and leave
  // requests.back() at the earlier request.
  const auto open_and_answer = [&](FileSelectionPurpose purpose) {
    dialog.Open(nullptr, purpose, "");
    recorder.completions.back()(FileChooserResult{});
    dialog.Poll();
    return Describe(recorder.requests.back());
  };
  // Untouched settings bring their own caption, "Pliki z napisami", not the "Napisy" that
  // RequestFor gives when no captions are passed.
  EXPECT_EQ(open_and_answer(FileSelectionPurpose::kOpenSubtitles),
            "Pliki z napisami=srt;ass;ssa;sub;txt;vtt;Wszystkie pliki=*;");
  settings.subtitle_files_label = L"Subtitles";
  settings.all_files_label = L"All files";
  settings.translations["PlaylistFileFilter"] = L"Playlists";
  settings.translations["PlaylistSaveFilter"] = L"PLS list";
  EXPECT_EQ(open_and_answer(FileSelectionPurpose::kOpenSubtitles), "Subtitles=srt;ass;ssa;sub;txt;vtt;All files=*;");
  EXPECT_EQ(open_and_answer(FileSelectionPurpose::kImportPlaylist), "Playlists=pls;m3u;All files=*;");
  EXPECT_EQ(open_and_answer(FileSelectionPurpose::kSavePlaylist), "PLS list=pls;");
  EXPECT_EQ(open_and_answer(FileSelectionPurpose::kSaveSnapshot), "JPEG=jpg;jpeg;");
}

// Asks every 10 ms until a selection comes. No value means that the time ran out, not that the
// user cancelled. The steady clock keeps the limit right when the system time is changed.
std::optional<FileSelection> PollFor(FileDialog& dialog, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (auto selection = dialog.Poll()) return selection;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

// The desktop's chooser as the program finds it: the session bus and PATH of the moment.
class DesktopFileDialog : public ::testing::Test {
 protected:
  // The session's bus address is removed so that a test does not reach the real desktop's chooser
  // through it.
  void SetUp() override {
    if (const char* path = std::getenv("PATH")) saved_path_ = path;
    if (const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS")) saved_bus_ = bus;
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  // The environment belongs to the whole process. gtest calls this after a failed ASSERT too, so
  // later tests get their PATH back.
  void TearDown() override {
    setenv("PATH", saved_path_.c_str(), 1);
    if (!saved_bus_.empty()) setenv("DBUS_SESSION_BUS_ADDRESS", saved_bus_.c_str(), 1);
  }
  std::string saved_path_;
  // Empty when SetUp found no address; TearDown then leaves the variable alone.
  std::string saved_bus_;
};

TEST_F(DesktopFileDialog, ZenityOnPathChoosesAndCancels) {
  // One dialog for the purpose with the fake zenity as the only chooser; it must end.
  const auto answer = [](const test::FakeZenity& zenity, FileSelectionPurpose purpose) {
    // Replaces PATH instead of adding to it, before Open, so a zenity installed on the machine is
    // not found there.
    setenv("PATH", zenity.folder().c_str(), 1);
    FileDialog dialog;
    dialog.Open(nullptr, purpose, "");
    auto selection = PollFor(dialog, std::chrono::seconds(10));
    // Still true if PollFor ran out of time, so a chooser that hangs is noticed here.
    EXPECT_FALSE(dialog.Pending());
    return selection;
  };
  test::FakeZenity choosing("/m/a.mkv\n/m/b.mkv\n", 0);
  const auto chosen = answer(choosing, FileSelectionPurpose::kAddPlaylistFiles);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(chosen->purpose, FileSelectionPurpose::kAddPlaylistFiles);
  // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(chosen->paths, (Strings{"/m/a.mkv", "/m/b.mkv"}));
  // The request's "mkv;mp4" reaches zenity as "*.mkv *.mp4", behind the caption and a bar.
  EXPECT_NE(choosing.arguments().find("--file-filter=Pliki wideo | *.mkv *.mp4"), std::string::npos);

  // Zenity ends with status 1 when the user cancels, so this must count as no choice and not as an
  // error.
  test::FakeZenity cancelling("", 1);
  const auto cancelled = answer(cancelling, FileSelectionPurpose::kSavePlaylist);
  ASSERT_TRUE(cancelled.has_value());
  EXPECT_TRUE(cancelled->paths.empty());
  EXPECT_EQ(cancelled->error, "");
  // The save dialog offers one filter.
  const std::string arguments = cancelling.arguments();
  EXPECT_NE(arguments.find("--file-filter=Lista PLS | *.pls"), std::string::npos) << arguments;
  EXPECT_EQ(arguments.find("--file-filter=Wszystkie"), std::string::npos) << arguments;
}

TEST_F(DesktopFileDialog, NoChooserGivesAFailedSelection) {
  test::TempDir empty;
  // With no bus address and an empty folder as PATH, neither a portal nor zenity can be found. The
  // failure arrives through Poll like an answer.
  setenv("PATH", empty.path().c_str(), 1);
  FileDialog dialog;
  dialog.Open(nullptr, FileSelectionPurpose::kOpenVideo, "");
  const auto failed = PollFor(dialog, std::chrono::seconds(10));
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(failed->error, player::platform::kNoFileChooserError);
}

TEST_F(DesktopFileDialog, PortalTakesPrecedenceAndASecondOpenWhilePendingIsDropped) {
  // Declared first, so the bus is there before the portals and goes away after them.
  test::PrivateSessionBus bus;
  // Could answer as well, but with another path, so the path received tells which chooser was
  // used.
  test::FakeZenity zenity("/m/zenity.mkv\n", 0);
  setenv("PATH", zenity.folder().c_str(), 1);
  {
    test::FakeFilePortal portal("choose", {"/m/portal.mkv"});
    FileDialog dialog;
    dialog.Open(nullptr, FileSelectionPurpose::kOpenVideo, "");
    const auto chosen = PollFor(dialog, std::chrono::seconds(10));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->paths, Strings{"/m/portal.mkv"});
  }
  // Takes the request and leaves it unanswered, which keeps the first dialog pending.
  test::FakeFilePortal holding("hold", {});
  FileDialog dialog;
  dialog.Open(nullptr, FileSelectionPurpose::kOpenVideo, "");
  dialog.Open(nullptr, FileSelectionPurpose::kOpenAudio, "");
  // Gives the first request time to reach the log, and a wrongly sent second one time to show up
  // there.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(dialog.Pending());
  EXPECT_FALSE(dialog.Poll().has_value());
  const std::string log = holding.log();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_NE(log.find("Pliki wideo"), std::string::npos) << log;
  // Zenity was not started, not even while the portal kept silent.
  EXPECT_TRUE(zenity.arguments().empty());
  // The dialog goes away with the dialog still open: nothing waits for it.
}

}  // namespace
}  // namespace tl
