/*
 * Turns a media file name into a search query, writes XML-RPC values and reads them back from
 * replies. Replies are scanned as text rather than parsed into a tree: the struct around each hit
 * is cut out first, and single fields are then looked up inside that piece, so a missing field is
 * not taken from the next hit. Text is escaped on the way out and its references are decoded on
 * the way in. Hits are read in the service's order and sorted in a separate step.
 */
#include "subtitles/opensubtitles_xmlrpc.h"

#include <algorithm>

#include "platform/utf8_codec.h"

namespace opensubtitles {
namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// ".", four digits of a year from 1800 to 2099, then "." or the end.
bool YearMarkerAt(const std::wstring& name, size_t i, int* year) {
  if (i + 5 > name.size() || name[i] != L'.') return false;
  int value = 0;
  for (size_t k = i + 1; k < i + 5; ++k) {
    if (!IsDigit(name[k])) return false;
    value = value * 10 + (name[k] - L'0');
  }
  // The digits must end there: ".1999p" is no year.
  if (i + 5 < name.size() && name[i + 5] != L'.') return false;
  // The range keeps out other four-digit parts, such as ".1080." or ".2160.".
  if (value < 1800 || value >= 2100) return false;
  *year = value;
  return true;
}

// Matches the form ".S01E02.", dots included. It reads up to name[k + 7], so the caller must keep
// k at least eight characters from the end.
bool EpisodeMarkerAt(const std::wstring& name, size_t k) {
  return name[k] == L'.' && (name[k + 1] == L'S' || name[k + 1] == L's') && IsDigit(name[k + 2]) &&
         IsDigit(name[k + 3]) && (name[k + 4] == L'E' || name[k + 4] == L'e') && IsDigit(name[k + 5]) &&
         IsDigit(name[k + 6]) && name[k + 7] == L'.';
}

std::wstring Normalised(const std::wstring& text) {
  std::wstring title;
  bool separated = false;
  for (const wchar_t c : text) {
    if (c == L' ' || c == L'.' || c == L'_' || c == L'\t') {
      separated = true;
      continue;
    }
    // A separator run is written as one space, and only once another character follows. Leading
    // and trailing runs thus vanish: "_The..Movie_" becomes "The Movie".
    if (separated && !title.empty()) title.push_back(L' ');
    separated = false;
    title.push_back(c);
  }
  return title;
}

}  // namespace

// An episode marker wins over a year. "Show.2010.S02E05.mkv" gives title "Show", season 2, episode
// 5 and leaves the year unset; "Film.1999.mkv" gives "Film" and 1999. With neither marker the
// title stays empty.
NameQuery ParseNameQuery(const std::wstring& mediaPath) {
  const size_t separator = mediaPath.find_last_of(L"/\\");
  const std::wstring name = separator == std::wstring::npos ? mediaPath : mediaPath.substr(separator + 1);
  NameQuery query;
  // Without this test the unsigned subtraction in the loop bound would wrap for short names. The
  // bound itself keeps the eight-character marker inside the name.
  if (name.size() > 8) {
    for (size_t k = 1; k <= name.size() - 8; ++k) {
      if (!EpisodeMarkerAt(name, k)) continue;
      query.season = (name[k + 2] - L'0') * 10 + (name[k + 3] - L'0');
      query.episode = (name[k + 5] - L'0') * 10 + (name[k + 6] - L'0');
      int ignored = 0;
      // A year directly before the marker is cut from the title. The test on k comes first because
      // k - 5 is unsigned.
      const size_t end = k > 4 && YearMarkerAt(name, k - 5, &ignored) ? k - 5 : k;
      query.title = Normalised(name.substr(0, end));
      return query;
    }
  }
  if (name.size() >= 2) {
    // Starting at 1 leaves at least one character in front of the marker. "2012.2009.mkv"
    // therefore gives title "2012" and year 2009.
    for (size_t i = 1; i < name.size(); ++i) {
      int year = 0;
      if (!YearMarkerAt(name, i, &year)) continue;
      query.title = Normalised(name.substr(0, i));
      query.year = year;
      break;
    }
  }
  return query;
}

}  // namespace opensubtitles

namespace player::core::subtitle_services::opensubtitles_xmlrpc {
namespace {

// The member whose presence makes a struct count as a hit; other structs in the reply are passed
// over.
constexpr std::string_view kHitMarker = "<name>IDSubMovieFile</name>";
constexpr std::string_view kStructOpen = "<struct>";
constexpr std::string_view kStructClose = "</struct>";

struct StructTag {
  size_t at = std::string_view::npos;  // npos: none left
  size_t end = std::string_view::npos;
  bool opening = false;
};

// The "<struct>" and "</struct>" tags of a text in order. Positions asked for never go
// back far enough to need a search again, so walking a whole reply stays linear.
class StructTags {
 public:
  explicit StructTags(std::string_view text) : text_(text) {}
  StructTag Next(size_t from) {
    // A remembered tag is reused until `from` has passed it. Once a search finds nothing, npos
    // stays and that kind of tag is not looked for again.
    if (next_open_ != std::string_view::npos && (!open_known_ || next_open_ < from)) {
      next_open_ = text_.find(kStructOpen, from);
      open_known_ = true;
    }
    if (next_close_ != std::string_view::npos && (!close_known_ || next_close_ < from)) {
      next_close_ = text_.find(kStructClose, from);
      close_known_ = true;
    }
    // npos is the largest value, so a missing tag loses against a present one without a separate
    // test.
    if (next_open_ < next_close_) return {next_open_, next_open_ + kStructOpen.size(), true};
    if (next_close_ != std::string_view::npos) return {next_close_, next_close_ + kStructClose.size(), false};
    return {};
  }

