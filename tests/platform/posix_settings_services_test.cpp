/*
 * Exercises the settings services on a temporary folder, on environment variables set for one test
 * and on injected audio functions. The fixture names an assets and a config folder inside the
 * temporary one; tests of the fallbacks build second services with empty paths or with functions
 * of their own. Several checks put a marker into an output first, to show whether a failed call
 * left it alone.
 */
#include "platform/posix_settings_services.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/wide_path.h"
#include "tests/platform/scoped_environment.h"
#include "tests/support/temp_dir.h"

namespace player::platform {
namespace {

namespace fs = std::filesystem;

std::wstring W(const fs::path& path) { return path.wstring(); }

// Gives the permission bits alone, without the file type, and follows links. If stat fails, the
// test is marked as failed and the zeroed structure gives 0.
unsigned Mode(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 0777;
}

// Recognises an unfinished save by the mark in its temporary file's name. It serves both to check
// that nothing is left over and to time a kill inside a save.
bool HasPartialFiles(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().find(".partial-") != std::string::npos) return true;
  }
  return false;
}

class PosixSettingsServicesTest : public ::testing::Test {
 protected:
  test::TempDir temp;
  // Has to stay below temp: members are initialised in the order of their declaration, and these
  // paths come from temp.
  PosixSettingsServices services{W(temp.path() / "assets"), W(temp.path() / "config")};
};

TEST_F(PosixSettingsServicesTest, ChildDirectoryJoinsWithOneSlashAndEndsWithOne) {
  struct Case {
    const wchar_t* folder;
    const wchar_t* name;
    const wchar_t* want;
  };
  // The result is joined as text: surplus slashes at the end of the folder shrink to one, but ".."
  // is kept and not resolved.
  const Case cases[] = {{L"/a/b", L"Tolvane", L"/a/b/Tolvane/"},
                        {L"/a/b/", L"Tolvane", L"/a/b/Tolvane/"},
                        {L"/a/b//", L"Lang", L"/a/b/Lang/"},
                        {L"/a", L"..", L"/a/../"},
                        {L"/", L"x", L"/x/"}};
  for (const auto& c : cases) EXPECT_EQ(services.child_directory(c.folder, c.name), c.want) << c.folder;
}

TEST_F(PosixSettingsServicesTest, AppDataIsTheOverrideElseTheXdgConfigFolder) {
  std::wstring out;
  EXPECT_TRUE(services.common_app_data_directory(&out));
  EXPECT_EQ(out, W(temp.path() / "config"));
  EXPECT_FALSE(fs::exists(temp.path() / "config"));  // answered without touching the disk
  EXPECT_FALSE(services.common_app_data_directory(nullptr));

  // Empty paths mean no override, so the answer comes from the environment.
  PosixSettingsServices plain(L"", L"");
  test::ScopedEnvironment env;
  env.Set("XDG_CONFIG_HOME", "/xdg/config//");
  EXPECT_TRUE(plain.common_app_data_directory(&out));
  EXPECT_EQ(out, L"/xdg/config");
  // A relative XDG_CONFIG_HOME is passed over as if it were unset, and HOME with .config takes its
  // place.
  env.Set("XDG_CONFIG_HOME", "relative/ignored");
  env.Set("HOME", "/home/someone/");
  EXPECT_TRUE(plain.common_app_data_directory(&out));
  EXPECT_EQ(out, L"/home/someone/.config");
  env.Set("XDG_CONFIG_HOME", nullptr);
  env.Set("HOME", "/h");
  EXPECT_TRUE(plain.common_app_data_directory(&out));
  EXPECT_EQ(out, L"/h/.config");
  // A home whose name is no UTF-8 keeps its bytes, so the settings reach it.
  env.Set("HOME", "/home/u\xbf\xf3\xb3w");
  EXPECT_TRUE(plain.common_app_data_directory(&out));
  std::string bytes;
  // Turned back into bytes for the comparison, since what counts is that the very folder named by
  // HOME is reached.
  EXPECT_TRUE(WidePathToUtf8(out, bytes));
  EXPECT_EQ(bytes, "/home/u\xbf\xf3\xb3w/.config");
}

