/*
 * Tests the search for subtitles beside a movie, first on a folder in memory and then on real
 * folders. FakeFolder fixes the listing order and the file contents, so the order of results, the
 * look into text files and the choice of a first subtitle can be checked exactly. LocalFolderTest
 * runs the same scan through the POSIX services on a temporary folder, with the links, pipes,
 * devices, odd names and permissions that only a file system has. There the listing order is not
 * known in advance, so names are sorted before they are compared.
 */
#include "subtitles/local_subtitle_scan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/strict_utf8.h"
#include "platform/utf8_codec.h"
#include "subtitles/posix_local_subtitle_services.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using player_core::LocalSubtitleFile;

// A folder in memory: the listing order is the test's, and every call is counted.
class FakeFolder final : public player_core::LocalSubtitleServices {
 public:
  // Listing and files are independent: a name can be listed without existing as a file, and a file
  // can exist without being listed. A test has to fill whichever the function under test asks for.
  std::vector<std::wstring> listing;            // names in the order the folder gives them
  std::map<std::wstring, std::string> files;    // full path -> bytes (regular files)
  // Mutable because the interface's methods are const.
  mutable int calls = 0;

  // The folder argument is ignored, so the same names come back for whatever folder is asked
  // about.
  bool EnumerateRegularFileNames(const std::wstring&, std::vector<std::wstring>* names) const override {
    ++calls;
    *names = listing;
    return true;
  }
  bool IsRegularFile(const std::wstring& path) const override {
    ++calls;
    return files.count(path) != 0;
  }
  bool ReadPrefix(const std::wstring& path, uint64_t max, std::vector<uint8_t>* bytes) const override {
    ++calls;
    const auto it = files.find(path);
    if (it == files.end()) return false;
    const std::string& all = it->second;
    // Clamping to the file's size keeps the end iterator inside the string when max is larger than
    // the file.
    bytes->assign(all.begin(), all.begin() + static_cast<long>(std::min<uint64_t>(max, all.size())));
    return true;
  }
  // An exact comparison, so paths that differ only in letter case count as two files. This call
  // does not raise the counter.
  bool SamePath(const std::wstring& a, const std::wstring& b) const override { return a == b; }
};

std::vector<std::wstring> Names(const std::vector<LocalSubtitleFile>& list) {
  std::vector<std::wstring> names;
  for (const auto& file : list) names.push_back(file.name);
  return names;
}

// Three lines that each start with a number in braces, the shape a .txt file needs to be taken for
// a subtitle.
const std::string kBracketed = "{1}{50}Pierwsza\n{51}{90}Druga\n{91}{120}Trzecia\n";

TEST(ScanLocalSubtitles, ListsByExtensionTableFrontInsertedSoTheLastExtensionComesFirst) {
  FakeFolder folder;
  folder.listing = {L"b.srt", L"movie.mkv", L"a.ASS", L"c.srt", L"x.txt", L"s.sub", L"m.smi",
                    L"q.ssa", L"ignored.idx", L"srt"};
  // Gives every listed name a file, the movie included, because a scan whose media file does not
  // exist finds nothing.
  for (const auto& name : folder.listing) folder.files[L"/m/" + name] = "1";
  // Replaces the "1" from the loop: a .txt file is listed only if its content looks like a
  // subtitle.
  folder.files[L"/m/x.txt"] = kBracketed;
  std::vector<LocalSubtitleFile> list{{L"/old", L"old"}};
  ScanLocalSubtitles(L"/m/movie.mkv", folder, &list);
  // Extensions are handled one after another and each hit goes to the front, so the result is
  // reversed: .txt was handled first and ends up last. Within .srt the same holds, as b.srt is
  // listed before c.srt but comes out after it. The entry "srt" has no dot and is left out, and
  // the old content of the list is gone.
  EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"a.ASS", L"m.smi", L"q.ssa", L"c.srt",
                                                    L"b.srt", L"s.sub", L"x.txt"}));
  EXPECT_EQ(list.front().path, L"/m/a.ASS");
}

