#include "host/filesystem_playlist_services.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/playlist_documents.h"
#include "host/web_playlist_download.h"
#include "platform/strict_utf8.h"
#include "platform/utf8_codec.h"
#include "tests/host/host_fakes.h"
#include "tests/support/temp_dir.h"

namespace tl {
namespace {

using player_core::PlaylistItem;
namespace fs = std::filesystem;

std::wstring Wide(const fs::path& path) { return vlc_lib::platform::Utf8ToWide(path.c_str()); }
std::wstring Wide(const std::string& text) { return vlc_lib::platform::Utf8ToWide(text.c_str()); }

std::vector<std::wstring> LocationsOf(const std::vector<PlaylistItem>& rows) {
  std::vector<std::wstring> locations;
  for (const PlaylistItem& row : rows) locations.push_back(row.location);
  return locations;
}

std::vector<std::wstring> Sorted(std::vector<std::wstring> texts) {
  std::sort(texts.begin(), texts.end());
  return texts;
}

TEST(FilesystemPlaylistServices, LocationTestsFollowTheFileSystemAndTheAccessTest) {
  test::TempDir dir;
  const fs::path media = dir.Write("film.mkv", "x");
  fs::create_directory(dir.path() / "folder");
  std::vector<std::wstring> asked;
  const FilesystemPlaylistServices services([&](const std::wstring& location) {
    asked.push_back(location);
    return location == L"/hidden/by/the/sandbox.mkv";
  });

  EXPECT_TRUE(services.IsLocalFile(Wide(media)));
  EXPECT_TRUE(services.IsExistingFile(Wide(media)));
  // A missing file asks the access test; a folder exists and is no file, so it does not.
  EXPECT_TRUE(services.IsLocalFile(L"/hidden/by/the/sandbox.mkv"));
  EXPECT_FALSE(services.IsLocalFile(Wide(dir.path() / "missing.mkv")));
  EXPECT_FALSE(services.IsLocalFile(Wide(dir.path() / "folder")));
  EXPECT_EQ(asked, (std::vector<std::wstring>{L"/hidden/by/the/sandbox.mkv", Wide(dir.path() / "missing.mkv")}));
  EXPECT_FALSE(services.IsLocalFile(std::wstring(L"/a\0b.mkv", 8)));

  EXPECT_FALSE(services.PathsEqualInsensitive(L"/m/Film.mkv", L"/m/film.mkv"));
  EXPECT_TRUE(services.PathsEqualInsensitive(L"/m/film.mkv", L"/m/film.mkv"));
  EXPECT_TRUE(services.IsRemote(L"http://host/a.mp3"));
  EXPECT_TRUE(services.IsNetworkLocation(L"rtsp://host/a"));
  EXPECT_FALSE(services.IsRemote(L"/m/a.mp3"));
  EXPECT_TRUE(services.IsAbsoluteLocal(L"/m/a.mp3"));
  EXPECT_FALSE(services.IsAbsoluteLocal(L"m/a.mp3"));

  struct DirectoryCase {
    std::wstring location;
    std::wstring folder;
  };
  const DirectoryCase cases[] = {
      {L"/films/serial/odcinek.mkv", L"/films/serial/"},
      {L"/film.mkv", L"/"},
      {L"film.mkv", L""},
      {L"serial/film.mkv", L"serial/"},
      {std::wstring(L"/a\0/b.mkv", 9), L""},
      {L"", L""},
  };
  for (const DirectoryCase& c : cases) EXPECT_EQ(services.Directory(c.location), c.folder) << c.location;
  EXPECT_EQ(services.DecodeText(nullptr), L"");
  EXPECT_EQ(services.DecodeText("\xff"), L"");
  EXPECT_EQ(services.EncodeText(L"Zażółć"), "Za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87");
}

// A tree with media, text files, a linked folder, a link loop, a FIFO and a name that is
// not UTF-8.
class ImportTree : public ::testing::Test {
 protected:
  void SetUp() override {
    root = dir.path() / "tree";
    fs::create_directories(root / "sub" / "deeper");
    fs::create_directories(dir.path() / "elsewhere");
    dir.Write("tree/a.mp3", "a");
    dir.Write("tree/notes.txt", "n");
    dir.Write("tree/sub/b.MKV", "b");
    dir.Write("tree/sub/readme.txt", "r");
    dir.Write("tree/sub/deeper/c.flac", "c");
    dir.Write("elsewhere/linked.mp4", "l");
    dir.Write("tree/\xff\xfe.mp3", "bad name");
    fs::create_directory_symlink(dir.path() / "elsewhere", root / "link-to-folder");
    fs::create_directory_symlink("..", root / "sub" / "loop");
    fs::create_symlink(dir.path() / "elsewhere" / "linked.mp4", root / "link-to-file.mp4");
    ASSERT_EQ(mkfifo((root / "pipe.mp3").c_str(), 0600), 0);
  }

