// The texts the Napisy24 client reads and writes: the link service's answer, header
// lines, the download's archive, the IMDb number, and the upload's descriptors and
// advertisement cleanup. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace player::core::subtitle_services::napisy24_text {

struct ServiceLinkTexts {
  std::string get_subtitle;   // UTF-8, as the service wrote it (trimmed)
  std::string send_subtitle;
};
// "OK" at the very start, then key=value lines; false unless both addresses are there.
bool ReadServiceLinks(std::string_view body, ServiceLinkTexts* links);

// Without ASCII white space at either end.
std::string_view TrimAsciiSpace(std::string_view text);

// "Name: value" into its name and value (one space after the ':' dropped); a line without
// ':' is a name with an empty value.
void SplitHeaderLine(std::string_view line, std::string* name, std::string* value);

// The ZIP inside an "OK-2" download answer: from the "PK" of the first "||PK" on; empty
// when the answer holds none of at least 22 bytes.
std::string_view ArchiveOfDownloadAnswer(std::string_view body);

// The digits after the first "imdb_id" key of a REST answer; empty when missing.
std::string ReadImdbId(std::string_view body);

// Byte count plus the sum of the whole 8-byte little-endian words, as 16 hex digits.
std::string SubtitleHash(const std::vector<uint8_t>& bytes);
// "hh:mm:ss" with as many hour digits as needed; empty for 0 or less.
std::string FormatDuration(int64_t milliseconds);
// Three decimals without trailing zeros or point ("25", "29.97", "23.976"), whatever the
// locale; empty for 0 or less.
std::string FormatFrameRate(double framesPerSecond);
// The part after the last '\' or '/'.
std::wstring FileNamePart(const std::wstring& path);
// Every occurrence, searching on behind each inserted text. Linear in the text.
void ReplaceAll(std::string* text, std::string_view from, std::string_view to);
// NapiProjekt's advertisements (the two-line one first) become the Napisy24 banner line.
void ReplaceAdvertisements(std::string* utf8);

inline constexpr std::string_view kNapiProjektAdvertisement = "www.NapiProjekt.pl - nowa jako\xc5\x9b\xc4\x87 napis\xc3\xb3w.";
inline constexpr std::string_view kNapiProjektAdvertisementTail =
    "|Napisy zosta\xc5\x82y specjalnie dopasowane do Twojej wersji filmu.";
inline constexpr std::string_view kNapisy24Banner = ".:: www.Napisy24.pl - Wprost od t\xc5\x82umaczy ::.";

}  // namespace player::core::subtitle_services::napisy24_text