TEST(ScanLocalSubtitles, NeedsAFolderAndAMediaFileThatExists) {
  FakeFolder folder;
  folder.listing = {L"film.srt"};
  folder.files[L"/m/film.srt"] = "1";
  std::vector<LocalSubtitleFile> list;
  ScanLocalSubtitles(L"film.mkv", folder, &list);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(folder.calls, 0) << "a path without a folder never reaches the file system";
  ScanLocalSubtitles(L"/m/film.mkv", folder, &list);  // the media is not a regular file
  EXPECT_TRUE(list.empty());
  // A null list only has to be survived.
  ScanLocalSubtitles(L"/m/film.mkv", folder, nullptr);
}

TEST(ScanLocalSubtitles, TextFilesCountOnlyWhenTheirFirstLinesAreBracketed) {
  const std::string utf16le_bom = std::string("\xFF\xFE", 2) + [] {
    std::string units;
    // The braces build a string of two characters, the letter and a zero byte, which is one
    // little-endian UTF-16 unit for these ASCII letters. The big-endian text below puts the zero
    // first.
    for (char c : kBracketed) units += std::string{c, '\0'};
    return units;
  }();
  const std::string utf16be_bom = std::string("\xFE\xFF", 2) + [] {
    std::string units;
    for (char c : kBracketed) units += std::string{'\0', c};
    return units;
  }();
  // The first two lines decide, and a further line has to follow them. "{1}a\n{2}b\nc\n" is listed
  // although its third line is plain, while "[1]a\n[2]b" is refused because it ends with the
  // second. The texts with 9000 filler characters reach past the part that is read at first: a
  // long line counts if it opens with brackets, and does not if it is plain.
  const struct {
    const char* what;
    std::string bytes;
    bool listed;
  } cases[] = {
      {"frames in braces", kBracketed, true},
      {"times in brackets, CRLF", "[10][20]a\r\n[30][40]b\r\n[50][60]c\r\n", true},
      {"three line feeds, the last line empty", "{1}a\n{2}b\nc\n", true},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + kBracketed, true},
      {"Windows-1250 letters", "{1}{50}Za\xBF\xF3\xB3\xE6\n{51}{90}g\xEA\x9C\n{9}\n", true},
      {"UTF-16 little-endian with a byte-order mark", utf16le_bom, true},
      {"UTF-16 big-endian with a byte-order mark", utf16be_bom, true},
      {"UTF-16 little-endian without a byte-order mark", utf16le_bom.substr(2), true},
      {"UTF-16 big-endian without a byte-order mark", utf16be_bom.substr(2), true},
      {"plain notes", "Notatki\nz filmu\ndo zrobienia\nkoniec\n", false},
      {"two bracketed lines", "[1]a\n[2]b", false},
      {"second line plain", "{1}a\nb\n{3}c\n{4}d\n", false},
      {"first line empty", "\n{1}a\n{2}b\n{3}c\n", false},
      {"empty", "", false},
      {"a byte-order mark alone", "\xFF\xFE{", false},
      {"brackets beyond the probe", std::string(9000, ' ') + kBracketed, false},
      // A cue longer than the probe: a subtitle still, which the look tells.
      {"a first cue longer than the probe", "[5][40]" + std::string(9000, 'a') + "\n[50][60]b\n", true},
      {"a second cue longer than the probe", "{1}{50}a\n{51}{90}" + std::string(9000, 'b') + "\n", true},
      {"plain text longer than the probe after a bracketed line", "[5][40]a\n" + std::string(9000, 'b'), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeFolder folder;
    folder.listing = {L"film.txt"};
    // An empty movie file is enough, as the media only has to exist.
    folder.files[L"/m/film.mkv"] = "";
    folder.files[L"/m/film.txt"] = c.bytes;
    std::vector<LocalSubtitleFile> list;
    ScanLocalSubtitles(L"/m/film.mkv", folder, &list);
    EXPECT_EQ(list.size(), c.listed ? 1u : 0u);
  }
}

TEST(InsertLocalSubtitle, AddsAtTheFrontOnceAndNeverEmptyEntries) {
  FakeFolder folder;
  std::vector<LocalSubtitleFile> list;
  player_core::InsertLocalSubtitle(&list, L"/m/a.srt", L"a.srt", folder);
  player_core::InsertLocalSubtitle(&list, L"/m/b.srt", L"b.srt", folder);
  // The path decides what is a duplicate, not the name: this call neither renames a.srt nor moves
  // it to the front.
  player_core::InsertLocalSubtitle(&list, L"/m/a.srt", L"again", folder);
  player_core::InsertLocalSubtitle(&list, L"/m/A.srt", L"A.srt", folder);  // case matters
  player_core::InsertLocalSubtitle(&list, L"", L"x", folder);
  player_core::InsertLocalSubtitle(&list, L"/m/x.srt", L"", folder);
  player_core::InsertLocalSubtitle(nullptr, L"/m/x.srt", L"x", folder);
  // Built up step by step: a, then b in front of a, then A in front of both. The calls with an
  // empty path, an empty name or no list add nothing.
  EXPECT_EQ(Names(list), (std::vector<std::wstring>{L"A.srt", L"b.srt", L"a.srt"}));
}

