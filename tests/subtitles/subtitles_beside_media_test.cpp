/*
 * Checks how LookBesideMedia picks the subtitle file for a film, which code page it reports and
 * whether it says the file fits. The tests write known bytes beside an empty film.mkv in a new
 * temporary folder, call it with the code page of an interface language, and compare the result's
 * shown and found files and the look that LookOf gives for a path. The constants and small
 * builders at the top supply the bytes. The last test passes in a disk of its own, which counts
 * requests before handing them to the real one.
 */
#include "subtitles/subtitles_beside_media.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/utf8_codec.h"
#include "subtitles/posix_local_subtitle_services.h"
#include "subtitles/subtitle_line_lengths.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using player::core::subtitle_services::LookBesideMedia;
using player::core::subtitle_services::SubtitleFileLook;
using player::core::subtitle_services::SubtitlesBesideMedia;

// Paths are compared as wide strings, the form the look takes and returns, so expected paths go
// through the same conversion as the film's path.
std::wstring Wide(const fs::path& path) { return tl::platform::NameToWide(path.string()); }

// "Zażółć gęślą jaźń" in each code page.
constexpr char kUtf8[] = "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85 ja\xC5\xBA\xC5\x84";
// A hex escape takes in every hex digit that follows it; these end where they should because the
// next character is a space, an "l" or another backslash. A letter from a to f placed right after
// one would change the byte.
constexpr char kWindows1250[] = "Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1";
// Differs from the Windows-1250 bytes in three places only: B6 for 9C, B1 for B9 and BC for 9F.
// Those three letters are all that tells the two pages apart here.
constexpr char kIso88592[] = "Za\xBF\xF3\xB3\xE6 g\xEA\xB6l\xB1 ja\xBC\xF1";
constexpr char kDosLatin2[] = "Za\xBE\xA2\x88\x86 g\xA9\x98l\xA5 ja\xAB\xE4";
constexpr char kMacLatin2[] = "Za\xFD\x97\xB8\x8D g\xAB\xE6l\x88 ja\x90\xC4";

// Two cues with CRLF line ends, the second with "!" after the text, so the bytes under test occur
// twice in the file.
std::string SubRip(const std::string& text) {
  return "1\r\n00:00:00,500 --> 00:00:04,000\r\n" + text + "\r\n\r\n2\r\n00:00:05,000 --> 00:00:06,000\r\n" + text +
         "!\r\n";
}
// The first argument lands in a Comment event and the second in a Dialogue event, so a row can put
// a stray byte outside the text that is shown.
std::string Ass(const std::string& comment, const std::string& text) {
  return "[Script Info]\nScriptType: v4.00+\n\n[Events]\n"
         "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
         "Comment: 0,0:00:00.00,0:00:01.00,Default,,0,0,0,," + comment + "\n"
         "Dialogue: 0,0:00:00.50,0:00:04.00,Default,,0,0,0,," + text + "\n";
}
// Each ASCII character becomes its own byte followed by a zero, so "1" turns into 31 00, low byte
// first. The tail is built with its length of 8, since a plain literal would end at its first
// zero.
std::string Utf16WithoutMark(const std::string& ascii) {
  std::string wide;
  for (const char c : ascii) wide += std::string{c, '\0'};
  // "ó" and "ł" as UTF-16 units.
  return wide + std::string("\xF3\0\x42\x01\r\0\n\0", 8);
}

