#include "settings/resume_store.h"

#include <gtest/gtest.h>

#include "settings/state_paths.h"
#include "tests/settings/fake_settings_services.h"

namespace player_setup::core {
namespace {

TEST(ClampResumePosition, KeepsFiveSecondsBeforeTheEndOfLongerMedia) {
  struct Case {
    int64_t position, duration, want;
  };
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
  ResumeStoreTest() { EXPECT_TRUE(InitializePaths(services, &state)); }
  int64_t Loaded(const wchar_t* path) {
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

TEST_F(ResumeStoreTest, TheLastMediaIsTheFallbackComparedExactly) {
  state.auto_resume_file = L"/m/Film.mkv";
  state.auto_resume_pos = 7000;
  int64_t position = -1;
  EXPECT_TRUE(LoadResumePosition(services, &state, L"/m/Film.mkv", &position));
  EXPECT_EQ(position, 7000);
  // Another file on a case-sensitive file system: no shared resume point.
  EXPECT_FALSE(LoadResumePosition(services, &state, L"/m/film.mkv", &position));
  EXPECT_EQ(position, 0);
  // A path the file cannot hold as a key ("=" splits it) still resumes through the record.
  state.auto_resume_file = L"/m/a=b.mkv";
  RecordResumePoint(services, state, L"/m/a=b.mkv", 9000, 60000);
  EXPECT_EQ(Loaded(L"/m/a=b.mkv"), 7000);
}

TEST_F(ResumeStoreTest, APathWithALineBreakWritesNoLines) {
  RecordResumePoint(services, state, L"/m/ok.mkv", 5000, 0);
  RecordResumePoint(services, state, L"/m/x\n[General]\nAutoResume=true\n#", 5000, 0);
  EXPECT_EQ(services.Text(L"/config/Tolvane/Autoresume.ini"), "/m/ok.mkv=5000\r\n\r\n");
}

TEST_F(ResumeStoreTest, BadArgumentsAndUnreadableFilesGiveNothing) {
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
  EXPECT_EQ(services.writes, 1);
}

}  // namespace
}  // namespace player_setup::core
