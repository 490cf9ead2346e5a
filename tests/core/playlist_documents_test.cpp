/*
 * Checks how playlist documents in PLS and M3U form are read and written, against a fake service
 * whose file set stands in for the disk. Most cases send a text through the fixture's Parse, which
 * calls ParsePlaylistBytes and keeps the title and location of the resulting rows. The location
 * given with the bytes matters as much as the bytes: its extension picks the format, and whether
 * it is a local path or a URL decides how entries are resolved and which of them survive. The
 * writing tests go the other way and feed SerializePlaylist's bytes back into the readers, so a
 * change to one side has to be matched on the other.
 */
#include "core/playlist_documents.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/network_address.h"
#include "tests/core/fake_playlist_services.h"

namespace {

using player_core::PlaylistItem;
using player_core::RadioPlsEntry;
using test::Bytes;

using Rows = std::vector<std::pair<std::wstring, std::wstring>>;  // title, location

// Order is kept, but ticks and the other item fields are dropped, so a comparison of Rows says
// nothing about them.
Rows RowsOf(const std::vector<PlaylistItem>& items) {
  Rows rows;
  for (const auto& item : items) rows.emplace_back(item.title, item.location);
  return rows;
}

// Gives the file text as the PLS reader found it, before it is joined to a folder, tested for
// existence or filtered.
std::vector<std::wstring> Files(const std::vector<RadioPlsEntry>& entries) {
  std::vector<std::wstring> files;
  for (const auto& e : entries) files.push_back(e.file);
  return files;
}

class PlaylistDocuments : public ::testing::Test {
 protected:
  PlaylistDocuments() {
    // These paths are the ones that exist for the reader. film.srt exists without being media, so
    // it separates the two reasons for leaving an entry out. The unit DCFF holds the raw byte FF,
    // which is no UTF-8; the same name appears as %FF in a file URL.
    services.files = {L"/m/a.mp3", L"/m/b.mp3", L"/m/sub/c.mkv", L"/m/film.srt", L"/m/song.mp3",
                      L"/other/x.avi", L"/m/Zażółć.flac", L"/m/two\nlines.mp3", L"/m/byte\xDCFF.mp3"};
  }
  // The list starts empty, so the rows come from this call alone. The result goes to ok on success
  // and on failure alike, which lets a caller reuse one flag over several calls.
  Rows Parse(const std::wstring& location, const std::string& text, bool* ok = nullptr) {
    std::vector<PlaylistItem> items;
    const bool result = player_core::ParsePlaylistBytes(services, location, Bytes(text), &items);
    if (ok != nullptr) *ok = result;
    return RowsOf(items);
  }
  test::FakePlaylistServices services;
};

TEST_F(PlaylistDocuments, PlsEntriesComeInNumberOrderWithTheirRules) {
  // Numbers 1 to 9999 count, so File0 and File10000 vanish. Keys ignore case, and a repeated
  // number keeps its last value: FILE1=x followed by File1=z gives z. A plus or a blank before the
  // digits is accepted, a minus is not, and letters after them are ignored, so File1x is entry 1.
  // The value starts after the first equals sign, which leaves a=b whole. A title without a file
  // text makes no entry.
  struct Case {
    const char* text;
    std::vector<std::wstring> files;
  } cases[] = {
      {"[playlist]\nFile2=b.mp3\nFile1=a.mp3\n", {L"a.mp3", L"b.mp3"}},
      {"File0=x\nFile10000=x\nFile1=y\n", {L"y"}},
      {"file1 = x\n", {L"x"}},
      {"FILE1=x\nFile1=z\n", {L"z"}},
      {"File3=\nTitle3=t\n", {}},
      {"Title3=t\n", {}},
      {"File9999=last\nFile1=first\n", {L"first", L"last"}},
      {"File-1=neg\nFile+2=plus\nFile 3=space\n", {L"plus", L"space"}},
      {"File99999999999999999999999=huge\nFile1=ok\n", {L"ok"}},
      {"File1x=suffix\nFileName=none\n", {L"suffix"}},
      {"File1=a=b\n", {L"a=b"}},
      {"File1=last line without newline", {L"last line without newline"}},
      {"NumberOfEntries=3\nLength1=-1\nVersion=2\n", {}},
  };
  for (const auto& c : cases) {
    // ParsePlsEntries is called directly, so a name such as a.mp3 comes back as written and needs
    // no existing file.
    EXPECT_EQ(Files(player_core::ParsePlsEntries(services, Bytes(c.text))), c.files) << c.text;
  }
}

TEST_F(PlaylistDocuments, PlsTitlesFallBackToTheFileTextThenToTheFileName) {
  // Blanks around both values are trimmed first. Title2 is then empty and counts as no title,
  // which is why the second entry takes its file text.
  const auto entries = player_core::ParsePlsEntries(
      services, Bytes("File1=  /m/a.mp3  \nTitle1=  Song A  \nFile2=/m/b.mp3\nTitle2=   \n"));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0], (RadioPlsEntry{L"Song A", L"/m/a.mp3"}));
  EXPECT_EQ(entries[1], (RadioPlsEntry{L"/m/b.mp3", L"/m/b.mp3"}));  // the file text, not its last component

  // A title that does not decode becomes empty; the row then takes the file name.
  EXPECT_EQ(Parse(L"/m/list.pls", "File1=/m/a.mp3\nTitle1=bad \xC3(\n"), (Rows{{L"a.mp3", L"/m/a.mp3"}}));
}