TEST_F(PosixSettingsServicesTest, ExistenceTestsFollowLinksAndTellKindsApart) {
  const fs::path file = temp.Write("f.ini", "x");
  fs::create_directory(temp.path() / "dir");
  fs::create_symlink(file, temp.path() / "link");
  fs::create_symlink(temp.path() / "gone", temp.path() / "dangling");
  ASSERT_EQ(mkfifo((temp.path() / "fifo").c_str(), 0600), 0);
  struct Case {
    const char* name;
    bool path, file, dir;
  };
  // The FIFO exists, yet is neither file nor folder, so path_exists cannot be replaced by the
  // other two. The dangling link fails all three because its target is what is tested.
  const Case cases[] = {{"f.ini", true, true, false},   {"dir", true, false, true},
                        {"link", true, true, false},    {"dangling", false, false, false},
                        {"fifo", true, false, false},   {"missing", false, false, false}};
  for (const auto& c : cases) {
    const std::wstring p = W(temp.path() / c.name);
    EXPECT_EQ(services.path_exists(p), c.path) << c.name;
    EXPECT_EQ(services.file_exists(p), c.file) << c.name;
    EXPECT_EQ(services.directory_exists(p), c.dir) << c.name;
  }
  EXPECT_FALSE(services.file_exists(L""));
  EXPECT_FALSE(services.file_exists(std::wstring(L"a\0b", 3)));
}

TEST_F(PosixSettingsServicesTest, EnsureDirectoryMakesPrivateFoldersWithTheirParents) {
  const fs::path deep = temp.path() / "config" / "Tolvane";
  EXPECT_TRUE(services.ensure_directory(W(deep) + L"/"));
  // The parent created on the way is as private as the folder asked for.
  EXPECT_EQ(Mode(temp.path() / "config"), 0700u);
  EXPECT_EQ(Mode(deep), 0700u);
  EXPECT_TRUE(services.ensure_directory(W(deep)));  // existing is fine
  temp.Write("plain", "x");
  // A plain file stands where the parent folder should be, so nothing can be created below it.
  EXPECT_FALSE(services.ensure_directory(W(temp.path() / "plain" / "sub")));
}

TEST_F(PosixSettingsServicesTest, ReadFileBytesGivesExactlyTheBytesOrNothing) {
  // The length is given because the string contains a NUL. The mark at the start, the NUL and the
  // carriage return all have to come back untouched.
  const std::string bytes("\xEF\xBB\xBFk=\0v\r\n", 8);
  const fs::path file = temp.Write("a.ini", bytes);
  std::vector<uint8_t> out = {1, 2, 3};
  ASSERT_TRUE(services.read_file_bytes(W(file), &out));
  EXPECT_EQ(std::string(out.begin(), out.end()), bytes);
  EXPECT_FALSE(services.read_file_bytes(W(file), nullptr));

  // A marker that the failing reads below must leave as it is; it is checked once, after the last
  // of them.
  out = {7};
  EXPECT_FALSE(services.read_file_bytes(W(temp.path() / "missing"), &out));
  EXPECT_FALSE(services.read_file_bytes(W(temp.path()), &out));
  ASSERT_EQ(mkfifo((temp.path() / "fifo.ini").c_str(), 0600), 0);
  EXPECT_FALSE(services.read_file_bytes(W(temp.path() / "fifo.ini"), &out));  // never blocks

  const fs::path huge = temp.path() / "huge.ini";  // sparse: costs no disk
  temp.Write("huge.ini", "");
  // One byte above the limit is enough for the file to be refused.
  fs::resize_file(huge, PosixSettingsServices::kMaxFileBytes + 1);
  EXPECT_FALSE(services.read_file_bytes(W(huge), &out));
  EXPECT_EQ(out, std::vector<uint8_t>{7});
}