  test::TempDir dir;
  fs::path root;
};

TEST_F(ImportTree, OnlyMediaBelowRealFoldersIsAppended) {
  const FilesystemPlaylistServices services;
  PlaylistImportResult result;
  // The name that is no UTF-8 keeps its bytes, so that its row plays the file.
  const std::wstring bad_name = tl::platform::NameToWide((root / "\xff\xfe.mp3").string());
  ASSERT_TRUE(services.Import({Wide(root)}, true, &result, PlaylistImportMode::Append, {}));
  EXPECT_EQ(Sorted(LocationsOf(result.items)),
            Sorted({Wide(root / "a.mp3"), Wide(root / "sub" / "b.MKV"), Wide(root / "sub" / "deeper" / "c.flac"),
                    Wide(root / "link-to-file.mp4"), bad_name}));
  EXPECT_FALSE(result.partial);
  for (const PlaylistItem& row : result.items) {
    EXPECT_EQ(row.title, player_core::PlaylistTitleForLocation(row.location));
    EXPECT_EQ(row.glyph, L"");
    EXPECT_FALSE(row.checked);
  }

  const auto bad_row = std::find_if(result.items.begin(), result.items.end(),
                                    [&](const PlaylistItem& row) { return row.location == bad_name; });
  ASSERT_NE(bad_row, result.items.end());
  EXPECT_EQ(bad_row->title, L"\uFFFD\uFFFD.mp3") << "the title is shown, the bytes as U+FFFD";

  ASSERT_TRUE(services.Import({Wide(root)}, false, &result, PlaylistImportMode::Append, {}));
  EXPECT_EQ(Sorted(LocationsOf(result.items)),
            Sorted({Wide(root / "a.mp3"), Wide(root / "link-to-file.mp4"), bad_name}));

  // Files named one by one: media only, in the given order; missing paths and what is no
  // regular file leave no trace.
  ASSERT_TRUE(services.Import({Wide(root / "sub" / "b.MKV"), Wide(root / "gone.mp3"), Wide(root / "pipe.mp3"),
                               Wide(root / "a.mp3")},
                              false, &result, PlaylistImportMode::Append, {}));
  EXPECT_EQ(LocationsOf(result.items), (std::vector<std::wstring>{Wide(root / "sub" / "b.MKV"), Wide(root / "a.mp3")}));
  EXPECT_FALSE(result.partial);

  // A file named on its own that is neither a playlist nor a media file (a list saved
  // without its extension) was asked for and cannot be read: the import says so.
  const fs::path saved = dir.Write("saved", "[playlist]\nFile1=" + (root / "a.mp3").string() + "\nNumberOfEntries=1\n");
  for (const fs::path& unknown : {saved, root / "notes.txt"}) {
    ASSERT_TRUE(services.Import({Wide(unknown), Wide(root / "a.mp3")}, false, &result, PlaylistImportMode::Append, {}));
    EXPECT_EQ(LocationsOf(result.items), std::vector<std::wstring>{Wide(root / "a.mp3")}) << unknown;
    EXPECT_TRUE(result.partial) << unknown;
  }
}

// A folder's rows come in the folder's order (by name, case aside), which the system's listing
// is not: hash order on ext4, the newest first on tmpfs. Its subfolders' rows stand where the
// subfolder's name stands.
TEST(FilesystemPlaylistServices, AFoldersRowsComeInTheFoldersOrder) {
  test::TempDir dir;
  const fs::path folder = dir.path() / "folder";
  const std::vector<std::string> files = {"01 intro.mp3", "02 Alpha.mp3", "03 beta.mp3", "a.mp3",  "B.mp3",
                                          "c.mp3",        "d.mp3",        "E.mp3",       "f.mp3",  "g.mp3",
                                          "h.mp3",        "i.mp3",        "J.mp3",       "k.mp3"};
  for (const std::string& name : files) dir.Write("folder/" + name, name);
  dir.Write("folder/Ca/z.mp3", "z");  // after "c.mp3" and before "d.mp3", case aside
  std::vector<std::wstring> wanted;
  for (const std::string& name : files) wanted.push_back(Wide(folder / name));
  const FilesystemPlaylistServices services;
  PlaylistImportResult result;
  ASSERT_TRUE(services.Import({Wide(folder)}, false, &result, PlaylistImportMode::Append, {}));
  EXPECT_EQ(LocationsOf(result.items), wanted);
  wanted.insert(wanted.begin() + 6, Wide(folder / "Ca" / "z.mp3"));
  ASSERT_TRUE(services.Import({Wide(folder)}, true, &result, PlaylistImportMode::Append, {}));
  EXPECT_EQ(LocationsOf(result.items), wanted);
}

TEST_F(ImportTree, ACancelledImportReturnsNoRows) {
  const FilesystemPlaylistServices services;
  PlaylistImportResult result;
  int asked = 0;
  EXPECT_FALSE(services.Import({Wide(root)}, true, &result, PlaylistImportMode::Append, [&] { return ++asked > 3; }));
  EXPECT_TRUE(result.items.empty());
  EXPECT_FALSE(services.Import({}, true, &result, PlaylistImportMode::Append, {}));
  EXPECT_FALSE(services.Import({Wide(root)}, true, nullptr, PlaylistImportMode::Append, {}));
}

TEST(FilesystemPlaylistServices, SourceIsTheOneLocationOfAPlayOrReplaceRequest) {
  test::TempDir dir;
  const fs::path list = dir.Write("list.m3u", "a.mp3\nb.mp3\n");
  dir.Write("a.mp3", "a");
  dir.Write("b.mp3", "b");
  // A folder named like a list, dropped alone: appended and played, never replacing the rows.
  const fs::path folder = dir.path() / "lists.pls";
  dir.Write("lists.pls/c.mp3", "c");
  const FilesystemPlaylistServices services;
  struct Case {
    std::vector<std::wstring> locations;
    PlaylistImportMode mode;
    std::wstring source;
    size_t rows;
    PlaylistImportMode taken;  // the result's
  };
  const Case cases[] = {
      {{Wide(list)}, PlaylistImportMode::Replace, Wide(list), 2, PlaylistImportMode::Replace},
      {{Wide(list)}, PlaylistImportMode::AppendAndPlay, Wide(list), 2, PlaylistImportMode::AppendAndPlay},
      {{Wide(list)}, PlaylistImportMode::Append, L"", 2, PlaylistImportMode::Append},
      {{Wide(list), Wide(list)}, PlaylistImportMode::Replace, L"", 4, PlaylistImportMode::Replace},
      {{Wide(folder)}, PlaylistImportMode::Replace, Wide(folder), 1, PlaylistImportMode::AppendAndPlay},
  };
  for (const Case& c : cases) {
    PlaylistImportResult result;
    ASSERT_TRUE(services.Import(c.locations, false, &result, c.mode, {}));
    EXPECT_EQ(result.source, c.source) << static_cast<int>(c.mode);
    EXPECT_EQ(result.mode, c.taken);
    EXPECT_EQ(result.items.size(), c.rows);
    EXPECT_FALSE(result.partial);
  }
}

TEST(FilesystemPlaylistServices, EmptyOrHugeDocumentsAreNotRead) {
  test::TempDir dir;
  const fs::path empty = dir.Write("empty.pls", "");
  const fs::path huge = dir.Write("huge.m3u", "");
  fs::resize_file(huge, (16u << 20) + 1);
  const fs::path media = dir.Write("a.mp3", "a");
  const FilesystemPlaylistServices services;
  for (const fs::path& document : {empty, huge}) {
    PlaylistImportResult result;
    ASSERT_TRUE(services.Import({Wide(document), Wide(media)}, false, &result, PlaylistImportMode::Append, {}));
    EXPECT_TRUE(result.partial) << document;
    EXPECT_EQ(LocationsOf(result.items), std::vector<std::wstring>{Wide(media)});
    std::vector<PlaylistItem> rows = {PlaylistItem{L"", L"kept", L"/kept.mp3"}};
    EXPECT_FALSE(services.LoadWorkingPlaylist(Wide(document), &rows));
    EXPECT_EQ(rows.size(), 1u);
  }
}

class WebPlaylists : public ::testing::Test {
 protected:
  static std::wstring Url(const std::string& path) { return Wide(test::WebPlaylistFake().base_url() + path); }
};

TEST_F(WebPlaylists, AWebDocumentGivesItsNetworkEntries) {
  const FilesystemPlaylistServices services;
  PlaylistImportResult result;
  ASSERT_TRUE(services.Import({Url("/list.pls")}, false, &result, PlaylistImportMode::Replace, {}));
  EXPECT_FALSE(result.partial);
  EXPECT_EQ(result.source, Url("/list.pls"));
  ASSERT_EQ(result.items.size(), 2u);
  EXPECT_EQ(result.items[0].location, Url("/stream/one.mp3"));
  EXPECT_EQ(result.items[0].title, L"Pierwsza");
  EXPECT_EQ(result.items[1].location, Url("/streams/two.ogg"));

  ASSERT_TRUE(services.Import({Url("/with space.m3u")}, false, &result, PlaylistImportMode::Append, {}));
  ASSERT_EQ(result.items.size(), 1u);
  EXPECT_EQ(result.items[0].title, L"Spacja");
}

TEST_F(WebPlaylists, FailedDownloadsMarkTheImportPartialAndAddNothing) {
  const FilesystemPlaylistServices services;
  for (const char* path : {"/missing.pls", "/empty.pls", "/page.m3u"}) {
    PlaylistImportResult result;
    ASSERT_TRUE(services.Import({Url(path)}, false, &result, PlaylistImportMode::Append, {}));
    EXPECT_TRUE(result.partial) << path;
    EXPECT_TRUE(result.items.empty()) << path;
  }
  // A single stream address is not imported, and that is no failure.
  PlaylistImportResult result;
  ASSERT_TRUE(services.Import({Url("/stream/one.mp3")}, false, &result, PlaylistImportMode::Append, {}));
  EXPECT_FALSE(result.partial);
  EXPECT_TRUE(result.items.empty());
}

TEST_F(WebPlaylists, ATricklingServerIsCutOffByTheTotalLimit) {
  std::vector<uint8_t> bytes;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(DownloadWebPlaylist(Url("/slow.pls"), {}, &bytes, {16u << 20, 800}));
  // The server sends nothing for a minute, and without the cancel the list download's
  // silence limit (15 s) would be what ends it: the cancel must come well before that.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
  EXPECT_TRUE(bytes.empty());
}

TEST_F(WebPlaylists, CancellingEndsAHangingDownloadAndTheImport) {
  const FilesystemPlaylistServices services;
  // The fake starts here, before the clock: a busy machine is slow to start it.
  const std::vector<std::wstring> lists = {Url("/list.pls"), Url("/hang.pls")};
  std::atomic<bool> cancel{false};
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    cancel = true;
  });
  PlaylistImportResult result;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(services.Import(lists, false, &result, PlaylistImportMode::Append,
                               [&] { return cancel.load(); }));
  canceller.join();
  // The server sends nothing for a minute, and without the cancel the list download's
  // silence limit (15 s) would be what ends it: the cancel must come well before that.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
  EXPECT_TRUE(result.items.empty());
}