TEST(FindExactLocalSubtitle, TriesTheMediaStemWithEachExtensionInTableOrder) {
  FakeFolder folder;
  // Only files is filled, not listing: the exact search asks for each possible path by itself and
  // needs no folder listing.
  folder.files = {{L"/m/film.sub", ""}, {L"/m/film.srt", ""}, {L"/m.d/film.ass", ""}};
  std::wstring found = L"old";
  EXPECT_TRUE(player_core::FindExactLocalSubtitle(L"/m/film.mkv", folder, &found));
  // Both film.sub and film.srt exist; .sub wins because it comes earlier in the extension table.
  EXPECT_EQ(found, L"/m/film.sub");
  // The media has no extension and the only dot is in the folder name. Cutting at that dot would
  // leave "/m" as the stem, and film.ass would not be found.
  EXPECT_TRUE(player_core::FindExactLocalSubtitle(L"/m.d/film", folder, &found));
  EXPECT_EQ(found, L"/m.d/film.ass");
  EXPECT_FALSE(player_core::FindExactLocalSubtitle(L"/x/film.mkv", folder, &found));
  // A failed search clears the earlier result, so a caller cannot go on with an old path.
  EXPECT_EQ(found, L"");
  EXPECT_FALSE(player_core::FindExactLocalSubtitle(L"/m/film.mkv", folder, nullptr));

  // The library looks for its own kinds only, never ".txt", which comes first in the table,
  // and of the files named as the media takes the first by name.
  folder.files[L"/m/film.txt"] = kBracketed;
  // The library search works from the listing. film.sub stands before film.srt here, yet film.srt
  // is expected, because by name "film.srt" sorts before "film.sub".
  folder.listing = {L"film.txt", L"film.sub", L"film.srt", L"film.mkv"};
  EXPECT_TRUE(player_core::FindExactLocalSubtitle(L"/m/film.mkv", folder, &found));
  EXPECT_EQ(found, L"/m/film.txt");
  EXPECT_TRUE(player_core::FindLibraryLocalSubtitle(L"/m/film.mkv", folder, &found));
  EXPECT_EQ(found, L"/m/film.srt");
  folder.files = {{L"/t/film.txt", kBracketed}};
  folder.listing = {L"film.txt"};
  EXPECT_FALSE(player_core::FindLibraryLocalSubtitle(L"/t/film.mkv", folder, &found));
  EXPECT_EQ(found, L"");

  // Takes film.txt away again, so that film.sub is once more the first exact match.
  folder.files = {{L"/m/film.sub", ""}, {L"/m/film.srt", ""}, {L"/m.d/film.ass", ""}};
  const std::vector<LocalSubtitleFile> list{{L"/x/z.srt", L"z.srt"}};
  // The exact match beats the list. Without one the list's entry is taken, even though the fake
  // has no file of that path, and with an empty list the answer is an empty string.
  EXPECT_EQ(player_core::SelectInitialLocalSubtitle(L"/m/film.mkv", list, folder), L"/m/film.sub");
  EXPECT_EQ(player_core::SelectInitialLocalSubtitle(L"/x/film.mkv", list, folder), L"/x/z.srt");
  EXPECT_EQ(player_core::SelectInitialLocalSubtitle(L"/x/film.mkv", {}, folder), L"");
}

// Real folders on disk, built as the bad-input fixtures of a user's movie folder.
class LocalFolderTest : public testing::Test {
 protected:
  // Always scans for movie.mkv, so a test has to write that file first or the list stays empty.
  std::vector<LocalSubtitleFile> Scan() {
    std::vector<LocalSubtitleFile> list;
    ScanLocalSubtitles((dir.path() / "movie.mkv").wstring(), services, &list);
    return list;
  }
  // Sorting compares character values, so capitals come before small letters: "Movie.SRT" stands
  // ahead of "frames.txt".
  std::vector<std::wstring> SortedNames() {
    auto names = Names(Scan());
    std::sort(names.begin(), names.end());
    return names;
  }

