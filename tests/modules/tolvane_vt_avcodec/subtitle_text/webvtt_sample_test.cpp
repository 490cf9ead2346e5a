// A WebVTT cue's text keeps its letters and shows each byte that is no UTF-8 as '?', as the
// core shows a SubRip line; the boxes around the text are never touched, whatever their bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "modules/tolvane_vt_avcodec/subtitle_text/webvtt_sample.h"

namespace tl::vlc_plugins {
namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A box: its 32-bit big-endian size, its type and its body.
std::string Box(const std::string& type, const std::string& body) {
  const uint32_t size = static_cast<uint32_t>(8 + body.size());
  std::string box{static_cast<char>(size >> 24), static_cast<char>(size >> 16), static_cast<char>(size >> 8),
                  static_cast<char>(size)};
  return box + type + body;
}

TEST(WebVttSample, EveryByteThatIsNoUtf8BecomesAQuestionMarkAndTheRestStays) {
  const struct {
    const char* what;
    std::string in, out;
  } cases[] = {
      {"ASCII and Polish letters", "Zażółć gęślą", "Zażółć gęślą"},
      {"a Windows-1250 word", "Za\xbf\xf3\xb3\xe6", "Za????"},
      {"a lead byte cut off at the end", "ab\xc5", "ab?"},
      {"a lead byte followed by no continuation", "\xc5z", "?z"},
      {"a stray continuation byte", "a\x80z", "a?z"},
      {"an overlong slash", "\xc0\xaf", "??"},
      {"a surrogate", "\xed\xa0\x80", "???"},
      {"past U+10FFFF", "\xf4\x90\x80\x80", "????"},
      {"four-byte letters", "\xf0\x9f\x98\x80!", "\xf0\x9f\x98\x80!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> text = Bytes(c.in);
    MendUtf8(text.data(), text.size());
    EXPECT_EQ(std::string(text.begin(), text.end()), c.out);
  }
}

TEST(WebVttSample, OnlyTheTextOfEachCueIsMended) {
  // Sizes and settings with bytes above 0x7F: a box of 0x9C bytes, and an identifier that is
  // no UTF-8, stay as they are.
  const std::string text(0x9C - 30, 'x');
  const std::string sample = Box("vttx", Box("iden", "\xff") + Box("payl", "Za\xbf\xf3")) +
                             Box("vttc", Box("sttg", "line:0") + Box("payl", text)) +
                             Box("vtte", "\xbf") + Box("vttc", Box("payl", "\xe6"));
  std::vector<uint8_t> data = Bytes(sample);
  EXPECT_EQ(MendWebVttSample(data.data(), data.size()), 3u);
  const std::string expected = Box("vttx", Box("iden", "\xff") + Box("payl", "Za??")) +
                               Box("vttc", Box("sttg", "line:0") + Box("payl", text)) +
                               Box("vtte", "\xbf") + Box("vttc", Box("payl", "?"));
  EXPECT_EQ(std::string(data.begin(), data.end()), expected);
}

TEST(WebVttSample, ABoxThatRunsPastTheSampleEndsTheWalk) {
  std::string sample = Box("vttc", Box("payl", "\xe6"));
  sample[3] = static_cast<char>(sample.size() + 1);
  std::vector<uint8_t> data = Bytes(sample);
  EXPECT_EQ(MendWebVttSample(data.data(), data.size()), 0u);
  EXPECT_EQ(std::string(data.begin(), data.end()), sample);
}

}  // namespace
}  // namespace tl::vlc_plugins