TEST_F(PosixSettingsServicesTest, WritesArePrivateFromTheStartWholeAndLeaveNoTemporaryFile) {
  const fs::path file = temp.path() / "SettingsX.ini";
  const mode_t old_umask = umask(0);  // the widest umask must not widen the file
  temp.Write("SettingsX.ini", "old");
  // The old file is readable by others. Its replacement has to be 0600 and not take over the old
  // mode.
  fs::permissions(file, fs::perms(0644));
  const bool written = services.write_file_utf8_bom(W(file), "[General]\r\n");
  // Restored before the assertion, since a failing ASSERT leaves the test at once and would pass
  // the wide umask on to later tests.
  umask(old_umask);
  ASSERT_TRUE(written);
  EXPECT_EQ(test::ReadAll(file), "\xEF\xBB\xBF[General]\r\n");
  EXPECT_EQ(Mode(file), 0600u);
  EXPECT_FALSE(HasPartialFiles(temp.path()));

  // Empty text still gets the three bytes of the UTF-8 mark.
  ASSERT_TRUE(services.write_file_utf8_bom(W(temp.path() / "empty.ini"), ""));
  EXPECT_EQ(fs::file_size(temp.path() / "empty.ini"), 3u);

  // A target that cannot be replaced fails, keeps what was there and leaves nothing behind.
  fs::create_directory(temp.path() / "folder.ini");
  EXPECT_FALSE(services.write_file_utf8_bom(W(temp.path() / "folder.ini"), "x"));
  EXPECT_TRUE(fs::is_directory(temp.path() / "folder.ini"));
  // The folder is missing, and saving does not create it; that is left to ensure_directory.
  EXPECT_FALSE(services.write_file_utf8_bom(W(temp.path() / "no" / "such.ini"), "x"));
  EXPECT_FALSE(HasPartialFiles(temp.path()));
}

// The child saves two large versions in turn until it is killed; whatever moment the kill
// hits, the file must be one version, whole.
TEST_F(PosixSettingsServicesTest, AKillInTheMiddleOfASaveLeavesTheOldOrTheNewFileWhole) {
  const fs::path file = temp.path() / "SettingsX.ini";
  // The versions differ in letter and in size, 4 MiB against 3 MiB, so a mixed or shortened file
  // equals neither. Their size also makes a save last long enough to be hit.
  const std::string first(4 << 20, 'a');
  const std::string second(3 << 20, 'b');
  ASSERT_TRUE(services.write_file_utf8_bom(W(file), first));
  bool killed_inside_a_save = false;
  for (int round = 0; round < 12; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      for (unsigned i = 0;; ++i) {
        // Starts with the second version. The loop has no end, so the child never gets back into
        // the test code.
        services.write_file_utf8_bom(W(file), (i % 2) ? first : second);
        if (i == 0) (void)!write(ready[1], "r", 1);  // the loop runs: kill at will
      }
    }
    // A failed assertion below must not leave the child saving forever.
    struct KillOnExit {
      pid_t pid;
      ~KillOnExit() {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
      }
    } guard{child};
    // With the parent's copy of the write end closed, the read below returns 0 if the child dies
    // early, instead of waiting for ever.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);  // waits for the child's first whole save
    close(ready[0]);
    // Even rounds aim at the write itself. Odd rounds kill after a delay that grows from 3 ms in
    // round 1 to 33 ms in round 11, to hit other moments such as the replacement of the file.
    if (round % 2 == 0) {
      // Right after the next save has created its temporary file: inside the write.
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!HasPartialFiles(temp.path()) && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::yield();
      }
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(3 * round));  // anywhere in the loop
    }
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child is reaped, and its id may be given to another process, so the guard must not
    // signal it any more.
    guard.pid = -1;
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string now = test::ReadAll(file);
    // Has to be an ASSERT: substr(3) below throws on a string shorter than the three bytes of the
    // mark.
    ASSERT_GE(now.size(), 3u);
    EXPECT_TRUE(now.substr(3) == first || now.substr(3) == second) << "round " << round << ": " << now.size();
    EXPECT_EQ(Mode(file), 0600u);
    // An unfinished temporary file shows the kill landed inside a save; cleared so the
    // next round watches for its own.
    for (const auto& entry : fs::directory_iterator(temp.path())) {
      if (entry.path().filename().string().find(".partial-") == std::string::npos) continue;
      killed_inside_a_save = true;
      fs::remove(entry.path());
    }
  }
  // If no kill landed inside a save, the rounds above have proved nothing about interrupted ones.
  EXPECT_TRUE(killed_inside_a_save);
}