// One folder a row: what lies beside "film.mkv", and what the look makes of it with a Polish
// interface.
TEST(SubtitlesBesideMedia, TheLookChoosesTheFileAndTellsItsCodePageAndWhetherItFits) {
  // Rows whose bytes contain zeros build the string with an explicit length, because construction
  // from a plain literal stops at the first zero.
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes
    const char* shown;     // the file shown with the film; "" for none
    const char* codePage;  // of the shown one
    // The verdict belongs to the format as well as to the length: a line of kLibraryLineLimitBytes
    // gives false in SubRip and true in WebVTT. It is not compared in rows that show no file.
    bool fits;
  } cases[] = {
      {"UTF-8", {{"film.srt", SubRip(kUtf8)}}, "film.srt", "UTF-8", true},
      {"UTF-8 with a stray byte in a comment", {{"film.ass", Ass("uwaga \xB9", kUtf8)}}, "film.ass", "UTF-8", true},
      {"WebVTT in UTF-8 with a stray byte in a note",
       {{"film.vtt", std::string("WEBVTT\n\nNOTE \xB9\n\n00:00.500 --> 00:04.000\n") + kUtf8 + "\n"}}, "film.vtt",
       "UTF-8", true},
      {"Windows-1250", {{"film.srt", SubRip(kWindows1250)}}, "film.srt", "CP1250", true},
      {"ISO-8859-2 in MicroDVD", {{"film.sub", std::string("{12}{100}") + kIso88592 + "\r\n"}}, "film.sub",
       "ISO-8859-2", true},
      {"CP852", {{"film.srt", SubRip(kDosLatin2)}}, "film.srt", "CP852", true},
      {"CP852 in ASS", {{"film.ass", Ass("", kDosLatin2)}}, "film.ass", "CP852", true},
      {"Mac Central European", {{"film.srt", SubRip(kMacLatin2)}}, "film.srt", "MAC-CENTRALEUROPE", true},
      {"UTF-16 without a mark", {{"film.srt", Utf16WithoutMark("1\r\n00:00:00,500 --> 00:00:04,000\r\nZa")}},
       "film.srt", "UTF-8", true},
      {"a cue longer than the library takes",
       {{"film.srt", SubRip(std::string(player::core::subtitle_services::kLibraryLineLimitBytes, 'A'))}},
       "film.srt", "UTF-8", false},
      {"film.txt in MPL2", {{"film.txt", "[5][40]" + std::string(kWindows1250) + "\n[50][60]B\n[70][80]C\n[90][99]D\n"}},
       "film.txt", "CP1250", true},
      {"film.txt that is a note", {{"film.txt", "Kupi\xC4\x87 mleko.\nZadzwoni\xC4\x87 do mamy.\n"}}, "", "", true},
      {"a SubRip file before a .txt and a .vtt",
       {{"film.txt", "[5][40]A\n[50][60]B\n[70][80]C\n[90][99]D\n"}, {"film.vtt", "WEBVTT\n"}, {"film.srt", SubRip("A")}},
       "film.srt", "UTF-8", true},
      {"a subtitle named otherwise", {{"inny.srt", SubRip(kWindows1250)}}, "", "", true},
      {"a WebVTT cue longer than the library takes, which the plug-in cuts",
       {{"film.vtt", "WEBVTT\n\n00:00.500 --> 00:04.000\n" +
                         std::string(player::core::subtitle_services::kLibraryLineLimitBytes, 'A') + "\n"}},
       "film.vtt", "UTF-8", true},
      {"bytes that are no text", {{"film.srt", std::string("\x00\x01\x02\xFF\x00\x10 binary", 14)}}, "film.srt",
       "CP1250", false},
      {"a subtitle with more after the film's name, which the library takes",
       {{"film.pl.srt", SubRip(kWindows1250)}, {"inny.srt", SubRip(kUtf8)}}, "film.pl.srt", "CP1250", true},
      {"the same in capitals", {{"film.PL.srt", SubRip(kUtf8)}}, "film.PL.srt", "UTF-8", true},
      {"one named as the film before one with more after its name",
       {{"film.pl.srt", SubRip(kUtf8)}, {"film.srt", SubRip(kWindows1250)}}, "film.srt", "CP1250", true},
      {"one in the Subs folder", {{"Subs/film.srt", SubRip(kWindows1250)}}, "Subs/film.srt", "CP1250", true},
      {"VobSub pictures beside their index",
       {{"film.sub", std::string("\x00\x00\x01\xBA\x44\x00", 6)}, {"film.idx", "# VobSub index file, v7\nsize: 720x576\n"}},
       "film.idx", "UTF-8", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each row, so no row sees the files of the one before it.
    test::TempDir folder;
    const fs::path film = folder.Write("film.mkv", "");
    for (const auto& [name, bytes] : c.files) {
      // Makes "Subs" for "Subs/film.srt"; for a plain name the parent is the folder itself, which
      // exists already, and the call changes nothing.
      fs::create_directories((folder.path() / name).parent_path());
      folder.Write(name, bytes);
    }
    // The page passed in is the same for every row, yet rows expect CP852 or ISO-8859-2 as well,
    // so the bytes must be able to outweigh it.
    const SubtitlesBesideMedia beside = LookBesideMedia(Wide(film), "CP1250");
    EXPECT_EQ(beside.shown, *c.shown ? Wide(folder.path() / c.shown) : std::wstring());
    // With no file shown there is no look to fetch, so the row ends once the empty path has been
    // compared.
    if (*c.shown == '\0') continue;
    const SubtitleFileLook* look = beside.LookOf(beside.shown);
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->codePage, c.codePage);
    EXPECT_EQ(look->fits, c.fits);
  }
}