TEST_F(PlaylistDocuments, LineEndingsAndByteOrderMarks) {
  // The same two rows are expected from both formats and all line endings below, so a stray CR or
  // byte-order mark left in a key, title or name would show up as a difference.
  const Rows want = {{L"Alpha", L"/m/a.mp3"}, {L"b.mp3", L"/m/b.mp3"}};
  EXPECT_EQ(Parse(L"/m/list.pls", "[playlist]\nFile1=a.mp3\nTitle1=Alpha\nFile2=b.mp3\n"), want);
  EXPECT_EQ(Parse(L"/m/list.pls", "\xEF\xBB\xBF[playlist]\r\nFile1=a.mp3\r\nTitle1=Alpha\r\nFile2=b.mp3\r\n"), want);
  EXPECT_EQ(Parse(L"/m/list.m3u", "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:1,Alpha\r\na.mp3\r\nb.mp3\r\n"), want);
  // Lines ended by a CR alone, as lists saved on old Macs have them.
  EXPECT_EQ(Parse(L"/m/list.pls", "[playlist]\rFile1=a.mp3\rTitle1=Alpha\rFile2=b.mp3\r"), want);
  // The last name has no line end at all and must still be read as an entry.
  EXPECT_EQ(Parse(L"/m/list.m3u", "#EXTM3U\r#EXTINF:1,Alpha\ra.mp3\rb.mp3"), want);
  // The flag starts false, so the true below has to come from the reader. It also shows that the
  // CR-only text was split into lines: as one long line it would hold no separate count of zero.
  bool emptied = false;
  EXPECT_TRUE(Parse(L"/m/list.pls", "[playlist]\rNumberOfEntries=0\rVersion=2\r", &emptied).empty());
  EXPECT_TRUE(emptied);

  // UTF-16 (with either byte-order mark) is not read.
  auto utf16 = [](const std::string& ascii, bool big_endian) {
    // Neither mark contains a zero byte, so building the string from a plain literal keeps both of
    // its bytes.
    std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
    // The braces build a two-character string from a list, which keeps the zero byte. The letter a
    // becomes 00 61 in big-endian order and 61 00 in little-endian order.
    for (char c : ascii) out += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
    return out;
  };
  for (bool big_endian : {false, true}) {
    // Starting from true makes the first false meaningful. Parse overwrites the flag on its second
    // call as well, so the M3U result is tested in its own right.
    bool ok = true;
    EXPECT_TRUE(Parse(L"/m/list.pls", utf16("[playlist]\nFile1=a.mp3\nNumberOfEntries=1\n", big_endian), &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_TRUE(Parse(L"/m/list.m3u", utf16("a.mp3\n", big_endian), &ok).empty());
    EXPECT_FALSE(ok);
  }
}

TEST_F(PlaylistDocuments, ExplicitlyEmptyPls) {
  // No rows normally means failure. It is a success only when the [playlist] section states
  // NumberOfEntries as exactly "0", once, and has no FileN or TitleN key of its own. Section and
  // key names ignore case and blanks around the value do not matter, as the second case shows.
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"[playlist]\nNumberOfEntries=0\nVersion=2\n", true},
      {"[Playlist]\r\nnumberofentries = 0\r\n", true},
      {"NumberOfEntries=0\nVersion=2\n", false},                    // no header
      {"[playlist]\nNumberOfEntries=00\n", false},                 // not exactly "0"
      {"[playlist]\nNumberOfEntries=0\nNumberOfEntries=0\n", false},  // twice
      {"[playlist]\nFile1=\nNumberOfEntries=0\n", false},          // an unusable entry
      {"[playlist]\nTitle7=x\nNumberOfEntries=0\n", false},
      {"[other]\nNumberOfEntries=0\n", false},
      {"[other]\nFile1=\n[playlist]\nNumberOfEntries=0\n", true},  // outside the section
      {"[playlist]\n", false},
  };
  for (const auto& c : cases) {
    // The list starts with an old row to show that a document with content replaces the list even
    // when the result is false. Only the absence of bytes leaves it untouched, which another test
    // covers.
    std::vector<PlaylistItem> items = {PlaylistItem{L"", L"old", L"/old"}};
    EXPECT_EQ(player_core::ParsePlaylistBytes(services, L"/m/list.pls", Bytes(c.text), &items), c.ok) << c.text;
    EXPECT_TRUE(items.empty()) << c.text;
  }
}