TEST_F(PosixSettingsServicesTest, AFileMovedAsideKeepsItsBytesUnderANewNameBesideIt) {
  const fs::path file = temp.Write("SettingsX.ini", "[General]\r\nVolume=40\r\n");
  std::wstring moved;
  ASSERT_TRUE(services.move_aside(W(file), &moved));
  EXPECT_FALSE(fs::exists(file));
  const fs::path kept(moved);
  EXPECT_EQ(kept.parent_path(), temp.path());
  EXPECT_EQ(kept.extension(), ".ini");
  EXPECT_EQ(test::ReadAll(kept), "[General]\r\nVolume=40\r\n");
  EXPECT_FALSE(services.move_aside(W(file), &moved)) << "nothing there";
  // Without a place for the new name the call refuses and does not move the file, as the next
  // check shows.
  EXPECT_FALSE(services.move_aside(W(kept), nullptr));
  EXPECT_TRUE(fs::exists(kept));
}

TEST_F(PosixSettingsServicesTest, IniValuesAreUtf8ElseWindows1250) {
  struct Case {
    std::string bytes;
    bool ok;
    std::wstring want;
  };
  // A value is read as UTF-8 or as Windows-1250 as a whole, not letter by letter. The one
  // exception to strict UTF-8 is the three-byte form of a kept byte: ED B3 BF stands for U+DCFF,
  // the kept FF. ED A0 80 has a similar shape but lies outside that range, so it is read as 1250.
  const Case cases[] = {
      {"\xC5\x82", true, L"\u0142"},          // UTF-8
      {"\xB3", true, L"\u0142"},              // Windows-1250
      {"Za\xBF\xF3\xB3\xE6", true, L"Za\u017C\u00F3\u0142\u0107"},
      {"\xC5\xBC\xB3", true, L"\u0139\u013D\u0142"},  // not valid UTF-8: 1250 throughout
      {"\x80", true, L"\u20AC"},
      {"a\x81", false, L"keep"},              // unassigned in Windows-1250
      {"", true, L""},
      // The settings store's form of a kept byte of a name that is no UTF-8 reads back as it.
      {"/m/film\xED\xB3\xBF.mkv", true, L"/m/film\xDCFF.mkv"},
      {"\xC5\x82\xED\xB2\x80", true, L"\u0142\xDC80"},
      {"\xED\xB3\xBF\xB3", true, L"\u00ED\u0142\u017C\u0142"},  // with another byte: 1250 throughout
      {"\xED\xA0\x80", true, L"\u00ED\u00A0\u20AC"},              // no kept byte's form
  };
  for (const auto& c : cases) {
    // Set afresh for each case, so a failed decoding can be seen to leave the output alone.
    std::wstring out = L"keep";
    EXPECT_EQ(services.decode_ini_value(c.bytes, &out), c.ok) << c.bytes;
    EXPECT_EQ(out, c.ok ? c.want : L"keep") << c.bytes;
  }
  EXPECT_FALSE(services.decode_ini_value("a", nullptr));
}

TEST_F(PosixSettingsServicesTest, LanguageAndLocaleComeFromTheEnvironment) {
  test::ScopedEnvironment env;
  struct Case {
    const char* lang;
    const wchar_t* code;
    const wchar_t* locale;
    const wchar_t* name;
  };
  // German shows that code and name are separate questions: its code is de, yet the default name
  // is English, the same as with no language set.
  const Case cases[] = {{"pl_PL.UTF-8", L"pl", L"pl-PL", L"Polski"},
                        {"en_GB.UTF-8", L"en", L"en-GB", L"English"},
                        {"de_DE.UTF-8", L"de", L"de-DE", L"English"},
                        {"C.UTF-8", L"", L"", L"English"},
                        {nullptr, L"", L"", L"English"}};
  for (const auto& c : cases) {
    env.SetLanguage(c.lang);
    EXPECT_EQ(services.system_language_code(), c.code) << (c.lang ? c.lang : "unset");
    EXPECT_EQ(services.system_locale_code(), c.locale) << (c.lang ? c.lang : "unset");
    EXPECT_EQ(services.default_language_name(), c.name) << (c.lang ? c.lang : "unset");
  }
}

