/*
 * Reads the service's plain-text answers and formats the values that describe an upload, keeping
 * no state between calls. A reply in an unexpected shape gives false or an empty result. The
 * trimming and archive functions return views into the caller's buffer, which must outlive them.
 */
#include "subtitles/napisy24_text.h"

#include <cinttypes>
#include <cstdio>

#include "platform/locale_free_number.h"
#include "platform/strict_utf8.h"

namespace player::core::subtitle_services::napisy24_text {
namespace {

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

}  // namespace

std::string_view TrimAsciiSpace(std::string_view text) {
  while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
  return text;
}

bool ReadServiceLinks(std::string_view body, ServiceLinkTexts* links) {
  // The output is cleared first and filled only once both addresses were read, so a failed call
  // leaves no half-read pair behind.
  if (links == nullptr) return false;
  *links = {};
  if (body.size() < 2 || body.substr(0, 2) != "OK") return false;
  ServiceLinkTexts read;
  size_t at = 0;
  while (at < body.size()) {
    size_t end = body.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = body.size();
    const std::string_view line = TrimAsciiSpace(body.substr(at, end - at));
    at = body.find_first_not_of("\r\n", end);
    if (at == std::string_view::npos) at = body.size();
    // Only the first '=' splits the line, so an address such as a?b=c keeps its own. A line of
    // just "OK" has none and is passed over.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = TrimAsciiSpace(line.substr(0, equals));
    const std::string_view value = TrimAsciiSpace(line.substr(equals + 1));
    if (key == "LinkGetSub") read.get_subtitle = value;
    if (key == "LinkSendSub") read.send_subtitle = value;
  }
  if (read.get_subtitle.empty() || read.send_subtitle.empty()) return false;
  *links = std::move(read);
  return true;
}

void SplitHeaderLine(std::string_view line, std::string* name, std::string* value) {
  // The line must not view into *name, which is overwritten before the value is read.
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) {
    *name = line;
    value->clear();
    return;
  }
  *name = line.substr(0, colon);
  std::string_view rest = line.substr(colon + 1);
  if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  *value = rest;
}

std::string_view ArchiveOfDownloadAnswer(std::string_view body) {
  if (body.size() < 8 || body.substr(0, 4) != "OK-2") return {};
  const size_t marker = body.find("||PK", 4);
  if (marker == std::string_view::npos) return {};
  const std::string_view archive = body.substr(marker + 2);
  return archive.size() >= 22 ? archive : std::string_view();
}

std::string ReadImdbId(std::string_view body) {
  const size_t key = body.find("\"imdb_id\"");
  if (key == std::string_view::npos) return {};
  // Skips the nine characters of the quoted key. A value of null then has no digits and gives an
  // empty result.
  size_t at = body.find(':', key + 9);
  if (at == std::string_view::npos) return {};
  ++at;
  while (at < body.size() && (IsAsciiSpace(body[at]) || body[at] == '"')) ++at;
  size_t end = at;
  while (end < body.size() && body[end] >= '0' && body[end] <= '9') ++end;
  return std::string(body.substr(at, end - at));
}

std::string SubtitleHash(const std::vector<uint8_t>& bytes) {
  // The sum wraps modulo 2^64. Bytes behind the last whole word count only through the size: nine
  // bytes, 01 then eight zeros, give 9 + 1 = 10, written 000000000000000a.
  uint64_t sum = bytes.size();
  for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
    uint64_t word = 0;
    for (int k = 7; k >= 0; --k) word = (word << 8) | bytes[i + static_cast<size_t>(k)];
    sum += word;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, sum);
  return text;
}

std::string FormatDuration(int64_t milliseconds) {
  if (milliseconds <= 0) return {};
  // Part seconds are cut off, not rounded: 3725999 ms is 3725 s, written 01:02:05.
  const long long seconds = milliseconds / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

std::string FormatFrameRate(double framesPerSecond) {
  // Written as a negated test so that NaN is refused too.
  if (!(framesPerSecond > 0)) return {};
  std::string text = vlc_lib::platform::WideToUtf8(player_core::FormatFixedDecimal(framesPerSecond, 3));
  // Zeros are stripped only behind a point; a text such as "100" would otherwise shrink to "1".
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return text;
}

std::wstring FileNamePart(const std::wstring& path) {
  const size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

void ReplaceAll(std::string* text, std::string_view from, std::string_view to) {
  // An empty pattern would match at the same position for ever, so it has to leave here.
  if (from.empty() || text->find(from) == std::string::npos) return;
  std::string out;
  out.reserve(text->size());
  size_t at = 0;
  for (size_t found = text->find(from); found != std::string::npos; found = text->find(from, at)) {
    out.append(*text, at, found - at);
    out.append(to);
    at = found + from.size();
  }
  out.append(*text, at, std::string::npos);
  *text = std::move(out);
}

void ReplaceAdvertisements(std::string* utf8) {
  // The short text begins the long one. Replacing it first would break up the long match and leave
  // the tail in the subtitle.
  ReplaceAll(utf8, std::string(kNapiProjektAdvertisement) + std::string(kNapiProjektAdvertisementTail),
             kNapisy24Banner);
  ReplaceAll(utf8, kNapiProjektAdvertisement, kNapisy24Banner);
}

}  // namespace player::core::subtitle_services::napisy24_text
