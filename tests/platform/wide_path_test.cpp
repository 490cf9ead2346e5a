#include "platform/wide_path.h"

#include <gtest/gtest.h>

namespace {

TEST(WidePathToUtf8, ConvertsOnlyPathsThatSurviveTheRoundTrip) {
  struct Case {
    std::wstring path;
    bool ok;
    std::string utf8;
  } cases[] = {
      {L"/media/Zażółć gęślą.mkv", true, "/media/Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85.mkv"},
      {L"relative/x", true, "relative/x"},
      {L"", false, ""},
      {std::wstring(L"/a\0b", 4), false, ""},
      // A name's kept byte goes back as that byte; a unit that stands for no byte, or kept
      // bytes that would read back as a letter, do not.
      {std::wstring(L"/a") + static_cast<wchar_t>(0xDC80), true, "/a\x80"},
      {std::wstring(L"/film") + static_cast<wchar_t>(0xDCFF) + L".mkv", true, "/film\xFF.mkv"},
      {std::wstring(L"/a") + static_cast<wchar_t>(0xDC00), false, ""},
      {std::wstring(L"/a") + static_cast<wchar_t>(0xDCC3) + static_cast<wchar_t>(0xDCA9), false, ""},
      {std::wstring(L"/a") + static_cast<wchar_t>(0x110000), false, ""},
  };
  for (const auto& c : cases) {
    std::string out = "stale";
    EXPECT_EQ(player::platform::WidePathToUtf8(c.path, out), c.ok);
    EXPECT_EQ(out, c.utf8);
  }
}

}  // namespace