TEST_F(PlaylistDocuments, LocalDocumentsAcceptRemoteEntriesAndExistingMediaFiles) {
  // The folder of the document, /m, is put before a relative entry and the result is looked up as
  // it stands. File9 becomes /m/../m/b.mp3, which is not among the known paths although /m/b.mp3
  // is.
  const Rows rows = Parse(L"/m/list.pls",
                          "File1=a.mp3\n"             // relative: folder + entry
                          "File2=sub/c.mkv\n"
                          "File3=/other/x.avi\n"      // absolute
                          "File4=missing.mp3\n"       // does not exist
                          "File5=film.srt\n"          // not a media extension
                          "File6=http://radio.example/stream\n"
                          "File7=file:///m/anything\n"  // a file URL of no existing media file
                          "File8=Zażółć.flac\n"
                          "File9=../m/b.mp3\n");      // relative entries are not normalised
  // Entries 1, 2, 3, 6 and 8 remain, in number order. Without a title a PLS row shows its file
  // text, so the second title is sub/c.mkv and not c.mkv.
  EXPECT_EQ(rows, (Rows{{L"a.mp3", L"/m/a.mp3"},
                        {L"sub/c.mkv", L"/m/sub/c.mkv"},
                        {L"/other/x.avi", L"/other/x.avi"},
                        {L"http://radio.example/stream", L"http://radio.example/stream"},
                        {L"Zażółć.flac", L"/m/Zażółć.flac"}}));
  // Only remote entries: accepted without any test of the network.
  bool ok = false;
  // No known file lies in /nowhere, so these rows are accepted for their scheme alone.
  EXPECT_EQ(Parse(L"/nowhere/list.m3u", "http://a.example/1\nhttps://b.example/2\n", &ok).size(), 2u);
  EXPECT_TRUE(ok);
}

TEST_F(PlaylistDocuments, NetworkDocumentsPointOnlyToNetworkAddresses) {
  // An entry starting with a slash is taken from the root of the document's server, never from the
  // local disk. The fake does hold /m/a.mp3, so the loss of File3 comes from the document being
  // remote and not from a missing file.
  const Rows rows = Parse(L"http://lists.example/dir/list.pls",
                          "File1=song.mp3\n"                    // relative: resolved into the URL
                          "File2=/m/a.mp3\n"                     // a path on the document's server
                          "File3=file:///m/a.mp3\n"
                          "File4=screen://\n"
                          "File5=vlc://quit\n"
                          "File6=v4l2:///dev/video0\n"
                          "File7=rtsp://cam.example/live\n"
                          "File8=HTTPS://secure.example/x.mp3\n"
                          "File9=mms://old.example/x\n");
  // The scheme is compared without regard to case, but the address is kept as written, so HTTPS
  // stays in capitals.
  EXPECT_EQ(rows, (Rows{{L"song.mp3", L"http://lists.example/dir/song.mp3"},
                        {L"/m/a.mp3", L"http://lists.example/m/a.mp3"},
                        {L"rtsp://cam.example/live", L"rtsp://cam.example/live"},
                        {L"HTTPS://secure.example/x.mp3", L"HTTPS://secure.example/x.mp3"},
                        {L"mms://old.example/x", L"mms://old.example/x"}}));
  bool ok = true;
  // The last entry names a file that exists, and a local list would accept it. With no entry left
  // the call fails, because an M3U without rows is not a valid empty list.
  EXPECT_TRUE(Parse(L"https://lists.example/l.m3u", "file:///etc/passwd\ncdda:///dev/sr0\nfile:///m/a.mp3\n", &ok).empty());
  EXPECT_FALSE(ok);
  // Server-relative and scheme-relative entries stay on the network.
  EXPECT_EQ(Parse(L"https://lists.example/d/l.m3u", "/x.mp3\n//cdn.example/y.mp3\n"),
            (Rows{{L"x.mp3", L"https://lists.example/x.mp3"}, {L"y.mp3", L"https://cdn.example/y.mp3"}}));
}

TEST_F(PlaylistDocuments, LocalDocumentsNeverHandOnDevicesOrControlAddresses) {
  // Every row of a local document, the working playlist included: only network streams
  // and existing local media, as a path or a local file URL, reach the player.
  struct Case {
    // A file URL is checked by the path it decodes to: %C5%BC%C3%B3 and the rest give the known
    // name Zażółć.flac. The row still keeps the URL as written, unless the decoded name holds
    // something that cannot stand on a line as text, and then the row gets the plain path.
    const char* entry;
    const wchar_t* kept;  // null: left out
  } cases[] = {
      {"file:///etc/passwd", nullptr},
      {"vlc://quit", nullptr},
      {"screen://", nullptr},
      {"v4l2:///dev/video0", nullptr},
      {"alsa://", nullptr},
      {"fd://0", nullptr},
      {"javascript:alert(1)", nullptr},
      {"data:audio/mp3;base64,AAAA", nullptr},
      {"cdda://", nullptr},
      {"dvd:///dev/sr0", nullptr},
      {"file:///m/film.srt", nullptr},               // exists, not media
      {"file:///m/missing.mp3", nullptr},
      {"file://otherhost/m/a.mp3", nullptr},         // not a local file
      {"file:///m/a.mp3", L"file:///m/a.mp3"},
      {"FILE://localhost/m/b.mp3", L"FILE://localhost/m/b.mp3"},
      {"file:///m/Za%C5%BC%C3%B3%C5%82%C4%87.flac", L"file:///m/Za%C5%BC%C3%B3%C5%82%C4%87.flac"},
      // Names that only a URL can carry on a line come back as the files themselves.
      {"file:///m/two%0Alines.mp3", L"/m/two\nlines.mp3"},
      {"file:///m/byte%FF.mp3", L"/m/byte\xDCFF.mp3"},
      {"/m/a.mp3", L"/m/a.mp3"},
      {"udp://@239.0.0.1:1234", L"udp://@239.0.0.1:1234"},
  };
  for (const Case& c : cases) {
    // The same entry runs through both formats, so that the filter cannot differ between the M3U
    // and the PLS reader.
    for (const wchar_t* document : {L"/m/list.m3u", L"/m/PlayList.pls"}) {
      const bool pls = std::wstring(document).ends_with(L".pls");
      // The entry is a bare line for M3U and the value of File1 for PLS.
      const std::string text = pls ? std::string("[playlist]\nFile1=") + c.entry + "\n" : std::string(c.entry) + "\n";
      const Rows rows = Parse(document, text);
      if (c.kept == nullptr) {
        EXPECT_TRUE(rows.empty()) << c.entry;
      } else {
        ASSERT_EQ(rows.size(), 1u) << c.entry;
        // Only the location is compared, since untitled rows get their titles differently in the
        // two formats.
        EXPECT_EQ(rows[0].second, c.kept) << c.entry;
      }
    }
  }
}