// The same hostile cue, as the first or a later one, in SubRip, MicroDVD and MPL2 (a ".txt" file
// the library never looks for by itself): each file is the one shown, and judged alike: a line
// longer than the library reads and bytes that are no text are told; tags left open, in a cue
// shorter than that, show, cut by the player's own decoder.
TEST(SubtitlesBesideMedia, AHostileCueIsJudgedAlikeInSubRipMicroDvdAndMpl2) {
  std::string tags;
  // One round is 56 bytes, so 2000 rounds make a single line of 112,000 bytes. Each round ends in
  // an unfinished "<i" that runs into the next round's first tag.
  for (int i = 0; i < 2000; ++i) tags += "<i><b><u><font color=\"#zzzzzz\" size=999999999>\xC5\xBC\xC3\xB3\xC5\x82w <i";
  const struct {
    const char* what;
    // Held as std::string so that zeros survive: the 13 given for the NUL row counts 3 letters, 3
    // zeros, 2 letters, 1 zero and 4 letters.
    std::string text;
    bool fits;
  } cues[] = {
      {"a line of 240 KB", std::string(240u << 10, 'a'), false},
      {"a line of 2 MB", std::string(2u << 20, 'a'), false},
      {"NUL bytes", std::string("Ala\0\0\0ma\0kota", 13), false},
      {"control bytes", std::string(300, '\x01'), false},
      {"tags left open over 100 KB", tags, true},
  };
  const auto subRip = [](const std::vector<std::string>& texts) {
    std::string file;
    for (size_t i = 0; i < texts.size(); ++i) {
      // The index is written as the last digit of the seconds, so cue 3 runs from 00:00:03,000 to
      // 00:00:03,900. This holds for up to ten texts; the tests pass four.
      file += std::to_string(i + 1) + "\r\n00:00:0" + std::to_string(i) + ",000 --> 00:00:0" + std::to_string(i) +
              ",900\r\n" + texts[i] + "\r\n\r\n";
    }
    return file;
  };
  const auto frames = [](const char* open, const char* close, const std::vector<std::string>& texts) {
    std::string file;
    for (size_t i = 0; i < texts.size(); ++i) {
      // Cue 0 becomes "{1}{9}" and cue 3 "{31}{39}" before their text, so the cues never overlap.
      // MPL2 differs only in its square brackets.
      file += open + std::to_string(i * 10 + 1) + close + open + std::to_string(i * 10 + 9) + close + texts[i] + "\r\n";
    }
    return file;
  };
  const struct {
    const char* format;
    const char* name;
    // std::function gives one type to three different lambdas; the last two only bind the brackets
    // for frames.
    std::function<std::string(const std::vector<std::string>&)> file;
  } formats[] = {
      {"SubRip", "film.srt", subRip},
      {"MicroDVD", "film.sub", [&](const auto& texts) { return frames("{", "}", texts); }},
      {"MPL2", "film.txt", [&](const auto& texts) { return frames("[", "]", texts); }},
  };
  for (const auto& cue : cues) {
    for (const bool first : {true, false}) {
      for (const auto& format : formats) {
        SCOPED_TRACE(std::string(format.format) + ", " + cue.what + (first ? " first" : " later"));
        // The other three cues are single letters, so a verdict of false can come only from the
        // hostile one, whether it stands first or fourth.
        const std::vector<std::string> texts =
            first ? std::vector<std::string>{cue.text, "B", "C", "D"} : std::vector<std::string>{"A", "B", "C", cue.text};
        test::TempDir folder;
        const fs::path film = folder.Write("film.mkv", "");
        folder.Write(format.name, format.file(texts));
        const SubtitlesBesideMedia beside = LookBesideMedia(Wide(film), "CP1250");
        ASSERT_EQ(beside.shown, Wide(folder.path() / format.name)) << "the file shown or told";
        const SubtitleFileLook* look = beside.LookOf(beside.shown);
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->fits, cue.fits);
      }
    }
  }
}