TEST_F(PosixSettingsServicesTest, DisplayNamesAreInTheUsersLanguageAndEmptyWhenUnknown) {
  test::ScopedEnvironment env;
  env.SetLanguage("pl_PL.UTF-8");
  EXPECT_EQ(services.locale_display_name_from_code(L"de"), L"niemiecki");
  const std::wstring brazil = services.locale_display_name_from_code(L"pt-BR");
  EXPECT_FALSE(brazil.empty());
  // The Polish wording for pt-BR is not fixed here; it just has to exist and differ from that of
  // plain pt.
  EXPECT_NE(brazil, services.locale_display_name_from_code(L"pt"));
  // Some of these have the shape of a code but name no known language, others are malformed. They
  // have to give an empty name rather than the code itself.
  for (const wchar_t* unknown : {L"xx", L"ua", L"pb", L"", L"klingon", L"d\u00E9", L"de--x"}) {
    EXPECT_EQ(services.locale_display_name_from_code(unknown), L"") << unknown;
  }
  env.SetLanguage("en_US.UTF-8");
  EXPECT_EQ(services.locale_display_name_from_code(L"de"), L"German");
  env.SetLanguage("C");
  EXPECT_EQ(services.locale_display_name_from_code(L"uk"), L"Ukrainian");
}

TEST_F(PosixSettingsServicesTest, FontFamiliesListTheInstalledFontsOnce) {
  const auto families = services.enumerate_font_families();
  // Needs the DejaVu Sans font on the machine that runs the test.
  EXPECT_NE(std::find(families.begin(), families.end(), L"DejaVu Sans"), families.end());
  // Sorted in a copy because adjacent_find sees just neighbouring duplicates; the order of the
  // service's own list is not tested.
  auto sorted = families;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

TEST_F(PosixSettingsServicesTest, AudioQuestionsGoToTheInjectedFunctions) {
  std::wstring name = L"stale";
  // The fixture's services have no audio functions. The empty id is still accepted, other ids are
  // not, and asking for the default name clears the stale text.
  EXPECT_TRUE(services.has_system_audio_output_id(""));
  EXPECT_FALSE(services.has_system_audio_output_id("pulse:sink"));
  EXPECT_FALSE(services.get_system_default_audio_output_name(&name));
  EXPECT_EQ(name, L"");

  std::vector<std::string> asked;
  PosixSettingsServices wired(L"", L"",
                              {[&](const std::string& id) {
                                 asked.push_back(id);
                                 return id == "pulse:sink";
                               },
                               [] { return std::wstring(L"Built-in Audio"); }});
  EXPECT_TRUE(wired.has_system_audio_output_id(""));
  EXPECT_TRUE(wired.has_system_audio_output_id("pulse:sink"));
  EXPECT_FALSE(wired.has_system_audio_output_id("coreaudio:x"));
  // Two of the three questions arrive here: the empty id is answered without calling the injected
  // function.
  EXPECT_EQ(asked, (std::vector<std::string>{"pulse:sink", "coreaudio:x"}));
  EXPECT_TRUE(wired.get_system_default_audio_output_name(&name));
  EXPECT_EQ(name, L"Built-in Audio");
  EXPECT_FALSE(wired.get_system_default_audio_output_name(nullptr));
}

TEST_F(PosixSettingsServicesTest, FilesAreFoundIgnoringCaseExactSpellingFirst) {
  const fs::path lang = temp.path() / "Lang";
  fs::create_directory(lang);
  temp.Write("Lang/english.ini", "e");
  temp.Write("Lang/German.ini", "G");
  // German.ini and german.ini have to exist side by side, so the test needs a file system that
  // tells case apart.
  temp.Write("Lang/german.ini", "g");
  fs::create_directory(lang / "FRENCH.ini");
  const std::wstring folder = W(lang) + L"/";
  struct Case {
    const wchar_t* name;
    const char* found;  // file name, or "" for none
  };
  // An exact spelling wins, so german.ini finds itself. GERMAN.ini matches both files loosely and
  // gets German.ini. FRENCH.ini is a folder and does not count, and a name containing a path is
  // refused even though it leads to an existing file.
  const Case cases[] = {{L"English.ini", "english.ini"}, {L"ENGLISH.INI", "english.ini"},
                        {L"german.ini", "german.ini"},   {L"GERMAN.ini", "German.ini"},
                        {L"french.ini", ""},             {L"dutch.ini", ""},
                        {L"../Lang/english.ini", ""},    {L"", ""}};
  for (const auto& c : cases) {
    const std::wstring found = services.find_file_ignoring_case(folder, c.name);
    const std::wstring want = *c.found ? W(lang / c.found) : L"";
    EXPECT_EQ(found, want) << c.name;
  }
  // The folder may also come without its closing slash.
  EXPECT_EQ(services.find_file_ignoring_case(W(lang), L"english.ini"), W(lang / "english.ini"));
}

}  // namespace
}  // namespace player::platform
