#include "platform/file_url.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using player::platform::FileUrlFromPath;
using player::platform::PathFromLocalFileURL;

TEST(FileUrl, LocalFileUrlsBecomePathsAndEverythingElseStays) {
  struct Case {
    std::string text;
    std::string want;
  } cases[] = {
      {"file://localhost/tmp/a%20b.mkv", "/tmp/a b.mkv"},
      {"FILE://LocalHost/tmp/x.mkv", "/tmp/x.mkv"},
      {"file:///media/%C5%82%C3%B3d%C5%BA.mkv", "/media/\xC5\x82\xC3\xB3\x64\xC5\xBA.mkv"},
      {"file:/tmp/plain.mkv", "/tmp/plain.mkv"},
      {"file:///tmp/a.mkv?x=1#frag", "/tmp/a.mkv"},
      {"file:///tmp/folder/", "/tmp/folder"},
      {"file:///", "/"},
      {"file:///tmp/raw name.mkv", "/tmp/raw name.mkv"},
      // Another host, no path, a relative path, a broken escape or an encoded NUL: unchanged.
      {"file://server/x.mkv", "file://server/x.mkv"},
      {"file://localhost", "file://localhost"},
      {"file:relative.mkv", "file:relative.mkv"},
      {"file:///tmp/bad%zz.mkv", "file:///tmp/bad%zz.mkv"},
      {"file:///tmp/cut%4", "file:///tmp/cut%4"},
      {"file:///tmp/a%00b", "file:///tmp/a%00b"},
      {"http://localhost/tmp/a.mkv", "http://localhost/tmp/a.mkv"},
      {"/tmp/already a path.mkv", "/tmp/already a path.mkv"},
      {"fil", "fil"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PathFromLocalFileURL(c.text), c.want) << c.text;
}

TEST(FileUrl, PathsArePercentEncodedByteForByteAndComeBack) {
  const std::string path = "/a b/\xC5\x82/x%y#z?/~-._\xFF";
  const std::string url = FileUrlFromPath(path);
  EXPECT_EQ(url, "file:///a%20b/%C5%82/x%25y%23z%3F/~-._%FF");
  EXPECT_EQ(PathFromLocalFileURL(url), path);
}

// Names that cannot stand on a line of their own: line breaks, and bytes that are no UTF-8
// (kept as U+DC80 + byte), written as a URL that names the same bytes.
TEST(FileUrl, NamesWithLineBreaksOrKeptBytesComeBackAsThemselves) {
  using player::platform::FileUrlOfName;
  using player::platform::NameOfLocalFileUrl;
  struct Case {
    std::wstring name;
    std::wstring url;
  } cases[] = {
      {L"/m/two\nlines.mkv", L"file:///m/two%0Alines.mkv"},
      {L"/m/cr\r.mkv", L"file:///m/cr%0D.mkv"},
      {L"/m/byte\xDCFF.mkv", L"file:///m/byte%FF.mkv"},
      {L"/m/Zażółć\n.mkv", L"file:///m/Za%C5%BC%C3%B3%C5%82%C4%87%0A.mkv"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FileUrlOfName(c.name), c.url);
    EXPECT_EQ(NameOfLocalFileUrl(c.url), c.name);
  }
  // A name ending in "/" would come back without it.
  for (const std::wstring& no :
       {std::wstring(L"relative\n.mkv"), std::wstring(L"/m/a\0b", 6), std::wstring(), std::wstring(L"/m/a\nb/")})
    EXPECT_EQ(FileUrlOfName(no), L"");
  for (const wchar_t* no : {L"/m/a.mkv", L"http://h/a.mkv", L"file://server/a.mkv", L"file:///m/a%00b", L""})
    EXPECT_FALSE(NameOfLocalFileUrl(no).has_value()) << no;
}

}  // namespace