// The menu offers every file the scan lists, each looked at once: its code page is known before
// it is chosen.
TEST(SubtitlesBesideMedia, EveryListedFileIsLookedAtWithTheUiLanguagesPage) {
  test::TempDir folder;
  const fs::path film = folder.Write("film.mkv", "");
  // Of this file the test asks only that it is found and has a look; its code page is not
  // compared.
  folder.Write("a.srt", SubRip(kWindows1250));
  folder.Write("b.ass", Ass("", kUtf8));
  folder.Write("c.srt", SubRip("\xCF\xF0\xE8\xE2\xE5\xF2"));
  const SubtitlesBesideMedia beside = LookBesideMedia(Wide(film), "CP1251");
  // No file here carries the film's name, so none is shown, though all three are found.
  EXPECT_TRUE(beside.shown.empty());
  ASSERT_EQ(beside.found.size(), 3u);
  ASSERT_EQ(beside.looks.size(), 3u);
  // Stops the test if a listed file has no look, before the lines below use LookOf's result
  // without a null check.
  for (const auto& file : beside.found) ASSERT_NE(beside.LookOf(file.path), nullptr);
  EXPECT_EQ(beside.LookOf(Wide(folder.path() / "b.ass"))->codePage, "UTF-8");
  EXPECT_EQ(beside.LookOf(Wide(folder.path() / "c.srt"))->codePage, "CP1251");
}

// The disk as the look asks it, every call counted by what it names.
class CountingDisk final : public player_core::LocalSubtitleServices {
 public:
  // Mutable because the overridden methods are const and the test holds the disk as const. The key
  // is the folder exactly as asked for, so two spellings of one folder count apart.
  mutable std::map<std::wstring, int> listings;
  mutable std::map<std::wstring, int> reads;
  bool EnumerateRegularFileNames(const std::wstring& folder, std::vector<std::wstring>* names) const override {
    // Counted before the real disk answers, so a request that fails counts too.
    ++listings[folder];
    return disk_.EnumerateRegularFileNames(folder, names);
  }
  // Passed on without a count, as is SamePath; only listings and reads are tallied.
  bool IsRegularFile(const std::wstring& path) const override { return disk_.IsRegularFile(path); }
  bool ReadPrefix(const std::wstring& path, uint64_t max, std::vector<uint8_t>* bytes) const override {
    // The size asked for plays no part: a short read followed by a longer one of the same file
    // counts as two.
    ++reads[path];
    return disk_.ReadPrefix(path, max, bytes);
  }
  bool SamePath(const std::wstring& a, const std::wstring& b) const override { return disk_.SamePath(a, b); }

 private:
  tl::PosixLocalSubtitleServices disk_;
};

// On a slow disk every call counts: the program's list and the library's rules read the same
// folder, and a ".txt" is judged subtitles and then looked into; each folder is listed once and
// each file read once.
TEST(SubtitlesBesideMedia, TheLookListsTheFolderOnceAndReadsEachFileOnce) {
  test::TempDir folder;
  const fs::path film = folder.Write("film.mkv", "");
  folder.Write("film.txt", "[5][40]" + std::string(kWindows1250) + "\n[50][60]B\n[70][80]C\n[90][99]D\n");
  folder.Write("film.pl.srt", SubRip(kUtf8));
  folder.Write("notatka.txt", "Kupi\xC4\x87 mleko.\n");
  const CountingDisk disk;
  const SubtitlesBesideMedia beside = LookBesideMedia(Wide(film), "CP1250", disk);
  // film.txt and film.pl.srt; the note in notatka.txt is not listed as subtitles.
  ASSERT_EQ(beside.found.size(), 2u);
  EXPECT_EQ(beside.shown, Wide(folder.path() / "film.pl.srt"));
  EXPECT_EQ(beside.LookOf(Wide(folder.path() / "film.txt"))->codePage, "CP1250");
  for (const auto& [listed, times] : disk.listings) EXPECT_EQ(times, 1) << tl::platform::WideToName(listed);
  // The loop above would pass on an empty map; at() throws if this folder was never listed. The
  // key ends in "/", as the look names the folder.
  EXPECT_EQ(disk.listings.at(Wide(folder.path()) + L"/"), 1);
  for (const auto& [read, times] : disk.reads) EXPECT_EQ(times, 1) << tl::platform::WideToName(read);
  // Likewise proves that film.txt was read at all, and not merely never read twice.
  EXPECT_EQ(disk.reads.at(Wide(folder.path() / "film.txt")), 1);
}

}  // namespace