TEST(FilesystemPlaylistServices, SavedThenLoadedListKeepsLocationsAndTitles) {
  test::TempDir dir;
  const fs::path media = dir.Write("Zażółć gęślą.mp3", "a");
  const fs::path other = dir.Write("b.mkv", "b");
  const FilesystemPlaylistServices services;
  std::vector<PlaylistItem> rows = {
      {L"", L"Jaźń", Wide(media)},
      {L"", L"Radio", L"http://127.0.0.1:9/stream"},
      {L"", L"b.mkv", Wide(other)},
  };
  const std::wstring path = Wide(dir.path() / "PlayList.pls");
  ASSERT_TRUE(services.SaveWorkingPlaylist(path, rows));
  std::vector<PlaylistItem> loaded;
  ASSERT_TRUE(services.LoadWorkingPlaylist(path, &loaded));
  EXPECT_EQ(loaded, rows);

  // Ticks are not kept. A local file that is not there now (its drive not mounted) keeps its
  // row in the working list, which is the user's own; the same list opened as a document
  // drops it. What is there but is no file is dropped from both.
  rows[0].checked = true;
  const fs::path folder = dir.path() / "folder.mkv";
  fs::create_directory(folder);
  rows.push_back({L"", L"folder.mkv", Wide(folder)});
  ASSERT_TRUE(services.SaveWorkingPlaylist(path, rows));
  rows.pop_back();
  fs::remove(other);
  ASSERT_TRUE(services.LoadWorkingPlaylist(path, &loaded));
  rows[0].checked = false;
  EXPECT_EQ(loaded, rows);
  PlaylistImportResult opened;
  ASSERT_TRUE(services.Import({path}, false, &opened, PlaylistImportMode::Replace, {}));
  EXPECT_EQ(opened.items, (std::vector<PlaylistItem>{rows[0], rows[1]}));
  fs::remove(folder);

  EXPECT_FALSE(services.SaveWorkingPlaylist(L"", rows));
  EXPECT_FALSE(services.SaveWorkingPlaylist(Wide(dir.path() / "no" / "such" / "list.pls"), rows));
  EXPECT_FALSE(services.LoadWorkingPlaylist(path, nullptr));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"PlayList.pls", "Zażółć gęślą.mp3"}));
}

