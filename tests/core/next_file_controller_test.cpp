/*
 * Checks how the controller picks what to play after the current media: the next episode, the next
 * numbered part or the next file of the folder. The tests fill an in-memory folder tree, hand it
 * to a static search together with the current path, and compare the selection that comes back
 * field by field. The searches see the tree through the services interface, so the fake's wildcard
 * matching and listing order decide which candidates they meet. The fake also logs the patterns it
 * is asked for, which lets a test check the query as well as the answer.
 */
#include "core/next_file_controller.h"

#include <fnmatch.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/strict_utf8.h"

namespace {

using player_core::NextFileController;
using player_core::NextFileEntry;
using player_core::NextFileSelection;

// A folder tree in memory, listed in the order entries were added; records the patterns.
class FakeNextFileServices : public player_core::NextFileServices {
 public:
  struct Entry {
    std::wstring path;  // folders without a trailing "/"
    bool directory;
  };
  // Insertion order is listing order, so the order of the File and Folder calls sets which match a
  // search meets first. Adding a file does not add its parent: IsDirectory knows just the paths
  // given to Folder.
  std::vector<Entry> entries;
  // Mutable because FindEntries is const in the interface and still has to log its calls; the
  // oldest query is at the front.
  mutable std::vector<std::wstring> patterns;

  void File(const std::wstring& path) { entries.push_back({path, false}); }
  void Folder(const std::wstring& path) { entries.push_back({path, true}); }