 private:
  std::string_view text_;
  size_t next_open_ = 0;
  size_t next_close_ = 0;
  bool open_known_ = false;
  bool close_known_ = false;
};

// "lt", "#65", "#x41", ...: true with the text it stands for.
bool DecodeReference(std::string_view name, std::string* out) {
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
  for (const auto& [entity, c] : kNamed) {
    if (name == entity) {
      out->push_back(c);
      return true;
    }
  }
  // A false return leaves the output untouched, and the caller then copies the reference as
  // written. For "#x41" the digits give 4 * 16 + 1 = 65, the letter A.
  if (name.size() < 2 || name[0] != '#') return false;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  const std::string_view digits = name.substr(hex ? 2 : 1);
  if (digits.empty()) return false;
  uint64_t value = 0;
  for (const char c : digits) {
    int digit = -1;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    }
    if (digit < 0) return false;
    // Anything past U+10FFFF appends nothing; stop growing once there.
    if (value <= 0x10FFFF) value = value * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
  }
  // A number out of range is turned into one the append function ignores. The result is still
  // true, so the reference disappears from the text.
  AppendUtf8CodePoint(out, value > 0x10FFFF ? 0x110000 : static_cast<uint32_t>(value));
  return true;
}

// Decodes in a single pass and does not look at its own output again, so an escaped ampersand
// followed by "lt;" comes out as the five-character-free text "&lt;" and not as a less-than sign.
std::string DecodeReferences(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  size_t semicolon = 0;  // the first ';' at or after the last search, npos when none is left
  bool searched = false;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '&') {
      out.push_back(value[i]);
      continue;
    }
    // The semicolon found last is kept until passed, so many ampersands before one distant
    // semicolon do not each start a search.
    if (!searched || (semicolon != std::string_view::npos && semicolon < i)) {
      semicolon = value.find(';', i + 1);
      searched = true;
    }
    if (semicolon == std::string_view::npos) {
      out.push_back('&');
      continue;
    }
    const std::string_view name = value.substr(i + 1, semicolon - i - 1);
    if (!DecodeReference(name, &out)) {
      out.push_back('&');
      out.append(name);
      out.push_back(';');
    }
    i = semicolon;
  }
  return out;
}

}  // namespace

// Changes only the bytes A to Z, whatever the locale, so multi-byte UTF-8 characters survive.
std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Works character by character into a new string, so the ampersands it inserts are not escaped
// again.
std::string XmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '\'': out += "&apos;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

void AppendXmlString(std::string* body, std::string_view value) {
  *body += "<param><value><string>";
  *body += XmlEscape(value);
  *body += "</string></value></param>";
}

void AppendXmlMember(std::string* body, const char* name, std::string_view value) {
  // A null name appends nothing. A given name is written unescaped, unlike the value, so it must
  // be plain XML text.
  if (name == nullptr) return;
  *body += "<member><name>";
  *body += name;
  *body += "</name><value><string>";
  *body += XmlEscape(value);
  *body += "</string></value></member>";
}

void AppendUtf8CodePoint(std::string* text, uint32_t cp) {
  // The encoder called here does no checking, so the upper limit is enforced first.
  if (cp <= 0x10FFFF) tl::platform::AppendUtf8Unchecked(*text, cp);
}

// Takes the first member of that name and returns its value, with or without a type element around
// it. A string element holding "200 OK" gives just that text. A missing or broken field gives an
// empty string, the same as an empty value.
std::string ExtractXmlRpcField(std::string_view text, std::string_view name) {
  const std::string member = "<name>" + std::string(name) + "</name>";
  const size_t at = text.find(member);
  if (at == std::string_view::npos) return {};
  const size_t value = text.find("<value", at + member.size());
  if (value == std::string_view::npos) return {};
  const size_t open_end = text.find('>', value);
  if (open_end == std::string_view::npos) return {};
  const size_t start = open_end + 1;
  const size_t end = text.find("</value>", start);
  if (end == std::string_view::npos) return {};
  std::string_view content = text.substr(start, end - start);
  if (!content.empty() && content.front() == '<') {
    const size_t type_end = content.find('>');
    if (type_end == std::string_view::npos) return {};
    std::string_view type = content.substr(1, type_end - 1);
    // Cuts off attributes, so that the closing tag is built from the bare type name.
    type = type.substr(0, type.find(' '));
    const std::string closing = "</" + std::string(type) + ">";
    // The closing tag must start no later than "</value>".
    const size_t close = text.substr(0, end + closing.size()).find(closing, start + type_end + 1);
    if (close == std::string_view::npos || close > end) return {};
    content = text.substr(start + type_end + 1, close - (start + type_end + 1));
  }
  return DecodeReferences(content);
}