TEST_F(PlaylistDocuments, M3uTitles) {
  // A title waits for the next entry line, across comments, blank lines and other directives, and
  // that entry uses it up even when it is rejected. Without this, "Gone" would end up on b.mp3.
  // M3U titles keep their blanks, as " Song" shows.
  struct Case {
    const char* text;
    // Commas inside quotes are skipped: in group-title="A, B, C",Kanał, pierwszy the title starts
    // after the closing quote's comma and keeps its own comma. If a quote is never closed, the
    // search falls back to the first comma of the line, so "a,b gives b.
    Rows rows;
  } cases[] = {
      {"#EXTINF:123, Song\nsong.mp3\n", {{L" Song", L"/m/song.mp3"}}},
      {"#EXTINF:123\na.mp3\n", {{L"a.mp3", L"/m/a.mp3"}}},
      {"#extinf:5,Alpha\n# a comment\n\n#EXTVLCOPT:x\na.mp3\n", {{L"Alpha", L"/m/a.mp3"}}},
      {"#EXTINF:5,Gone\nmissing.mp3\nb.mp3\n", {{L"b.mp3", L"/m/b.mp3"}}},  // consumed by the rejected entry
      {"#EXTM3U\n#EXTINF:1,One,Two\na.mp3\n", {{L"One,Two", L"/m/a.mp3"}}},
      {"#EXTINF:1,Zażółć\n/other/x.avi\n", {{L"Zażółć", L"/other/x.avi"}}},
      // Attribute values may hold commas: the title follows the first comma outside quotes.
      {"#EXTINF:-1 tvg-logo=\"a,b\" group-title=\"x\",Name\na.mp3\n", {{L"Name", L"/m/a.mp3"}}},
      {"#EXTINF:-1 tvg-name=\"\" group-title=\"A, B, C\",Kanał, pierwszy\na.mp3\n",
       {{L"Kanał, pierwszy", L"/m/a.mp3"}}},
      {"#EXTINF:3,Say \"hi, there\"\na.mp3\n", {{L"Say \"hi, there\"", L"/m/a.mp3"}}},
      {"#EXTINF:-1 tvg-logo=\"a,b\na.mp3\n", {{L"b", L"/m/a.mp3"}}},  // quotes never closed: the first comma
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(L"/m/list.m3u", c.text), c.rows) << c.text;
  bool ok = true;
  // Comments alone yield no rows and therefore failure, unlike a PLS that states a count of zero.
  Parse(L"/m/list.m3u", "#EXTM3U\n# nothing\n", &ok);
  EXPECT_FALSE(ok);
}

TEST_F(PlaylistDocuments, TheExtensionChoosesTheFormatNeverTheContent) {
  bool ok = false;
  // PLS text in an .m3u file is read as M3U: "File1=a.mp3" is then a (missing) relative entry.
  EXPECT_TRUE(Parse(L"/m/list.m3u", "[playlist]\nFile1=a.mp3\n", &ok).empty());
  EXPECT_FALSE(ok);
  // The extension ignores case, and entries are read even without a [playlist] header. Only the
  // explicitly empty list needs the header.
  EXPECT_EQ(Parse(L"/m/list.PLS", "File1=a.mp3\n", &ok).size(), 1u);
  // The entry exists in this folder, so the failure comes from the extension m3u8, which is not
  // one of the two formats.
  EXPECT_TRUE(Parse(L"/m/list.m3u8", "a.mp3\n", &ok).empty());
  EXPECT_FALSE(ok);
  // The query is dropped twice: when the extension is looked up, and when the entry is joined to
  // the document's folder.
  EXPECT_EQ(Parse(L"http://h.example/list.pls?token=1", "File1=x.mp3\n", &ok),
            (Rows{{L"x.mp3", L"http://h.example/x.mp3"}}));
}