  test::TempDir dir;
  tl::PosixLocalSubtitleServices services;
};

TEST_F(LocalFolderTest, ListsRegularSubtitleFilesAndLinksToThemOnly) {
  dir.Write("movie.mkv", "film");
  dir.Write("Movie.SRT", "1");
  dir.Write("movie.ass", "2");
  dir.Write("frames.txt", kBracketed);
  dir.Write("notes.txt", "a\nb\nc\nd\n");
  // A link to a regular file is listed under its own name and extension, not those of its target.
  fs::create_symlink(dir.path() / "movie.ass", dir.path() / "link.ssa");
  fs::create_directory(dir.path() / "folder.srt");
  fs::create_symlink(dir.path() / "folder.srt", dir.path() / "folderlink.srt");
  // Opening a pipe for reading waits until a writer appears, so a scan that opened one of these
  // would hang. The .txt pipe matters most, since text files are opened to look at their first
  // lines.
  mkfifo((dir.path() / "pipe.srt").c_str(), 0600);
  mkfifo((dir.path() / "pipe.txt").c_str(), 0600);
  // /dev/zero never ends, so reading it to the end would not finish. The links have subtitle
  // extensions but lead to a device, which is no regular file.
  fs::create_symlink("/dev/zero", dir.path() / "zero.srt");
  fs::create_symlink("/dev/zero", dir.path() / "zero.txt");
  fs::create_symlink(dir.path() / "gone.srt", dir.path() / "dangling.srt");
  const auto list = Scan();
  // This order holds whatever the folder's own order is: .ass is last in the extension table, so
  // its only file is inserted last and stands in front.
  EXPECT_EQ(Names(list).front(), L"movie.ass");
  EXPECT_EQ(SortedNames(), (std::vector<std::wstring>{L"Movie.SRT", L"frames.txt", L"link.ssa",
                                                       L"movie.ass"}));
  for (const auto& file : list) EXPECT_EQ(file.path, (dir.path() / file.name).wstring());
}

TEST_F(LocalFolderTest, AwkwardNamesAreListedAsTheyAre) {
  dir.Write("movie.mkv", "film");
  // A backslash is an ordinary character in a Linux file name, not a separator. ".srt" is listed
  // although nothing stands before the dot. The last name has 254 bytes, one less than the usual
  // limit of 255.
  const std::vector<std::string> names = {
      "a b.srt", "quote'\".srt", "back\\slash.srt", "line\nfeed.srt", "star*?[].srt",
      "-dash.srt", ".srt", "zażółć.srt", "日本語.ass", "tab\t.sub", std::string(250, 'x') + ".srt"};
  std::vector<std::wstring> wanted;
  for (const auto& name : names) {
    dir.Write(name, "1");
    wanted.push_back(vlc_lib::platform::Utf8ToWide(name.c_str()));
  }
  std::sort(wanted.begin(), wanted.end());
  EXPECT_EQ(SortedNames(), wanted);
}

// A name that is no UTF-8 keeps its bytes: it is listed beside the others, and its path
// reaches the file.
TEST_F(LocalFolderTest, ANameThatIsNotUtf8IsListedByItsBytesBesideTheOthers) {
  dir.Write("movie.mkv", "film");
  dir.Write("movie.srt", "1");
  dir.Write("latin\xB1.srt", "1");
  // The byte 0xB1 cannot stand alone in UTF-8, so the expected name is made with NameToWide, which
  // keeps the byte in a form that can be turned back.
  const std::wstring latin = tl::platform::NameToWide("latin\xB1.srt");
  EXPECT_EQ(SortedNames(), (std::vector<std::wstring>{latin, L"movie.srt"}));
  for (const auto& file : Scan()) {
    // Compares in bytes: turning the wide path back must give the very name on disk, otherwise the
    // file could be listed but not opened.
    EXPECT_EQ(tl::platform::WideToName(file.path), (dir.path() / tl::platform::WideToName(file.name)).string());
    EXPECT_TRUE(services.IsRegularFile(file.path));
  }
  // A folder of that name is not listed.
  fs::remove(dir.path() / "latin\xB1.srt");
  fs::create_directory(dir.path() / "latin\xB1");
  EXPECT_EQ(Names(Scan()), std::vector<std::wstring>{L"movie.srt"});
}

