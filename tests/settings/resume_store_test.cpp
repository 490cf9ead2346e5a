/*
 * Records playback positions in an ini file held by fake services and reads them back by media
 * path. A point goes through the clamp, is stored under an escaped key, and is looked up by the
 * same path; without an entry, the last media kept in the state is the fallback. The file's text
 * is checked as well as the loaded values, because a badly escaped path could add lines or keys
 * and still load.
 */
#include "settings/resume_store.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "settings/state_paths.h"
#include "tests/settings/fake_settings_services.h"

namespace player_setup::core {
namespace {

TEST(ClampResumePosition, KeepsFiveSecondsBeforeTheEndOfLongerMedia) {
  struct Case {
    int64_t position, duration, want;
  };
  // Beyond 5000 ms of media the limit is the duration minus 5000: 59000 of 60000 becomes 55000,
  // and 5001 of 5001 becomes 1. Shorter or unknown durations leave the position alone, and a
  // negative position becomes 0.
  const Case cases[] = {{59000, 60000, 55000}, {55000, 60000, 55000}, {54999, 60000, 54999},
                        {3000, 4000, 3000},    {4000, 4000, 4000},    {-10, 60000, 0},
                        {0, 0, 0},             {1, 0, 1},             {70000, 60000, 55000},
                        {5001, 5001, 1},       {10, -1, 10}};
  for (const auto& c : cases) {
    EXPECT_EQ(ClampResumePosition(c.position, c.duration), c.want) << c.position << "/" << c.duration;
  }
}

class ResumeStoreTest : public ::testing::Test {
 protected:
  // The paths must be set in the state before a point can be recorded or loaded, so the fixture
  // does it for each test.
  ResumeStoreTest() { EXPECT_TRUE(InitializePaths(services, &state)); }
  int64_t Loaded(const wchar_t* path) {
    // Starting at -1 tells "set to 0 because nothing was found" from "left untouched".
    int64_t position = -1;
    LoadResumePosition(services, &state, path, &position);
    return position;
  }
  test::FakeSettingsServices services;
  State state;
};

TEST_F(ResumeStoreTest, EntriesAreAddedOrReplacedAndReadBackByPath) {
  RecordResumePoint(services, state, L"/m/a.mkv", 59000, 60000);
  RecordResumePoint(services, state, L"/m/\u0142.mkv", 1234, 0);
  // The second point for a path replaces the first in place: the entry stays on the first line and
  // no duplicate key appears.
  RecordResumePoint(services, state, L"/m/a.mkv", 42000, 60000);
  EXPECT_EQ(services.Text(L"/config/Tolvane/Autoresume.ini"),
            "/m/a.mkv=42000\r\n/m/\xC5\x82.mkv=1234\r\n\r\n");
  EXPECT_EQ(Loaded(L"/m/a.mkv"), 42000);
  EXPECT_EQ(Loaded(L"/m/\u0142.mkv"), 1234);
  EXPECT_EQ(Loaded(L"/m/other.mkv"), 0);
  RecordResumePoint(services, state, L"/m/a.mkv", -10, 60000);  // a zero is written too
  EXPECT_EQ(services.Text(L"/config/Tolvane/Autoresume.ini").find("/m/a.mkv=0\r\n"), 0u);
  EXPECT_EQ(Loaded(L"/m/a.mkv"), 0);
}

// The key of a file whose name is no UTF-8 is its own bytes, as the file system knows it.
TEST_F(ResumeStoreTest, AFileNameThatIsNoUtf8IsKeyedByItsBytes) {
  RecordResumePoint(services, state, L"/m/film\xDCFF.mkv", 3000, 0);
  // U+FFFD is what a bad byte is commonly shown as, so these two names look alike. They must keep
  // separate entries, FF against EF BF BD, or one film would resume at the other's position.
  RecordResumePoint(services, state, L"/m/film\uFFFD.mkv", 4000, 0);
  const std::string text = services.Text(L"/config/Tolvane/Autoresume.ini");
  EXPECT_NE(text.find("/m/film\xFF.mkv=3000\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("/m/film\xEF\xBF\xBD.mkv=4000\r\n"), std::string::npos) << text;
  EXPECT_EQ(Loaded(L"/m/film\xDCFF.mkv"), 3000);
  EXPECT_EQ(Loaded(L"/m/film\uFFFD.mkv"), 4000) << "another file, shown alike";
}

TEST_F(ResumeStoreTest, TheLastMediaIsTheFallbackComparedExactly) {
  // No resume file is written here, so the position can come just from these two members.
  state.auto_resume_file = L"/m/Film.mkv";
  state.auto_resume_pos = 7000;
  int64_t position = -1;
  EXPECT_TRUE(LoadResumePosition(services, &state, L"/m/Film.mkv", &position));
  EXPECT_EQ(position, 7000);
  // Another file on a case-sensitive file system: no shared resume point.
  EXPECT_FALSE(LoadResumePosition(services, &state, L"/m/film.mkv", &position));
  EXPECT_EQ(position, 0);
}

TEST_F(ResumeStoreTest, AnyPathReadsBackAsItselfAndAddsNoOtherKeyOrLine) {
  const std::wstring paths[] = {
      L"/m/a=b.mkv",    L"/m/x\n[General]\nAutoResume=true\n#", L"#/m/c.mkv", L";c.mkv",
      L"[x]",           L"%2Fm.mkv",   L"/m/trailing ",  L" /m/leading", L"/m/tab\there.mkv",
      L"/m/a%3Db.mkv",  L"/m/\u0142=\u00F3.mkv",
  };
  RecordResumePoint(services, state, L"/m/ok.mkv", 5000, 0);
  // Both loops count up from 1000 in steps of 1000, so the first path gets 2000 and a value read
  // from a neighbour's entry would not match.
  int64_t position = 1000;
  for (const auto& path : paths) RecordResumePoint(services, state, path, position += 1000, 0);
  position = 1000;
  for (const auto& path : paths) EXPECT_EQ(Loaded(path.c_str()), position += 1000) << testing::PrintToString(path);
  EXPECT_EQ(Loaded(L"/m/ok.mkv"), 5000);
  EXPECT_EQ(Loaded(L"/m/a"), 0);  // no bogus key from the "=" in "/m/a=b.mkv"
  const std::string text = services.Text(L"/config/Tolvane/Autoresume.ini");
  EXPECT_EQ(text.find("[General]"), std::string::npos) << text;
  // One line for each path, one for "/m/ok.mkv" and the blank line at the end: 11 + 2 = 13. A line
  // break let through from a path would raise the count.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(std::size(paths)) + 2) << text;
  // Files written before keep reading: plain keys are as they were.
  EXPECT_NE(text.find("/m/ok.mkv=5000\r\n"), std::string::npos) << text;
}

TEST_F(ResumeStoreTest, BadArgumentsAndUnreadableFilesGiveNothing) {
  // The 5 must turn into 0, so a failed load still resets the caller's position.
  int64_t position = 5;
  EXPECT_FALSE(LoadResumePosition(services, nullptr, L"/m/a", &position));
  EXPECT_EQ(position, 0);
  EXPECT_FALSE(LoadResumePosition(services, &state, nullptr, &position));
  EXPECT_FALSE(LoadResumePosition(services, &state, L"", &position));
  EXPECT_FALSE(LoadResumePosition(services, &state, L"/m/a", nullptr));
  services.files[L"/config/Tolvane/Autoresume.ini"] = "\xFF\xFE\x00";  // odd UTF-16
  EXPECT_FALSE(LoadResumePosition(services, &state, L"/m/a", &position));
  services.fail_writes = true;
  RecordResumePoint(services, state, L"/m/a", 5000, 0);  // the failure is ignored
  // The one write was tried and counted although it failed, and the caller gets no error.
  EXPECT_EQ(services.writes, 1);
}

}  // namespace
}  // namespace player_setup::core
