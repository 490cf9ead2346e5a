/*
 * Builds XML-RPC replies from small string helpers and checks how they are read. The path under
 * test runs from a file name to a title query, and from reply text through field extraction and
 * hit filtering to the final order shown to the user. Member, Hit and Reply nest inside one
 * another to form a whole reply, ReadSearchHits turns it into results, and Links flattens those
 * for comparison. The last two tests feed damaged, deeply nested and very large replies, where
 * what counts is that reading ends, and ends quickly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/posix_subtitle_platform.h"
#include "subtitles/opensubtitles_xmlrpc.h"
#include "tests/support/thread_cpu_time.h"

namespace player::core::subtitle_services::opensubtitles_xmlrpc {
namespace {

using opensubtitles::Result;

// Neither argument is escaped, so a value holding & or < would change the markup itself instead of
// standing as text.
std::string Member(const std::string& name, const std::string& value) {
  return "<member><name>" + name + "</name><value><string>" + value + "</string></value></member>";
}

// The default year equals the one the filter test asks for, so a hit is dropped for its year only
// when the caller passes another.
std::string Hit(const std::string& id, const std::string& language, const std::string& matched,
                const std::string& link, const std::string& year = "2010") {
  return "<value><struct>" + Member("IDSubMovieFile", id) + Member("MatchedBy", matched) +
         Member("ISO639", language) + Member("SubFileName", "f" + id + ".srt") + Member("ZipDownloadLink", link) +
         Member("MovieYear", year) + "</struct></value>";
}

std::string Reply(const std::string& hits) {
  return "<methodResponse><params><param><value><struct>" + Member("status", "200 OK") +
         "<member><name>data</name><value><array><data>" + hits +
         "</data></array></value></member></struct></value></param></params></methodResponse>";
}

class OpenSubtitlesXmlRpc : public ::testing::Test {
 protected:
  // The suffix # marks a hit matched by hash, so one list comparison covers the links, their order
  // and the flag together.
  std::vector<std::wstring> Links(const std::vector<Result>& hits) {
    std::vector<std::wstring> links;
    for (const Result& hit : hits) links.push_back(hit.download_link + (hit.matched_by_hash ? L"#" : L""));
    return links;
  }
  std::shared_ptr<const SubtitlePlatformServices> platform_ = player::platform::CreatePosixSubtitlePlatform({});
};

TEST(OpenSubtitlesNameQuery, FileNames) {
  struct Case {
    const wchar_t* path;
    const wchar_t* title;
    int year, season, episode;
  };
  // A missing year is 0, a missing season or episode is -1, and a name with no usable marker gives
  // an empty title. An episode marker beats a year: "Movie.2010.S01E02" ends its title before 2010
  // yet reports year 0. Of the years, 1799 is refused and 2099 taken. A marker with nothing in
  // front of it, as in "/m/.2010.mkv", is no match. Backslashes also separate folders, and
  // underscores and runs of spaces shrink to one space.
  const Case cases[] = {
      {L"/m/Some.Show.S01E02.720p.mkv", L"Some Show", 0, 1, 2},
      {L"/m/Movie.Name.2010.1080p.mkv", L"Movie Name", 2010, -1, -1},
      {L"/m/Movie.2010.S01E02.mkv", L"Movie", 0, 1, 2},
      {L"/m/Film.1799.mkv", L"", 0, -1, -1},
      {L"/m/Film.2099.mkv", L"Film", 2099, -1, -1},
      {L"/m/Show.s1e02.mkv", L"", 0, -1, -1},
      {L"C:\\m\\My_Film  .2001", L"My Film", 2001, -1, -1},
      {L"/m/.2010.mkv", L"", 0, -1, -1},
      {L"/m/Film.mkv", L"", 0, -1, -1},
      {L"", L"", 0, -1, -1},
  };
  for (const Case& c : cases) {
    const opensubtitles::NameQuery query = opensubtitles::ParseNameQuery(c.path);
    EXPECT_EQ(query.title, c.title) << c.path;
    EXPECT_EQ(query.year, c.year) << c.path;
    EXPECT_EQ(query.season, c.season) << c.path;
    EXPECT_EQ(query.episode, c.episode) << c.path;
  }
}

TEST(OpenSubtitlesXmlRpcText, ExtractFieldTable) {
  struct Case {
    const char* text;
    const char* value;
  };
  // Well-formed numeric references are decoded to UTF-8. Unknown names, wrong case such as &AMP;
  // and references without valid digits stay as written. A number above the last code point
  // vanishes: 1114112 is 0x110000, one too many, and the twenty-digit one must not wrap round into
  // a valid character. A surrogate such as D800 is still written out as three bytes. Missing or
  // crossed end tags give an empty value, and the first of two equal names wins.
  const Case cases[] = {
      {"<name>f</name><value><string>&#x41;&#65;&#X42;</string></value>", "AAB"},
      {"<name>f</name><value><string>a&nbsp;b&#xZZ;c&#1114112;d&#;e&#x;</string></value>", "a&nbsp;b&#xZZ;cd&#;e&#x;"},
      {"<name>f</name><value><string>&lt;&gt;&amp;&quot;&apos;&AMP;</string></value>", "<>&\"'&AMP;"},
      {"<name>f</name><value><int>42</int></value>", "42"},
      {"<name>f</name><value>untyped &amp; bare</value>", "untyped & bare"},
      {"<name>f</name><value type=\"x\"><string attr=\"1\">v</string></value>", "v"},
      {"<name>f</name><value><string>v</value></string>", ""},
      {"<name>f</name><value><string>no end", ""},
      {"<name>f</name>", ""},
      {"<name>g</name><value>x</value>", ""},
      {"<name>f</name><value>first</value><name>f</name><value>second</value>", "first"},
      {"<name>f</name><value>a & b; & c</value>", "a & b; & c"},
      {"<name>f</name><value>&#128512;&#xE9;</value>", "\xF0\x9F\x98\x80\xC3\xA9"},
      {"<name>f</name><value>&#xD800;</value>", "\xED\xA0\x80"},
      {"<name>f</name><value>&#99999999999999999999;x</value>", "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExtractXmlRpcField(c.text, "f"), c.value) << c.text;
}

TEST(OpenSubtitlesXmlRpcText, Escaping) {
  std::string body;
  // The calls append to the same body, so the expected text is the parameter followed directly by
  // the member.
  AppendXmlString(&body, "\"&'<>x");
  AppendXmlMember(&body, "n", "1<2");
  // A null name must add nothing at all, not a member with an empty name.
  AppendXmlMember(&body, nullptr, "ignored");
  EXPECT_EQ(body,
            "<param><value><string>&quot;&amp;&apos;&lt;&gt;x</string></value></param>"
            "<member><name>n</name><value><string>1&lt;2</string></value></member>");
  // Only A to Z change. The two bytes after "Ab" are one non-ASCII letter in UTF-8 and have to
  // pass through untouched.
  EXPECT_EQ(LowerAscii("PL-Ab\xc5\x81"), "pl-ab\xc5\x81");
}

TEST_F(OpenSubtitlesXmlRpc, ReadingFiltersYearsDropsEmptyLinksAndMergesDuplicates) {
  // With year 2010, hit 2 falls out for its year, but hit 3 stays in spite of 1999 because it
  // matched by hash. Hit 4 has no link. Hit 5 repeats the link of hit 1 and lends it the hash
  // flag, while hit 6 repeats hit 3 without taking the flag away. That leaves z/1 and z/3, both
  // marked.
  const std::string reply = Reply(Hit("1", "EN", "fulltext", "http://z/1") + Hit("2", "pl", "fulltext", "http://z/2", "1999") +
                                  Hit("3", "pl", "moviehash", "http://z/3", "1999") + Hit("4", "pl", "moviehash", "") +
                                  Hit("5", "de", "moviehash", "http://z/1") + Hit("6", "pl", "fulltext", "http://z/3"));
  const std::vector<Result> hits = ReadSearchHits(reply, 2010, *platform_);
  EXPECT_EQ(Links(hits), (std::vector<std::wstring>{L"http://z/1#", L"http://z/3#"}));
  // An assertion, not an expectation, because the lines below index into the list.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].language_code, "en");
  EXPECT_EQ(hits[0].file_name, L"f1.srt") << "the first of duplicates stays";
  EXPECT_FALSE(hits[0].language_name.empty());
  // Year 0 switches the year filter off, so hit 2 comes back in its place between the others.
  EXPECT_EQ(Links(ReadSearchHits(reply, 0, *platform_)),
            (std::vector<std::wstring>{L"http://z/1#", L"http://z/2", L"http://z/3#"}));
  EXPECT_TRUE(ReadSearchHits(Reply(""), 0, *platform_).empty());
}

TEST_F(OpenSubtitlesXmlRpc, PreferredLanguageThenHashThenTheServicesOrder) {
  std::vector<Result> hits(6);
  const char* languages[] = {"en", "pl", "en", "pl", "de", "pl"};
  const bool hashed[] = {true, false, false, true, true, true};
  for (size_t i = 0; i < hits.size(); ++i) {
    hits[i].language_code = languages[i];
    hits[i].matched_by_hash = hashed[i];
    // The link carries the starting index, so the joined links spell out the new order.
    hits[i].download_link = std::to_wstring(i);
  }
  std::vector<Result> ordered = hits;
  // The preferred language is given in upper case and still matches "pl". Hits 3 and 5 are Polish
  // with a hash, 1 is Polish without, 0 and 4 are other languages with a hash, and 2 has neither.
  // Within each group the starting order is kept.
  OrderHits(&ordered, "PL");
  std::wstring order;
  for (const Result& hit : ordered) order += hit.download_link;
  EXPECT_EQ(order, L"351042");
  ordered = hits;
  // Without a preferred language only the hash divides the hits: 0, 3, 4, 5, then 1, 2.
  OrderHits(&ordered, "");
  order.clear();
  for (const Result& hit : ordered) order += hit.download_link;
  EXPECT_EQ(order, L"034512");
}

// Replies that sent an earlier reading round in circles: a struct-valued member ahead of
// the marker, and a marker after a closed struct.
TEST_F(OpenSubtitlesXmlRpc, FormerlyLoopingRepliesEnd) {
  // The inner struct closes before the marker appears, so its end tag must not be taken for the
  // end of the hit. No MatchedBy member is present, hence no # in the expected link.
  const std::string nested = "<value><struct><member><name>Extra</name><value><struct>" + Member("a", "b") +
                             "</struct></value></member>" + Member("IDSubMovieFile", "1") +
                             Member("ISO639", "pl") + Member("ZipDownloadLink", "http://z/1") + "</struct></value>";
  EXPECT_EQ(Links(ReadSearchHits(Reply(nested), 0, *platform_)), (std::vector<std::wstring>{L"http://z/1"}));
  // A marker lying between two hits belongs to neither, and the hit after it must still be found.
  const std::string stray = Reply(Hit("1", "pl", "moviehash", "http://z/1") + Member("IDSubMovieFile", "9") +
                                  Hit("2", "pl", "moviehash", "http://z/2"));
  EXPECT_EQ(Links(ReadSearchHits(stray, 0, *platform_)), (std::vector<std::wstring>{L"http://z/1#", L"http://z/2#"}));
  EXPECT_EQ(Links(ReadSearchHits(Member("IDSubMovieFile", "1"), 0, *platform_)), std::vector<std::wstring>{});
  // The struct left open at the end yields no hit and does not cost the complete one before it.
  const std::string unclosed = Reply(Hit("1", "pl", "moviehash", "http://z/1")) + "<struct>" + Member("IDSubMovieFile", "2");
  EXPECT_EQ(Links(ReadSearchHits(unclosed, 0, *platform_)), (std::vector<std::wstring>{L"http://z/1#"}));
}

TEST_F(OpenSubtitlesXmlRpc, HostileRepliesReadInLinearTime) {
  const size_t size = 8u << 20;
  std::vector<std::string> replies;
  std::string markers;
  while (markers.size() < size) markers += "<name>IDSubMovieFile</name>";
  // Markers with no struct around them: searching the whole text again for each one's struct would
  // be quadratic.
  replies.push_back(markers);
  std::string closes;
  while (closes.size() < size) closes += "</struct>";
  // Far more end tags than start tags, on both sides of a second start tag, so that matching tags
  // by rescanning would show.
  replies.push_back("<struct>" + Member("IDSubMovieFile", "1") + closes.substr(0, closes.size() / 2) + "<struct>" +
                    closes);
  // Every character could begin a tag, but only the last few do.
  replies.push_back(std::string(size, '<') + "<struct>");
  // No semicolon follows any of the ampersands, so looking ahead to the end of the text for each
  // one would be quadratic.
  replies.push_back(std::string(size / 2, 'x') + std::string(size / 16, '&') + "<struct>" + Member("IDSubMovieFile", "1") +
                    "<member><name>ZipDownloadLink</name><value>" + std::string(size / 2, '&') + "</value></member></struct>");
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<struct>";
  // Each "</struct>" is nine characters, so this cuts exactly as many end tags as there are start
  // tags. A reader using one call frame per level would need 100,000 of them.
  deep += Member("IDSubMovieFile", "1") + Member("ZipDownloadLink", "http://z") + closes.substr(0, 100000 * 9);
  replies.push_back(deep);
  // Processor time, not wall time: a read that is linear takes a fraction of it however busy
  // the machine, one that is quadratic in 8 MiB takes hours.
  for (const std::string& reply : replies) {
    const auto start = test::ThreadCpuTime();
    // The results are dropped on purpose, since only the time taken is judged here.
    ReadSearchHits(reply, 0, *platform_);
    ExtractXmlRpcField(reply, "ZipDownloadLink");
    EXPECT_LT(test::ThreadCpuTime() - start, std::chrono::seconds(2)) << reply.substr(0, 40);
  }
}

}  // namespace
}  // namespace player::core::subtitle_services::opensubtitles_xmlrpc
