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
      {std::wstring(L"/a") + static_cast<wchar_t>(0xDC80), false, ""},
      {std::wstring(L"/a") + static_cast<wchar_t>(0x110000), false, ""},
  };
  for (const auto& c : cases) {
    std::string out = "stale";
    EXPECT_EQ(player::platform::WidePathToUtf8(c.path, out), c.ok);
    EXPECT_EQ(out, c.utf8);
  }
}

}  // namespace