  // Lists direct children: the text before an entry's last slash must equal the pattern's folder,
  // case included, while names match in any case. For /tv/SHOW.S01E06*.mkv the folder is /tv and
  // the name pattern is SHOW.S01E06*.mkv.
  std::vector<NextFileEntry> FindEntries(const std::wstring& pattern) const override {
    patterns.push_back(pattern);
    const size_t slash = pattern.rfind(L'/');
    const std::wstring folder = slash == std::wstring::npos ? L"" : pattern.substr(0, slash);
    std::wstring name_pattern = slash == std::wstring::npos ? pattern : pattern.substr(slash + 1);
    // A final *.* is turned into *, because fnmatch would otherwise demand a dot and leave out
    // names such as CD2.
    if (name_pattern.size() >= 3 && name_pattern.compare(name_pattern.size() - 3, 3, L"*.*") == 0)
      name_pattern = name_pattern.substr(0, name_pattern.size() - 3) + L"*";
    const std::string utf8_pattern = vlc_lib::platform::WideToUtf8(name_pattern);
    std::vector<NextFileEntry> rows;
    for (const Entry& e : entries) {
      const size_t at = e.path.rfind(L'/');
      if (e.path.substr(0, at) != folder) continue;
      const std::wstring name = e.path.substr(at + 1);
      if (fnmatch(utf8_pattern.c_str(), vlc_lib::platform::WideToUtf8(name).c_str(), FNM_CASEFOLD) == 0)
        rows.push_back({name, e.directory});
    }
    return rows;
  }
  // Keeps the final slash, so /tv/a.avi gives /tv/. A bare name gives an empty string, which is
  // the "no folder part" case below.
  std::wstring DirectoryPath(const std::wstring& path) const override {
    const size_t slash = path.rfind(L'/');
    return slash == std::wstring::npos ? L"" : path.substr(0, slash + 1);
  }
  std::wstring EnsureTrailingSeparator(std::wstring path) const override {
    if (!path.empty() && path.back() != L'/') path += L'/';
    return path;
  }
  std::wstring Join(const std::wstring& directory, const std::wstring& name) const override {
    if (directory.empty()) return name;
    return directory.back() == L'/' ? directory + name : directory + L"/" + name;
  }
  bool IsDirectory(const std::wstring& path) const override {
    // Folders are stored without a final slash, so one is dropped first; /m/CD2/ and /m/CD2 find
    // the same entry.
    std::wstring bare = path;
    if (!bare.empty() && bare.back() == L'/') bare.pop_back();
    for (const Entry& e : entries)
      if (e.directory && e.path == bare) return true;
    return false;
  }
  bool IsFile(const std::wstring& path) const override {
    for (const Entry& e : entries)
      if (!e.directory && e.path == path) return true;
    return false;
  }
  bool NamesEqualInsensitive(const std::wstring& a, const std::wstring& b) const override {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (towlower(a[i]) != towlower(b[i])) return false;
    return true;
  }
};

// The kind tells which search succeeded: 3 for an episode, 1 or 2 for a numbered part, 4 for the
// next file of the folder, 0 for nothing. Fields that a kind does not use must still hold their
// defaults.
void ExpectSelection(const NextFileSelection& got, const std::wstring& path, int kind, int number, int season,
                     wchar_t season_character) {
  EXPECT_EQ(got.path, path);
  EXPECT_EQ(got.kind, kind);
  EXPECT_EQ(got.number, number);
  EXPECT_EQ(got.season, season);
  EXPECT_EQ(got.seasonCharacter, season_character);
}

// An empty selection has a space as its season character, not a zero character.
void ExpectNothing(const NextFileSelection& got) { ExpectSelection(got, L"", 0, 0, 0, L' '); }

TEST(NextFileSearch, EmptyPathsFindNothing) {
  FakeNextFileServices fs;
  fs.File(L"a.avi");
  ExpectNothing(NextFileController::FindNextEpisode(fs, L""));
  ExpectNothing(NextFileController::FindNextNumberedPart(fs, L""));
  ExpectNothing(NextFileController::FindNextDirectoryFile(fs, L""));
  ExpectNothing(NextFileController::FindNextDirectoryFile(fs, L"a.avi"));  // no folder part
}

TEST(NextFileSearch, NextEpisodeInTheSameFolder) {
  FakeNextFileServices fs;
  fs.File(L"/tv/S01E05.avi");
  // The different case of the name and extension must not prevent the match, and the result keeps
  // the spelling of the listing.
  fs.File(L"/tv/s01e06.AVI");
  ExpectSelection(NextFileController::FindNextEpisode(fs, L"/tv/S01E05.avi"), L"/tv/s01e06.AVI", 3, 6, 1, L' ');

  FakeNextFileServices other;
  other.File(L"/tv/S01E05.avi");
  other.File(L"/tv/S01E06.mkv");  // the extension must match
  ExpectNothing(NextFileController::FindNextEpisode(other, L"/tv/S01E05.avi"));

  FakeNextFileServices named;
  named.File(L"/tv/Show.S01E05.720p.mkv");
  named.File(L"/tv/show.s01e06.1080p.mkv");
  ExpectSelection(NextFileController::FindNextEpisode(named, L"/tv/Show.S01E05.720p.mkv"),
                  L"/tv/show.s01e06.1080p.mkv", 3, 6, 1, L' ');
  // The query keeps the name up to the episode number in upper case, raises the number with its
  // leading zero, and puts * in place of the rest, so 720p can be followed by 1080p. The extension
  // is kept as written.
  EXPECT_EQ(named.patterns.front(), L"/tv/SHOW.S01E06*.mkv");
}

TEST(NextFileSearch, TheEpisodePatternIsBuiltFromTheName) {
  FakeNextFileServices fs;
  NextFileController::FindNextEpisode(fs, L"/tv/Show S01E99.mkv");
  ASSERT_FALSE(fs.patterns.empty());
  // The number may grow by a digit: 99 becomes 100 and is not cut to two places.
  EXPECT_EQ(fs.patterns.front(), L"/tv/SHOW S01E100*.mkv");

  // Brackets of the name keep their wildcard meaning: "[HD]" is one letter, H or D.
  FakeNextFileServices brackets;
  brackets.File(L"/tv/Show [HD] S01E06.mkv");
  brackets.File(L"/tv/Show D S01E06.mkv");
  // The pattern's [HD] stands for one character, so "Show D S01E06.mkv" matches, while the file
  // whose name really contains "[HD]" does not, although it is listed first.
  ExpectSelection(NextFileController::FindNextEpisode(brackets, L"/tv/Show [HD] S01E05.mkv"),
                  L"/tv/Show D S01E06.mkv", 3, 6, 1, L' ');
}

// When the current folder has no next episode, the search raises the number in the folder's name
// and looks for the next episode inside that folder.
TEST(NextFileSearch, NextEpisodeInTheNextEpisodesFolder) {
  FakeNextFileServices exact;
  exact.Folder(L"/tv/Show S02E03");
  exact.File(L"/tv/Show S02E03/Show S02E03.mkv");
  exact.Folder(L"/tv/Show S02E04");
  exact.File(L"/tv/Show S02E04/Show S02E04.mkv");
  ExpectSelection(NextFileController::FindNextEpisode(exact, L"/tv/Show S02E03/Show S02E03.mkv"),
                  L"/tv/Show S02E04/Show S02E04.mkv", 3, 4, 2, L' ');

  FakeNextFileServices extra;
  extra.Folder(L"/tv/Show S02E03");
  extra.File(L"/tv/Show S02E03/Show S02E03.mkv");
  // This file fits the raised folder name and is listed before the real folder, so the search has
  // to pass over matches that are not directories.
  extra.File(L"/tv/Show S02E04 notes.txt");
  extra.Folder(L"/tv/Show S02E04 extra");
  extra.File(L"/tv/Show S02E04 extra/Show S02E04.mkv");
  ExpectSelection(NextFileController::FindNextEpisode(extra, L"/tv/Show S02E03/Show S02E03.mkv"),
                  L"/tv/Show S02E04 extra/Show S02E04.mkv", 3, 4, 2, L' ');

  // The folder gives its numbers; the file keeps its own next number in the pattern.
  FakeNextFileServices mixed;
  mixed.Folder(L"/tv/S03E01");
  mixed.Folder(L"/tv/S03E02");
  mixed.File(L"/tv/S03E02/x S01E08.avi");
  // The folder goes from S03E01 to S03E02 and the file from S01E07 to S01E08. The match is found
  // by the file's number 8, but the selection reports the folder's episode 2 and season 3.
  ExpectSelection(NextFileController::FindNextEpisode(mixed, L"/tv/S03E01/x S01E07.avi"), L"/tv/S03E02/x S01E08.avi",
                  3, 2, 3, L' ');
}

// Each row is a tree, a current path and the expected selection. A letter counts by its place in
// the alphabet, so b is reported as 2. Kind 2 carries the character before the x or E, which is 1
// for both 1x05 and S01E09. Raising just the last digit of S01E09 would give S01E010, which is not
// listed, so that row depends on the pair.
TEST(NextFileSearch, NumberedParts) {
  struct Case {
    const char* name;
    std::vector<std::wstring> files;
    std::vector<std::wstring> folders;
    std::wstring media;
    std::wstring want;
    int kind, number;
    wchar_t season_character;
  } cases[] = {
      {"part1 to part2", {L"/m/Film part1.avi", L"/m/Film part2.avi"}, {}, L"/m/Film part1.avi",
       L"/m/Film part2.avi", 1, 2, L' '},
      {"part9 to part10", {L"/m/Film part9.avi", L"/m/Film part10.avi"}, {}, L"/m/Film part9.avi",
       L"/m/Film part10.avi", 1, 10, L' '},
      {"a letter", {L"/m/Film a.avi", L"/m/Film b.avi"}, {}, L"/m/Film a.avi", L"/m/Film b.avi", 1, 2, L' '},
      {"CD1 folder to CD2", {L"/m/CD1/movie.avi", L"/m/CD2/movie.avi"}, {L"/m/CD1", L"/m/CD2"},
       L"/m/CD1/movie.avi", L"/m/CD2/movie.avi", 1, 2, L' '},
      {"the second pass in CD2", {L"/m/CD1/Film a.avi", L"/m/CD2/Film b.avi"}, {L"/m/CD1", L"/m/CD2"},
       L"/m/CD1/Film a.avi", L"/m/CD2/Film b.avi", 1, 2, L' '},
      {"1x05 to 1x06 with a title", {L"/m/Movie 1x05.avi", L"/m/Movie 1x06 - Title.avi"}, {},
       L"/m/Movie 1x05.avi", L"/m/Movie 1x06 - Title.avi", 2, 6, L'1'},
      {"S01E05 comes back as a plain part", {L"/m/S01E05.mkv", L"/m/S01E06.mkv"}, {}, L"/m/S01E05.mkv",
       L"/m/S01E06.mkv", 1, 6, L' '},
      {"S01E09 needs the pair", {L"/m/x S01E09.mkv", L"/m/x S01E10.mkv"}, {}, L"/m/x S01E09.mkv",
       L"/m/x S01E10.mkv", 2, 10, L'1'},
      {"the extension's letter comes first", {L"/m/x.avi", L"/m/x.bvi"}, {}, L"/m/x.avi", L"/m/x.bvi", 1, 2, L' '},
      {"nothing follows", {L"/m/Film part3.avi"}, {}, L"/m/Film part3.avi", L"", 0, 0, L' '},
  };
  for (const auto& c : cases) {
    // The checks sit in a shared helper, so the trace is what names the failing row.
    SCOPED_TRACE(c.name);
    FakeNextFileServices fs;
    for (const auto& f : c.folders) fs.Folder(f);
    for (const auto& f : c.files) fs.File(f);
    const NextFileSelection got = NextFileController::FindNextNumberedPart(fs, c.media);
    // The season is 0 in all rows: this search reports a season through the character, not through
    // the number.
    ExpectSelection(got, c.want, c.kind, c.number, 0, c.season_character);
  }
}

// The search finds the current file in the listing and takes the first acceptable entry after it.
// The order is that of the listing, with no sorting by name.
TEST(NextFileSearch, NextFileOfTheFolderInListingOrder) {
  FakeNextFileServices fs;
  fs.File(L"/m/a.mkv");
  fs.Folder(L"/m/b.mkv");  // folders never count
  fs.File(L"/m/c.txt");
  // Playlists, an archive and a disc's index open as a film that never shows a picture.
  for (const wchar_t* skipped : {L"/m/d.7z", L"/m/lista.m3u", L"/m/LISTA.PLS", L"/m/radio.asx", L"/m/mix.wpl",
                                 L"/m/VIDEO_TS.IFO", L"/m/track01.cda"})
    fs.File(skipped);
  fs.File(L"/m/e.mkv");
  fs.File(L"/m/f.Flac");
  // The current name is found in any case, as A.MKV stands for a.mkv. The folder, the text file
  // and the skipped types are then passed over until e.mkv.
  ExpectSelection(NextFileController::FindNextDirectoryFile(fs, L"/m/A.MKV"), L"/m/e.mkv", 4, 0, 0, L' ');
  // A skipped type can still be the starting point; the filter applies to the candidates that
  // follow.
  ExpectSelection(NextFileController::FindNextDirectoryFile(fs, L"/m/lista.m3u"), L"/m/e.mkv", 4, 0, 0, L' ');
  ExpectSelection(NextFileController::FindNextDirectoryFile(fs, L"/m/e.mkv"), L"/m/f.Flac", 4, 0, 0, L' ');
  // Removes f.Flac, which leaves e.mkv as the last entry. The search must then stop and not wrap
  // round to a.mkv.
  fs.entries.pop_back();
  ExpectNothing(NextFileController::FindNextDirectoryFile(fs, L"/m/e.mkv"));       // the last one
  ExpectNothing(NextFileController::FindNextDirectoryFile(fs, L"/m/missing.mkv"));  // never passed
  EXPECT_EQ(fs.patterns.back(), L"/m/*.*");
}

}  // namespace
