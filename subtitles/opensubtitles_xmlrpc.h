// The OpenSubtitles XML-RPC text, written and read by hand: which occurrence of a field
// counts and how references are decoded are the service's behaviour as this program
// knows it, so no XML library stands in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/subtitle_platform_services.h"
#include "subtitles/records/opensubtitles_result.h"

namespace opensubtitles {

struct NameQuery {
  std::wstring title;  // empty: no query by name
  int year = 0;        // 0 when none
  int season = -1;     // -1 when none
  int episode = -1;
};

// Title, year, season and episode read from the media's file name.
NameQuery ParseNameQuery(const std::wstring& mediaPath);

}  // namespace opensubtitles

namespace player::core::subtitle_services::opensubtitles_xmlrpc {

std::string LowerAscii(std::string_view text);
// `"`, `&`, `'`, `<` and `>` as entities; every other byte as it is.
std::string XmlEscape(std::string_view text);
void AppendXmlString(std::string* body, std::string_view value);
// A null name appends nothing; the value is always sent as a string.
void AppendXmlMember(std::string* body, const char* name, std::string_view value);
// One to four bytes; nothing above U+10FFFF (surrogates are encoded like other values).
void AppendUtf8CodePoint(std::string* text, uint32_t codePoint);
// The value of the first member `name` in `text`, with references decoded; empty when
// anything is missing. Linear in the text.
std::string ExtractXmlRpcField(std::string_view text, std::string_view name);

// The hits of a SearchSubtitles reply in the service's order: year filter (`year` 0: none),
// links empty dropped, duplicates by link merged. A broken list gives the hits read so
// far. Linear in the reply, whatever its nesting.
std::vector<opensubtitles::Result> ReadSearchHits(std::string_view reply, int year,
                                                  const SubtitlePlatformServices& platform);
// Preferred language first (when not empty), then matched by hash; otherwise stable.
void OrderHits(std::vector<opensubtitles::Result>* hits, std::string_view preferredLanguage);

}  // namespace player::core::subtitle_services::opensubtitles_xmlrpc
