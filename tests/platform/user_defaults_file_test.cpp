/*
 * Checks that the defaults store keeps arbitrary keys and values in a line-based file without
 * loss. The tests write through UserDefaultsFile, then read back both through Get and by parsing
 * the raw file, so an escaping error cannot hide behind an object's own state. Each test works in
 * its own temporary folder.
 */
#include "platform/user_defaults_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using player::platform::ParseUserDefaults;
using player::platform::UserDefaultsFile;

// Keys and values that would end a line, open a section, split key from value or start a
// comment if they were written as they are.
const std::vector<std::string> kHostile = {
    "DownloadedSubtitleExtension:/m/a=b.mkv",
    "DownloadedSubtitleExtension:/m/[General]\nSelLang=english",
    "DownloadedSubtitleExtension:/m/line\r\nbreak.mkv",
    "DownloadedSubtitleExtension:/m/%41;#comment",
    "DownloadedSubtitleExtension:/m/\xFF\xFEnot utf8 \xC5\x82.mkv",
    "=leading equals",
    " spaced ",
};

TEST(UserDefaultsFile, HostileKeysAndValuesComeBackExactlyAndStayOneLineEach) {
  test::TempDir dir;
  UserDefaultsFile defaults((dir.path() / "UserDefaults.ini").string());
  for (size_t i = 0; i < kHostile.size(); ++i) {
    // Each string serves once as a key and once as the value of the key before it; the last key
    // takes the first string. Both sides of the equals sign thus meet every hostile form.
    ASSERT_TRUE(defaults.Set(kHostile[i], kHostile[(i + 1) % kHostile.size()]));
  }
  for (size_t i = 0; i < kHostile.size(); ++i) {
    EXPECT_EQ(defaults.Get(kHostile[i]), kHostile[(i + 1) % kHostile.size()]) << i;
  }
  const std::string text = test::ReadAll(defaults.path());
  size_t lines = 0;
  // Seven keys must give eight line ends. A raw newline from a key or value would raise the count.
  for (const char c : text) lines += c == '\n';
  EXPECT_EQ(lines, kHostile.size() + 1);  // the section line and one per key
  EXPECT_EQ(text.rfind("[UserDefaults]\n", 0), 0u);
  EXPECT_EQ(ParseUserDefaults(text).size(), kHostile.size());

  // The removed key's text is still stored as the value of key 0, and key 2 must keep its own
  // value.
  ASSERT_TRUE(defaults.Remove(kHostile[1]));
  EXPECT_FALSE(defaults.Get(kHostile[1]).has_value());
  EXPECT_EQ(defaults.Get(kHostile[2]), kHostile[3]);

  struct stat status {};
  ASSERT_EQ(stat(defaults.path().c_str(), &status), 0);
  // Read and write for the owner alone, with no access for group or others.
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST(UserDefaultsFile, ConcurrentWritersLoseNoKey) {
  test::TempDir dir;
  const std::string path = (dir.path() / "UserDefaults.ini").string();
  constexpr int kWriters = 8;
  constexpr int kKeysEach = 25;
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    // The writer number is captured by value because the loop changes w while the thread runs. The
    // path can be shared by reference since all threads are joined before it goes away.
    writers.emplace_back([&, w] {
      UserDefaultsFile own(path);  // each writer its own object, as separate instances have
      for (int k = 0; k < kKeysEach; ++k) {
        const std::string key = "DownloadedSubtitleExtension:/w" + std::to_string(w) + "/=[" +
                                std::to_string(k) + "]\n";
        EXPECT_TRUE(own.Set(key, std::to_string(k) + ".srt"));
      }
    });
  }
  for (auto& writer : writers) writer.join();
  const auto values = ParseUserDefaults(test::ReadAll(path));
  // 8 writers with 25 keys each make 200. A writer that saved over another's update from an old
  // reading would leave fewer.
  EXPECT_EQ(values.size(), static_cast<size_t>(kWriters * kKeysEach));
  for (int w = 0; w < kWriters; ++w) {
    for (int k = 0; k < kKeysEach; ++k) {
      const std::string key =
          "DownloadedSubtitleExtension:/w" + std::to_string(w) + "/=[" + std::to_string(k) + "]\n";
      const auto found = values.find(key);
      ASSERT_NE(found, values.end()) << key;
      EXPECT_EQ(found->second, std::to_string(k) + ".srt");
    }
  }
}

TEST(UserDefaultsFile, AStoreWithoutAFileOrAFolderHoldsNothing) {
  test::TempDir dir;
  UserDefaultsFile none("");
  EXPECT_FALSE(none.Set("k", "v"));
  EXPECT_FALSE(none.Get("k").has_value());
  // Set must fail when the folder does not exist.
  UserDefaultsFile missingFolder((dir.path() / "missing" / "UserDefaults.ini").string());
  EXPECT_FALSE(missingFolder.Set("k", "v"));
  EXPECT_FALSE(missingFolder.Get("k").has_value());
}

}  // namespace