// A movie whose name is no UTF-8 finds the subtitles beside it.
TEST_F(LocalFolderTest, AMovieWhoseNameIsNotUtf8FindsItsSubtitles) {
  dir.Write("film\xFF.mkv", "film");
  dir.Write("film\xFF.srt", "1");
  dir.Write("other.ass", "2");
  std::vector<LocalSubtitleFile> list;
  // Called directly, because Scan() looks for movie.mkv; the path goes through NameToWide so that
  // the 0xFF byte is not lost on the way.
  ScanLocalSubtitles(tl::platform::NameToWide((dir.path() / "film\xFF.mkv").string()), services, &list);
  auto names = Names(list);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::wstring>{tl::platform::NameToWide("film\xFF.srt"), L"other.ass"}));
}

TEST_F(LocalFolderTest, AFolderOfThousandsOfFilesIsScannedWhole) {
  dir.Write("movie.mkv", "film");
  // The pictures are there only as bulk: a scan that stopped after a fixed number of entries could
  // miss some of the 20 subtitles.
  for (int i = 0; i < 5000; ++i) dir.Write("clip" + std::to_string(i) + ".jpg", "");
  for (int i = 0; i < 20; ++i) dir.Write("part" + std::to_string(i) + ".srt", "1");
  EXPECT_EQ(Scan().size(), 20u);
}

TEST_F(LocalFolderTest, UnreadableTextFilesAreSkippedOtherSubtitlesStay) {
  // Permission bits do not stop root from reading, so locked.txt would be listed and the check
  // would fail.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  dir.Write("movie.mkv", "film");
  dir.Write("locked.txt", kBracketed);
  dir.Write("locked.srt", "1");
  chmod((dir.path() / "locked.txt").c_str(), 0);
  chmod((dir.path() / "locked.srt").c_str(), 0);
  // locked.txt must be opened to see whether its lines are bracketed, so it drops out. locked.srt
  // is accepted by its extension and file type, without being read.
  EXPECT_EQ(Names(Scan()), std::vector<std::wstring>{L"locked.srt"});
}

TEST_F(LocalFolderTest, MissingMediaOrAFolderAsMediaGiveNothing) {
  // A subtitle is present, so the empty lists below come from the media path and not from an empty
  // folder.
  dir.Write("film.srt", "1");
  std::vector<LocalSubtitleFile> list;
  ScanLocalSubtitles((dir.path() / "missing.mkv").wstring(), services, &list);
  EXPECT_TRUE(list.empty());
  fs::create_directory(dir.path() / "folder.mkv");
  ScanLocalSubtitles((dir.path() / "folder.mkv").wstring(), services, &list);
  EXPECT_TRUE(list.empty());
}

TEST_F(LocalFolderTest, PrefixReadsAreBoundedAndRefuseWhatIsNotAFile) {
  dir.Write("ten.txt", "0123456789");
  mkfifo((dir.path() / "pipe.txt").c_str(), 0600);
  fs::create_symlink("/dev/zero", dir.path() / "zero.txt");
  const struct {
    const char* name;
    uint64_t max;
    bool ok;
    std::string bytes;
  } cases[] = {
      {"ten.txt", 4, true, "0123"},       {"ten.txt", 100, true, "0123456789"},
      {"ten.txt", 0, true, ""},           {"pipe.txt", 100, false, ""},
      {"zero.txt", 100, false, ""},       {"missing.txt", 100, false, ""},
      {".", 100, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.max));
    // Starts with two bytes in it, so the check below also shows that old content is dropped, on
    // failure as well as on success.
    std::vector<uint8_t> bytes{1, 2};
    EXPECT_EQ(services.ReadPrefix((dir.path() / c.name).wstring(), c.max, &bytes), c.ok);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes);
  }
  EXPECT_FALSE(services.ReadPrefix((dir.path() / "ten.txt").wstring(), 4, nullptr));
  std::vector<std::wstring> names;
  EXPECT_FALSE(services.EnumerateRegularFileNames(L"", &names));
  EXPECT_FALSE(services.EnumerateRegularFileNames((dir.path() / "missing").wstring(), &names));
  EXPECT_FALSE(services.EnumerateRegularFileNames(dir.path().wstring(), nullptr));
}

}  // namespace