// Names that cannot stand on a line of the document come back as the same files.
TEST(FilesystemPlaylistServices, NamesWithLineBreaksOrForeignBytesComeBackAsThemselves) {
  test::TempDir dir;
  const FilesystemPlaylistServices services;
  std::vector<PlaylistItem> rows;
  for (const char* name : {"two\nlines.mp3", "cr\r.mkv", "byte\xff.mp3", "both\xfe\n.mkv"}) {
    const fs::path file = dir.Write(name, "a");
    rows.push_back({L"", L"Title", tl::platform::NameToWide(file.string())});
  }
  const std::wstring path = Wide(dir.path() / "PlayList.pls");
  ASSERT_TRUE(services.SaveWorkingPlaylist(path, rows));
  std::vector<PlaylistItem> loaded;
  ASSERT_TRUE(services.LoadWorkingPlaylist(path, &loaded));
  EXPECT_EQ(loaded, rows);
}

// A working playlist that held bytes but gave no list is moved beside itself whole; a file
// with nothing in it, a folder or no file at all is left as it is.
TEST(FilesystemPlaylistServices, AnUnloadedWorkingPlaylistIsMovedAsideWhenItHeldSomething) {
  test::TempDir dir;
  const FilesystemPlaylistServices services;
  const fs::path list = dir.path() / "PlayList.pls";
  const std::string utf16("\xFF\xFE[\0p\0l\0a\0y\0l\0i\0s\0t\0]\0", 22);
  for (const std::string& bytes : {utf16, std::string("#EXTM3U\n/m/a.mp3\n"), std::string("\x01\x02garbage")}) {
    std::ofstream(list, std::ios::binary) << bytes;
    std::vector<PlaylistItem> rows;
    ASSERT_FALSE(services.LoadWorkingPlaylist(Wide(list), &rows));
    const std::optional<std::wstring> kept = services.KeepUnloadedPlaylist(Wide(list));
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->rfind(Wide(dir.path() / "PlayList."), 0), 0u) << "beside it, named with the time";
    EXPECT_TRUE(kept->ends_with(L".pls"));
    EXPECT_FALSE(fs::exists(list));
    EXPECT_EQ(test::ReadAll(tl::platform::WideToName(*kept)), bytes);
    fs::remove(tl::platform::WideToName(*kept));
  }
  EXPECT_FALSE(services.KeepUnloadedPlaylist(Wide(list)).has_value()) << "no file";
  dir.Write("PlayList.pls", "");
  EXPECT_FALSE(services.KeepUnloadedPlaylist(Wide(list)).has_value()) << "an empty file";
  EXPECT_TRUE(fs::exists(list));
  fs::remove(list);
  fs::create_directory(list);
  EXPECT_FALSE(services.KeepUnloadedPlaylist(Wide(list)).has_value()) << "a folder";
  EXPECT_TRUE(fs::is_directory(list));
}

TEST(FilesystemPlaylistServices, AKilledSaveLeavesTheOldOrTheNewListWhole) {
  test::TempDir dir;
  std::vector<PlaylistItem> small = {{L"", L"one", L"http://127.0.0.1:9/one"}};
  std::vector<PlaylistItem> large;
  for (int i = 0; i < 2000; ++i)
    large.push_back({L"", L"Tytuł " + std::to_wstring(i), L"http://127.0.0.1:9/stream/" + std::to_wstring(i)});
  const FilesystemPlaylistServices services;
  const std::wstring path = Wide(dir.path() / "PlayList.pls");
  ASSERT_TRUE(services.SaveWorkingPlaylist(path, small));

  for (int round = 0; round < 5; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) (void)services.SaveWorkingPlaylist(path, i % 2 ? small : large);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50 + 37 * round));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::vector<PlaylistItem> loaded;
    ASSERT_TRUE(services.LoadWorkingPlaylist(path, &loaded)) << round;
    EXPECT_TRUE(loaded == small || loaded == large) << round << ": " << loaded.size() << " rows";
  }
}

}  // namespace
}  // namespace tl
