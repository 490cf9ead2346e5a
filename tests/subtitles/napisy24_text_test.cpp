/*
 * Feeds literal inputs to the text helpers of the Napisy24 exchange: reading links and header
 * lines, cutting an archive out of an answer, finding an id, formatting upload fields and swapping
 * advertisements for a banner. The table-driven tests stream the input into the failure message,
 * so a broken row names itself. The tests share no state except the process locale, which one of
 * them switches.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "subtitles/napisy24_text.h"

namespace player::core::subtitle_services::napisy24_text {
namespace {

TEST(Napisy24Text, LinkServiceAnswers) {
  struct Case {
    const char* body;
    const char* get;  // null: refused
    const char* send;
  };
  // Reading is all or nothing: one missing or empty link refuses the body and leaves both fields
  // empty. Key case matters, a repeated key keeps its last value, and only the first = separates,
  // so a=b survives as a value.
  const Case cases[] = {
      {"OK\r\n LinkGetSub = http://a/get \r\nLinkSendSub=http://b/send\r\n", "http://a/get", "http://b/send"},
      {"OK\nLinkGetSub=http://a\nLinkSendSub=http://b\nLinkGetSub=http://c", "http://c", "http://b"},
      {"OK\nLinkGetSub=http://a\n", nullptr, nullptr},
      {"ok\r\nLinkGetSub=http://a\r\nLinkSendSub=http://b\r\n", nullptr, nullptr},
      {"OK\nlinkgetsub=http://a\nLinkSendSub=http://b", nullptr, nullptr},
      {"OK\nLinkGetSub=\nLinkSendSub=http://b", nullptr, nullptr},
      {"OK\nLinkGetSub=a=b\r\r\n\nLinkSendSub=x", "a=b", "x"},
      {"OKLinkGetSub=a\nLinkSendSub=x", nullptr, nullptr},
      {"O", nullptr, nullptr},
      {"", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    ServiceLinkTexts links;
    EXPECT_EQ(ReadServiceLinks(c.body, &links), c.get != nullptr) << c.body;
    EXPECT_EQ(links.get_subtitle, c.get ? c.get : "") << c.body;
    EXPECT_EQ(links.send_subtitle, c.send ? c.send : "") << c.body;
  }
}

TEST(Napisy24Text, HeaderLines) {
  struct Case {
    const char* line;
    const char* name;
    const char* value;
  };
  // The split is at the first colon and drops at most one space after it; a line without a colon
  // is all name.
  const Case cases[] = {
      {"X-Test:value", "X-Test", "value"},
      {"X-Test:  value", "X-Test", " value"},
      {"X-Test: a:b", "X-Test", "a:b"},
      {"X-Test", "X-Test", ""},
      {"X-Test:", "X-Test", ""},
  };
  for (const Case& c : cases) {
    // The stale text shows that both outputs are overwritten, even when the value is empty.
    std::string name = "stale", value = "stale";
    SplitHeaderLine(c.line, &name, &value);
    EXPECT_EQ(name, c.name) << c.line;
    EXPECT_EQ(value, c.value) << c.line;
  }
}

TEST(Napisy24Text, ArchiveOfADownloadAnswer) {
  // Two plus twenty makes 22 bytes, which is accepted; the same archive cut to 21 is refused
  // below.
  const std::string zip = "PK" + std::string(20, 'z');
  EXPECT_EQ(ArchiveOfDownloadAnswer("OK-2||" + zip), zip);
  EXPECT_EQ(ArchiveOfDownloadAnswer("OK-2 text | between||" + zip + "||PKmore"), zip + "||PKmore");
  for (const std::string& body : {std::string("OK-1||") + zip, std::string("OK-2"), std::string("OK-2 no archive"),
                                  "OK-2||" + zip.substr(0, 21), "ERROR||" + zip, "OK-||" + zip}) {
    EXPECT_TRUE(ArchiveOfDownloadAnswer(body).empty()) << body;
  }
}

TEST(Napisy24Text, ImdbNumbers) {
  struct Case {
    const char* body;
    const char* id;
  };
  // Only the first imdb_id counts, so null followed by 5 gives nothing. The digits stay text,
  // which keeps the leading zero.
  const Case cases[] = {
      {R"({"imdb_id": 133093})", "133093"},
      {R"({"imdb_id":"0133093","imdb_id":"1"})", "0133093"},
      {R"({"imdb_id": null, "imdb_id": 5})", ""},
      {R"({"imdb": 5})", ""},
      {R"({"imdb_id" 5})", ""},
      {R"("imdb_id":)", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadImdbId(c.body), c.id) << c.body;
}

TEST(Napisy24Text, UploadDescriptors) {
  EXPECT_EQ(SubtitleHash({}), "0000000000000000");
  EXPECT_EQ(SubtitleHash({1, 0, 0, 0, 0, 0, 0, 0, 7}), "000000000000000a") << "9 bytes plus the one whole word";
  // 16 bytes plus two words of 2^64-1 is 16 - 2 = 14, or e.
  EXPECT_EQ(SubtitleHash(std::vector<uint8_t>(16, 0xFF)), "000000000000000e") << "the sum wraps";
  EXPECT_EQ(FormatDuration(5400000), "01:30:00");
  EXPECT_EQ(FormatDuration(360000000), "100:00:00");
  EXPECT_EQ(FormatDuration(999), "00:00:00");
  EXPECT_EQ(FormatDuration(0), "");
  EXPECT_EQ(FormatDuration(-5), "");
  // The decimal point stays a point under a locale that writes a comma.
  const char* before = std::setlocale(LC_NUMERIC, "pl_PL.UTF-8");
  EXPECT_EQ(FormatFrameRate(25), "25");
  EXPECT_EQ(FormatFrameRate(29.97), "29.97");
  EXPECT_EQ(FormatFrameRate(23.976), "23.976");
  // 29.97003 rounds to 29.970 and loses its trailing zero.
  EXPECT_EQ(FormatFrameRate(30000.0 / 1001.0), "29.97");
  EXPECT_EQ(FormatFrameRate(0), "");
  if (before != nullptr) std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(FileNamePart(L"C:\\a/b\\Film.srt"), L"Film.srt");
  EXPECT_EQ(FileNamePart(L"Film.srt"), L"Film.srt");
}

TEST(Napisy24Text, AdvertisementsBecomeTheBanner) {
  const std::string one(kNapiProjektAdvertisement);
  const std::string two = one + std::string(kNapiProjektAdvertisementTail);
  const std::string banner(kNapisy24Banner);
  // The longer advertisement begins with the shorter one, so replacing the shorter first would
  // leave the tail behind the banner.
  std::string text = "a\r\n" + two + "\r\nb\r\n" + one + one + "\r\n";
  ReplaceAdvertisements(&text);
  EXPECT_EQ(text, "a\r\n" + banner + "\r\nb\r\n" + banner + banner + "\r\n");
  std::string text2 = "aaaa";
  ReplaceAll(&text2, "aa", "a");
  EXPECT_EQ(text2, "aa") << "the search goes on behind the inserted text";
  ReplaceAll(&text2, "", "x");
  EXPECT_EQ(text2, "aa");
}

}  // namespace
}  // namespace player::core::subtitle_services::napisy24_text
