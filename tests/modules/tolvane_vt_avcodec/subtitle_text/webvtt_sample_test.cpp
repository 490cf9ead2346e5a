// A WebVTT cue's text keeps its letters and shows each byte that is no UTF-8 as '?', as the
// core shows a SubRip line; the boxes around the text are never touched, whatever their bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "modules/tolvane_vt_avcodec/subtitle_text/webvtt_sample.h"
#include "modules/tolvane_vt_avcodec/subtitle_text/webvtt_bounds.h"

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

// A track inside a film hands its cues over as samples of such boxes: each is held to the
// bounds a WebVTT file beside the film is read with.
TEST(WebVttSample, ACueTooLongIsCutAndCuesPastTheRoomLeftOut) {
  const std::string words = "żółw ";
  std::string longText;
  while (longText.size() < 40000) longText += words;
  const std::string cut = longText.substr(0, kMaxWebVttCueBytes - kMaxWebVttCueBytes % words.size());
  const std::string cue = Box("vttc", Box("sttg", "line:0") + Box("payl", "Ala"));
  const struct {
    const char* what;
    std::string sample;
    size_t room;
    std::string bounded;  // empty with room: the sample passes as it is
  } cases[] = {
      {"cues within both bounds", cue + Box("vtte", "") + cue, 2, ""},
      {"a cue's text of 40 KB", Box("vttc", Box("iden", "1") + Box("payl", longText)) + cue, 2,
       Box("vttc", Box("iden", "1") + Box("payl", cut.substr(0, CutBetweenCharacters(cut, kMaxWebVttCueBytes)))) +
           cue},
      {"no room for the third cue", cue + Box("vtte", "") + cue + cue, 2, cue + Box("vtte", "") + cue},
      {"no room at all: nothing is left", cue, 0, ""},
      {"bytes past the last whole box stay", Box("vttc", Box("payl", longText) + "xy") + "z", 1,
       Box("vttc", Box("payl", cut) + "xy") + "z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto bounded = WebVttSampleWithinBounds(c.sample, c.room);
    if (c.bounded.empty() && c.room > 0) {
      EXPECT_EQ(bounded, std::nullopt);
      continue;
    }
    ASSERT_TRUE(bounded.has_value());
    EXPECT_EQ(*bounded, c.bounded);
    EXPECT_EQ(WebVttSampleCues(*bounded), std::min(WebVttSampleCues(c.sample), c.room));
  }
}

}  // namespace
}  // namespace tl::vlc_plugins