TEST_F(PlaylistDocuments, NullOutputOrEmptyBytesLeaveTheListAlone) {
  // The old row shows whether the list was touched. With no bytes there is nothing to replace it
  // with, so it stays.
  std::vector<PlaylistItem> items = {PlaylistItem{L"", L"keep", L"/keep"}};
  EXPECT_FALSE(player_core::ParsePlaylistBytes(services, L"/m/list.pls", {}, &items));
  EXPECT_EQ(items.size(), 1u);
  // The bytes hold an entry that would be accepted, so false here is due to the null output alone.
  EXPECT_FALSE(player_core::ParsePlaylistBytes(services, L"/m/list.pls", Bytes("File1=a.mp3"), nullptr));
}

// Resolution works on text only and needs no services. The base loses its query and fragment and
// is cut at the last slash of its path, then the entry's segments are applied one by one.
TEST(RemotePlaylistLocation, RelativeEntriesResolveAgainstTheDocumentUrl) {
  struct Case {
    std::wstring base;
    std::wstring entry;
    // An empty string means that nothing could be resolved, here because the entry is empty or the
    // base has no scheme.
    std::wstring want;
  } cases[] = {
      {L"proto://host/dir/list.pls", L"a.mp3", L"proto://host/dir/a.mp3"},
      {L"proto://host/dir/list.pls", L"../b.mp3", L"proto://host/b.mp3"},
      {L"proto://host/dir/list.pls", L"/c.mp3", L"proto://host/c.mp3"},
      {L"proto://host/dir/list.pls", L"//cdn/d.mp3", L"proto://cdn/d.mp3"},
      {L"proto://host/dir/list.pls", L"x/./y.mp3?q=1", L"proto://host/dir/x/y.mp3?q=1"},
      {L"https://host/dir/list.pls?t=1#f", L"a.mp3", L"https://host/dir/a.mp3"},
      {L"http://host/a/b/list.pls", L"../../../../up.mp3", L"http://host/up.mp3"},
      {L"http://host/a/list.pls", L"x//y/", L"http://host/a/x/y"},
      {L"http://host", L"a.mp3", L"http://host/a.mp3"},
      {L"http://host?x=/y", L"a.mp3", L"http://host/a.mp3"},
      {L"http://host/dir/list.pls", L"", L""},
      {L"no-scheme/list.pls", L"a.mp3", L""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(player_core::ResolveRemotePlaylistLocation(c.base, c.entry), c.want) << c.base << L" + " << c.entry;
}

TEST(PlaylistLocationHelpers, ExtensionsAndTitles) {
  using player_core::HasLocationExtension;
  EXPECT_TRUE(HasLocationExtension(L"proto://h/list.PLS?x=1", L".pls"));
  EXPECT_TRUE(HasLocationExtension(L"proto://h/list.pls#frag", L".pls"));
  EXPECT_FALSE(HasLocationExtension(L"/local/list.pls?x=1", L".pls"));  // only URLs lose their query
  // The extension is sought in the last path component only, so a dot in a folder name does not
  // count.
  EXPECT_FALSE(HasLocationExtension(L"/dir.pls/file", L".pls"));
  EXPECT_FALSE(HasLocationExtension(L"list", L".pls"));
  EXPECT_FALSE(HasLocationExtension(L"list.pls", nullptr));
  EXPECT_TRUE(player_core::IsPlaylistDocumentPath(L"A.M3U"));
  EXPECT_FALSE(player_core::IsPlaylistDocumentPath(L"a.m3u8"));

  // The path is judged by its text alone, with no look at the disk. The whole extension must
  // match, so neither "kv" nor "m kv" passes for mkv, and a query is not cut off, which makes
  // a.mp3?x=1 no media path.
  struct Media {
    std::wstring path;
    bool ok;
  } media[] = {{L"a.MKV", true}, {L"/x/y.dvr-ms", true}, {L"a.", false},       {L"a", false},
               {L"a.srt", false}, {L"a.xesc", true},     {L"a.mp3?x=1", false}, {L"a.kv", false},
               {L"a.m kv", false},
               // Blanks ending a name belong to no extension.
               {L"a.mkv ", true}, {L"a.mkv \t", true},   {L"a. ", false},       {L"a.srt ", false}};
  for (const auto& m : media) EXPECT_EQ(player_core::IsSupportedPlaylistMediaPath(m.path), m.ok) << m.path;

  // The address ends in a slash and has no last component, hence no title. Callers that need
  // something to show have to handle the empty string.
  EXPECT_EQ(player_core::PlaylistTitleForLocation(L"proto://host/"), L"");
  // Backslashes separate components as well as slashes do.
  EXPECT_EQ(player_core::PlaylistTitleForLocation(L"C:\\music\\a.mp3"), L"a.mp3");
  EXPECT_EQ(player_core::PlaylistTitleForLocation(L"plain"), L"plain");
  // Only ASCII blanks are trimmed. The byte A0 is none of them, so it stays and also ends the
  // trimming from the right.
  EXPECT_EQ(player_core::TrimAsciiCopy(" \t\r\n\v\fa b\xA0\r\n"), "a b\xA0");
}

TEST(NetworkMediaAddress, OnlyStreamingSchemesCount) {
  // A scheme from the accepted set followed by "://" is enough, in any case; the rest of the
  // address may be as short as "@:1234".
  for (const wchar_t* yes : {L"http://a", L"HTTPS://a/b", L"rtsp://cam", L"mms://x", L"udp://@:1234", L"rtp://x",
                             L"rtmp://x", L"srt://x", L"ftp://x", L"mmsh://x"})
    EXPECT_TRUE(player_core::IsNetworkMediaAddress(yes)) << yes;
  // "http:relative" fails for want of the two slashes and "://x" for want of a scheme. A scheme
  // outside the set is refused even if it names a network protocol, as smb does.
  for (const wchar_t* no : {L"file:///etc/passwd", L"/m/a.mp3", L"screen://", L"vlc://quit", L"v4l2:///dev/video0",
                            L"dshow://", L"cdda:///dev/sr0", L"http:relative", L"://x", L"imem://", L"smb://x/y"})
    EXPECT_FALSE(player_core::IsNetworkMediaAddress(no)) << no;
}

TEST_F(PlaylistDocuments, SerialisedPlsIsExact) {
  // The first row has its flags set and the second leaves them at their defaults, yet both produce
  // the same three kinds of line: the flags are not written.
  std::vector<PlaylistItem> items = {{L"", L"Ą song", L"/m/a.mp3", true, true, true, true},
                                     {L"", L"", L"http://r.example/s"}};
  const auto bytes = player_core::SerializePlaylist(services, items);
  // The bytes are compared whole, so CRLF line ends, the absence of a byte-order mark, UTF-8
  // titles (Ą is C4 84) and the fixed length of -1 are all part of the format. An empty title
  // still gets its line.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
            "[playlist]\r\n"
            "File1=/m/a.mp3\r\nTitle1=\xC4\x84 song\r\nLength1=-1\r\n"
            "File2=http://r.example/s\r\nTitle2=\r\nLength2=-1\r\n"
            "NumberOfEntries=2\r\nVersion=2\r\n");
  // The header and the count of zero must both be there, because the reader accepts an empty list
  // only with them.
  const auto empty = player_core::SerializePlaylist(services, {});
  EXPECT_EQ(std::string(empty.begin(), empty.end()), "[playlist]\r\nNumberOfEntries=0\r\nVersion=2\r\n");
  bool ok = false;
  EXPECT_TRUE(Parse(L"/m/list.pls", std::string(empty.begin(), empty.end()), &ok).empty());
  EXPECT_TRUE(ok);  // an emptied playlist reads back as empty, not as a failure
}

TEST_F(PlaylistDocuments, AWrittenPlaylistReadsBackWithItsLocationsAndTitles) {
  const std::vector<PlaylistItem> written = {
      {L"", L"First", L"/m/a.mp3", false, false, false, true},
      {L"", L"", L"/m/b.mp3"},
      {L"", L"  Spaced  ", L"/other/x.avi"},
      {L"", L"Zażółć gęślą", L"/m/Zażółć.flac"},
      {L"", L"Radio = news", L"http://r.example/live?x=1"},
  };
  const auto bytes = player_core::SerializePlaylist(services, written);
  std::vector<PlaylistItem> read;
  // The document lies in a folder without any known file, so the rows are found only because their
  // locations were written as absolute paths or addresses.
  ASSERT_TRUE(player_core::ParsePlaylistBytes(services, L"/settings/PlayList.pls", bytes, &read));
  ASSERT_EQ(read.size(), written.size());
  for (size_t i = 0; i < written.size(); ++i) {
    EXPECT_EQ(read[i].location, written[i].location);
    // Empty titles come back as the location; surrounding spaces are not kept.
    const std::wstring want = written[i].title.empty() ? written[i].location
                              : written[i].title == L"  Spaced  " ? L"Spaced"
                                                                    : written[i].title;
    EXPECT_EQ(read[i].title, want);
    EXPECT_FALSE(read[i].checked);  // ticks are not stored
  }
}

TEST_F(PlaylistDocuments, NamesWithLineBreaksOrForeignBytesAreKeptAndNeverForgeRows) {
  // A local name that cannot stand on a line (a line break, bytes that are no UTF-8) is
  // written as its "file:" URL and reads back as itself; a title loses only its line
  // breaks. Only what no line can carry (a NUL, a line break in a network address) is left
  // out, and nothing starts a forged line.
  const std::wstring forged = L"/m/evil.mp3\r\nFile1=http://evil.example/\r\nNumberOfEntries=1";
  // Ten rows go in and eight are written: "cut" holds a NUL and "Web" has a line break in a
  // network address. The explicit length in "cut" keeps the string from ending at its NUL.
  const std::vector<PlaylistItem> written = {
      {L"", L"A", L"/m/a.mp3"},
      {L"", L"Two", L"/m/two\nlines.mp3"},
      {L"", L"Title\nFile3=http://evil.example/", L"/m/b.mp3"},
      {L"", L"cut", std::wstring(L"/m/a.mp3\0http://evil.example/", 29)},
      {L"", L"lone\r", L"/other/x.avi"},
      {L"", L"Byte \xDCFF", L"/m/byte\xDCFF.mp3"},
      {L"", L"Forged", forged},
      {L"", L"Web", L"http://r.example/a\nFile9=http://evil.example/"},
      {L"", L"", L"/m/two\nlines.mp3"},
      {L"", L"B", L"/m/sub/c.mkv"},
  };
  const auto bytes = player_core::SerializePlaylist(services, written);
  const std::string text(bytes.begin(), bytes.end());
  // The count covers the written rows only, and the numbering closes up over the omitted ones.
  // "Byte" is the sixth row given but becomes File5.
  EXPECT_NE(text.find("NumberOfEntries=8\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("File2=file:///m/two%0Alines.mp3\r\n"), std::string::npos) << text;
  // The file keeps its byte as %FF and can be found again, while the title takes U+FFFD (EF BF BD)
  // and loses the byte for good.
  EXPECT_NE(text.find("File5=file:///m/byte%FF.mp3\r\nTitle5=Byte \xEF\xBF\xBD\r\n"), std::string::npos) << text;
  const std::vector<std::wstring> files = Files(player_core::ParsePlsEntries(services, bytes));
  ASSERT_EQ(files.size(), 8u) << text;
  // The whole name stays one value: CR LF turns into %0D%0A, the equals sign into %3D and the
  // colon into %3A, while slashes remain. No part of it can start a line of its own.
  EXPECT_EQ(files[5], L"file:///m/evil.mp3%0D%0AFile1%3Dhttp%3A//evil.example/%0D%0ANumberOfEntries%3D1");

  std::vector<PlaylistItem> read;
  ASSERT_TRUE(player_core::ParsePlaylistBytes(services, L"/settings/PlayList.pls", bytes, &read));
  // Seven of the eight written rows return. The untitled one is titled by its file name rather
  // than by the URL it was written as, and the title with a line break reads on as
  // "TitleFile3=...".
  EXPECT_EQ(RowsOf(read), (Rows{{L"A", L"/m/a.mp3"},
                                {L"Two", L"/m/two\nlines.mp3"},
                                {L"TitleFile3=http://evil.example/", L"/m/b.mp3"},
                                {L"lone", L"/other/x.avi"},
                                {L"Byte \xFFFD", L"/m/byte\xDCFF.mp3"},
                                {L"two\nlines.mp3", L"/m/two\nlines.mp3"},
                                {L"B", L"/m/sub/c.mkv"}}));  // the forged name is no file here
}

TEST_F(PlaylistDocuments, ALocalListsNamesThatAreNoUtf8KeepTheirBytes) {
  // As a name dropped on the window keeps them: the file is found and shown with U+FFFD. A
  // network document's entries are addresses, which must be UTF-8.
  const Rows kept{{L"byte\xFFFD.mp3", L"/m/byte\xDCFF.mp3"}, {L"A", L"/m/a.mp3"}};
  EXPECT_EQ(Parse(L"/m/list.m3u", "byte\xFF.mp3\n#EXTINF:1,A\na.mp3\n"), kept);
  EXPECT_EQ(Parse(L"/m/list.pls", "[playlist]\nFile1=/m/byte\xFF.mp3\nFile2=a.mp3\nTitle2=A\n"), kept);
  // A title that does not decode counts as none, whereas a local name that does not decode keeps
  // its bytes. The two rules meet in this one entry.
  EXPECT_EQ(Parse(L"/m/list.m3u", "#EXTINF:1,Bad \xFF title\nbyte\xFF.mp3\n"),
            (Rows{{L"byte\xFFFD.mp3", L"/m/byte\xDCFF.mp3"}}))
      << "a title that is no UTF-8 falls back to the name";
  // The bad address is dropped by itself and the entry after it is still read.
  EXPECT_EQ(Parse(L"http://h/list.m3u", "http://h/\xFF.mp3\nhttp://h/a.mp3\n"), (Rows{{L"a.mp3", L"http://h/a.mp3"}}));
}

TEST_F(PlaylistDocuments, NamesWithBlanksAtTheirEndsKeepThem) {
  // Values are read trimmed, but a name that exists only with its own blanks is that file,
  // byte for byte; where the trimmed name exists too, it is the one read.
  services.files.insert({L"/m/end .mkv ", L"/m/tab.mkv\t", L"/m/ lead.mkv", L"/m/ both.mkv ", L"/m/twin.mkv",
                         L"/m/twin.mkv ", L"/m/byte\xDCFF.mkv "});
  struct Case {
    const char* value;
    const wchar_t* location;
  };
  // The trimmed name is tried first, so "/m/twin.mkv " gives /m/twin.mkv because that file exists.
  // "/m/end .mkv " has no trimmed counterpart and is found with its blank. "  lead.mkv" fails,
  // since neither lead.mkv nor a name with two leading blanks is known. Blanks before an absolute
  // path are no part of the name.
  const Case cases[] = {
      {"/m/end .mkv ", L"/m/end .mkv "},  {"end .mkv ", L"/m/end .mkv "},  {"/m/tab.mkv\t", L"/m/tab.mkv\t"},
      {" lead.mkv", L"/m/ lead.mkv"},     {"  lead.mkv", nullptr},         {" both.mkv ", L"/m/ both.mkv "},
      {"  /m/end .mkv ", L"/m/end .mkv "}, {"/m/twin.mkv ", L"/m/twin.mkv"}, {"/m/byte\xFF.mkv ", L"/m/byte\xDCFF.mkv "},
      {"/m/a.mp3 ", L"/m/a.mp3"},
  };
  for (const Case& c : cases) {
    const Rows want = c.location == nullptr ? Rows{} : Rows{{player_core::PlaylistTitleForLocation(c.location), c.location}};
    // The CR belongs to the line end and the blank before it to the name, so the two must not be
    // stripped together.
    EXPECT_EQ(Parse(L"/m/list.m3u", std::string("#EXTM3U\r\n") + c.value + "\r\n"), want) << c.value;
    // The given title T keeps this check on the location, whatever the name looks like.
    const Rows pls = Parse(L"/m/list.pls", std::string("[playlist]\r\nFile1=") + c.value + "\r\nTitle1=T\r\n");
    const Rows titled = c.location == nullptr ? Rows{} : Rows{{L"T", c.location}};
    EXPECT_EQ(pls, titled) << c.value;
  }
  // Untitled, the row is titled by the name as it stands.
  EXPECT_EQ(Parse(L"/m/list.pls", "[playlist]\nFile1=end .mkv \n"), (Rows{{L"end .mkv ", L"/m/end .mkv "}}));
  // A network document's addresses are trimmed whatever exists.
  EXPECT_EQ(Parse(L"http://h/list.m3u", "http://h/a.mp3 \n"), (Rows{{L"a.mp3", L"http://h/a.mp3"}}));

  // Written and read back, the working list keeps the very file.
  const std::vector<PlaylistItem> written = {{L"", L"End", L"/m/end .mkv "}, {L"", L"Tab", L"/m/tab.mkv\t"},
                                             {L"", L"Byte", L"/m/byte\xDCFF.mkv "}};
  const auto bytes = player_core::SerializePlaylist(services, written);
  const std::string text(bytes.begin(), bytes.end());
  // A blank can stand on a line, so the name is written plainly and not as a file URL. Its blank
  // sits right before the CRLF and must not be trimmed on writing.
  EXPECT_NE(text.find("File1=/m/end .mkv \r\n"), std::string::npos) << text;
  std::vector<PlaylistItem> read;
  ASSERT_TRUE(player_core::ParsePlaylistBytes(services, L"/settings/PlayList.pls", bytes, &read));
  EXPECT_EQ(RowsOf(read), (Rows{{L"End", L"/m/end .mkv "}, {L"Tab", L"/m/tab.mkv\t"}, {L"Byte", L"/m/byte\xDCFF.mkv "}}));
}

TEST_F(PlaylistDocuments, HostileBytesNeverCrashOrOverflow) {
  // The fixed seed repeats the same edits on each run of a build, so a failing round can be found
  // again.
  std::mt19937 random(12345);
  const std::string seeds[] = {"[playlist]\nFile1=a.mp3\nTitle1=A\nNumberOfEntries=1\n",
                               "#EXTM3U\n#EXTINF:1,A\nhttp://x/a.mp3\n"};
  for (int round = 0; round < 3000; ++round) {
    std::string text = seeds[round % 2];
    const int edits = 1 + static_cast<int>(random() % 8);
    for (int e = 0; e < edits; ++e) {
      // The test for an empty text avoids a remainder by zero. Position 0 is still valid for the
      // inserts, and the erase has a check of its own.
      const size_t at = text.empty() ? 0 : random() % text.size();
      switch (random() % 4) {
        case 0: text.insert(at, 1, static_cast<char>(random() % 256)); break;
        case 1: if (!text.empty()) text.erase(at, 1); break;
        // Numbers run up to 19999, so about half of them lie beyond the accepted 9999.
        case 2: text.insert(at, "File" + std::to_string(random() % 20000) + "="); break;
        default: text.insert(at, std::string(random() % 64, static_cast<char>(random() % 256))); break;
      }
    }
    // Each text is read under all three locations, so M3U text also meets the PLS reader, and the
    // remote rules are tried as well.
    for (const wchar_t* location : {L"/m/list.pls", L"/m/list.m3u", L"http://h/l.pls"}) {
      std::vector<PlaylistItem> items;
      // The result is ignored because either answer is fine for such input; what counts is that
      // the call returns and the list stays bounded.
      player_core::ParsePlaylistBytes(services, location, Bytes(text), &items);
      EXPECT_LE(items.size(), 9999u);
    }
  }
  // Every number up to the maximum in one document stays bounded.
  std::string many;
  // The loop writes 10002 entries, but 0, 10000 and 10001 are out of range, which leaves exactly
  // 9999.
  for (int n = 0; n <= 10001; ++n) many += "File" + std::to_string(n) + "=http://h/" + std::to_string(n) + "\n";
  EXPECT_EQ(player_core::ParsePlsEntries(services, Bytes(many)).size(), 9999u);
}

}  // namespace