// Walks from marker to marker and cuts out the struct around each. Hits come back in reply order,
// without those that lack a link, repeat one or fail the year test.
std::vector<opensubtitles::Result> ReadSearchHits(std::string_view reply, int year,
                                                  const SubtitlePlatformServices& platform) {
  std::vector<opensubtitles::Result> hits;
  const std::string year_text = std::to_string(year);
  StructTags tags(reply);
  size_t position = 0;       // reading goes on here: behind the last hit or skipped marker
  std::vector<size_t> open;  // starts of the structs open at `scan`, opened from `position` on
  size_t scan = 0;
  while (true) {
    const size_t marker = reply.find(kHitMarker, position);
    if (marker == std::string_view::npos) break;
    // The hit is the nearest struct still open at its marker, opened behind the previous hit.
    if (scan < position) {
      scan = position;
      open.clear();
    }
    // Replays the tags up to the marker: an opening tag is pushed, a closing one removes the
    // latest. What is left on top is the innermost struct around the marker.
    for (StructTag tag = tags.Next(scan); tag.at < marker; tag = tags.Next(scan)) {
      if (tag.opening) {
        open.push_back(tag.at);
      } else if (!open.empty()) {
        open.pop_back();
      }
      scan = tag.end;
    }
    if (open.empty()) {
      position = marker + kHitMarker.size();
      continue;
    }
    const size_t hit_start = open.back();
    size_t hit_end = std::string_view::npos;
    // Starts at 1 for the hit's own struct. One nested struct takes the count to 2, back to 1 and
    // then to 0 at the hit's end.
    size_t depth = 1;
    for (StructTag tag = tags.Next(marker); tag.at != std::string_view::npos; tag = tags.Next(tag.end)) {
      depth = tag.opening ? depth + 1 : depth - 1;
      if (depth == 0) {
        hit_end = tag.end;
        break;
      }
    }
    // A struct that is not closed means the reply was cut short. The hits read so far are kept.
    if (hit_end == std::string_view::npos) break;
    // Moved on before the filters below, whose `continue` would otherwise find the same marker
    // again.
    position = hit_end;
    const std::string_view hit = reply.substr(hit_start, hit_end - hit_start);

    opensubtitles::Result result;
    result.language_code = LowerAscii(ExtractXmlRpcField(hit, "ISO639"));
    result.language_name =
        platform.LocalizedLanguageName(result.language_code, ExtractXmlRpcField(hit, "LanguageName"));
    result.file_name = platform.Utf8ToWide(ExtractXmlRpcField(hit, "SubFileName"));
    result.added = platform.Utf8ToWide(ExtractXmlRpcField(hit, "SubAddDate"));
    result.download_link = platform.Utf8ToWide(ExtractXmlRpcField(hit, "ZipDownloadLink"));
    result.matched_by_hash = ExtractXmlRpcField(hit, "MatchedBy") == "moviehash";
    // Drops hits of another or no stated year when the file name gave one. A hash match is exempt,
    // since it was found by the file's content.
    if (year != 0 && !result.matched_by_hash && ExtractXmlRpcField(hit, "MovieYear") != year_text) continue;
    if (result.download_link.empty()) continue;
    // The hash and name queries can return the same subtitle. The first entry keeps its place and
    // gains the hash mark if either had it.
    const auto same = std::find_if(hits.begin(), hits.end(), [&](const opensubtitles::Result& earlier) {
      return earlier.download_link == result.download_link;
    });
    if (same != hits.end()) {
      if (result.matched_by_hash) same->matched_by_hash = true;
      continue;
    }
    hits.push_back(std::move(result));
  }
  return hits;
}

void OrderHits(std::vector<opensubtitles::Result>* hits, std::string_view preferredLanguage) {
  const std::string preferred = LowerAscii(preferredLanguage);
  const auto in_preferred = [&](const opensubtitles::Result& hit) {
    // Without a preferred language this is false for all hits. Otherwise an empty preference would
    // equal a hit without a language code.
    return !preferred.empty() && hit.language_code == preferred;
  };
  // Language outranks the hash match, and ties keep the service's order. With "pl" preferred, a
  // Polish hit found by name comes before an English one matched by hash.
  std::stable_sort(hits->begin(), hits->end(), [&](const opensubtitles::Result& a, const opensubtitles::Result& b) {
    if (in_preferred(a) != in_preferred(b)) return in_preferred(a);
    return a.matched_by_hash && !b.matched_by_hash;
  });
}

}  // namespace player::core::subtitle_services::opensubtitles_xmlrpc
