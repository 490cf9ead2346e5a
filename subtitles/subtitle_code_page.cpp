#include "subtitles/subtitle_code_page.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/text_kind.h"
#include "settings/ui_languages.h"

namespace player::core::subtitle_services {
namespace {

// The Windows code page of each UI language's old subtitles, by the language's code.
struct LanguageCodePage {
  std::wstring_view code;
  const char* code_page;
};
constexpr LanguageCodePage kLanguageCodePages[] = {
    {L"pl", "CP1250"},      {L"cs", "CP1250"}, {L"hr", "CP1250"}, {L"hu", "CP1250"}, {L"ro", "CP1250"},
    {L"sk", "CP1250"},      {L"sl", "CP1250"}, {L"bg", "CP1251"}, {L"ru", "CP1251"}, {L"sr", "CP1251"},
    {L"uk", "CP1251"},      {L"el", "CP1253"}, {L"tr", "CP1254"}, {L"he", "CP1255"}, {L"ar", "CP1256"},
    {L"fa", "CP1256"},      {L"vi", "CP1258"}, {L"th", "CP874"},  {L"ja", "CP932"},  {L"zh", "CP936"},
    {L"zh-hant", "CP950"},  {L"ko", "CP949"},
};
constexpr char kWestern[] = "CP1252";
constexpr char kCentralEuropean[] = "CP1250";

wchar_t FoldAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool EqualIgnoringAsciiCase(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return FoldAscii(x) == FoldAscii(y); });
}

// Text in ISO-8859-2 rather than Windows-1250: the two pages share most Polish letters but
// not "ą", "ś", "ź" and their capitals; Windows-1250 puts "ś", "ź" (and Czech "š", "ž") in
// 80 to 9F, where ISO-8859-2 has only control characters that no subtitle holds.
bool LooksLikeIso88592(std::string_view bytes) {
  size_t iso_letters = 0;
  size_t windows_letters = 0;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 && byte <= 0x9F) return false;
    // ISO: Ą Ś Ź ą ś ź; Windows-1250: ˇ ¦ ¬ ± ¶ Ľ.
    if (byte == 0xA1 || byte == 0xA6 || byte == 0xAC || byte == 0xB1 || byte == 0xB6 || byte == 0xBC) ++iso_letters;
    // Windows-1250: Ą ą; ISO: Ľ š.
    if (byte == 0xA5 || byte == 0xB9) ++windows_letters;
  }
  return iso_letters > windows_letters;
}

// Old Central European text read under a western language: bytes that are Polish letters in
// Windows-1250 or ISO-8859-2 ("ą", "ł", "ź", "Ą", "Ź", "ś") but in Windows-1252 only signs
// no subtitle uses ("¹", "³", "Ÿ", "¥", "±", "¶", "¼") or nothing. Two of them decide; "£",
// "ê", "¿" and "œ" are left out, being western text's own.
bool LooksCentralEuropean(std::string_view bytes) {
  size_t letters = 0;
  for (const char c : bytes) {
    switch (static_cast<unsigned char>(c)) {
      case 0x8F: case 0x9F: case 0xA5: case 0xB1: case 0xB3: case 0xB6: case 0xB9: case 0xBC:
        if (++letters == 2) return true;
        break;
      default: break;
    }
  }
  return false;
}

// The upper halves of the Central European code pages the library's converter reads, as
// Unicode; 0 where a page has no character or only a control character.
struct HalfPage {
  const char* name;
  char16_t upper[128];
};
// C0 to FF, where Windows-1250 and ISO-8859-2 hold the same letters.
constexpr char16_t kSharedLetters[64] = {
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9};
constexpr HalfPage WithSharedLetters(const char* name, const char16_t (&first)[64]) {
  HalfPage page{name, {}};
  for (size_t i = 0; i < 64; ++i) {
    page.upper[i] = first[i];
    page.upper[64 + i] = kSharedLetters[i];
  }
  return page;
}
constexpr char16_t kWindows1250Signs[64] = {
    0x20AC, 0x0000, 0x201A, 0x0000, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0000, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C};
constexpr char16_t kIso88592Signs[64] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7,
    0x00A8, 0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B,
    0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7,
    0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C};
constexpr HalfPage kWindows1250 = WithSharedLetters("CP1250", kWindows1250Signs);
constexpr HalfPage kIso88592 = WithSharedLetters("ISO-8859-2", kIso88592Signs);
// DOS Latin 2.
constexpr HalfPage kDosLatin2 = {"CP852", {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7,
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106,
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E,
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0}};
// Mac Central European.
constexpr HalfPage kMacLatin2 = {"MAC-CENTRALEUROPE", {
    0x00C4, 0x0100, 0x0101, 0x00C9, 0x0104, 0x00D6, 0x00DC, 0x00E1,
    0x0105, 0x010C, 0x00E4, 0x010D, 0x0106, 0x0107, 0x00E9, 0x0179,
    0x017A, 0x010E, 0x00ED, 0x010F, 0x0112, 0x0113, 0x0116, 0x00F3,
    0x0117, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x011A, 0x011B, 0x00FC,
    0x2020, 0x00B0, 0x0118, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,
    0x00AE, 0x00A9, 0x2122, 0x0119, 0x00A8, 0x2260, 0x0123, 0x012E,
    0x012F, 0x012A, 0x2264, 0x2265, 0x012B, 0x0136, 0x2202, 0x2211,
    0x0142, 0x013B, 0x013C, 0x013D, 0x013E, 0x0139, 0x013A, 0x0145,
    0x0146, 0x0143, 0x00AC, 0x221A, 0x0144, 0x0147, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x0148, 0x0150, 0x00D5, 0x0151, 0x014C,
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,
    0x014D, 0x0154, 0x0155, 0x0158, 0x2039, 0x203A, 0x0159, 0x0156,
    0x0157, 0x0160, 0x201A, 0x201E, 0x0161, 0x015A, 0x015B, 0x00C1,
    0x0164, 0x0165, 0x00CD, 0x017D, 0x017E, 0x016A, 0x00D3, 0x00D4,
    0x016B, 0x016E, 0x00DA, 0x016F, 0x0170, 0x0171, 0x0172, 0x0173,
    0x00DD, 0x00FD, 0x0137, 0x017B, 0x0141, 0x017C, 0x0122, 0x02C7}};

bool IsPolishLetter(char16_t c) {
  return std::u16string_view(u"\u0105\u0107\u0119\u0142\u0144\u00F3\u015B\u017A\u017C"
                             u"\u0104\u0106\u0118\u0141\u0143\u00D3\u015A\u0179\u017B")
             .find(c) != std::u16string_view::npos;
}

// A Latin letter beyond ASCII, and its case.
bool IsLatinLetter(char16_t c) { return c >= 0xC0 && c < 0x250 && c != 0xD7 && c != 0xF7; }
bool IsUpperLatin(char16_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z';
  if (c < 0x100) return c < 0xDF;
  // From U+0100 on, capitals stand at even places, but from "Ĺ" to "ň" and from "Ź" to "ž" at
  // odd ones.
  const bool shifted = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
  return (c % 2 == 0) != shifted;
}
bool IsLowerLetter(char16_t c) {
  if (c < 0x80) return c >= 'a' && c <= 'z';
  return IsLatinLetter(c) && !IsUpperLatin(c);
}

// Signs a subtitle's text uses beside its letters.
bool IsTextSign(char16_t c) {
  return std::u16string_view(u"\u2013\u2014\u2018\u2019\u201A\u201C\u201D\u201E\u2026\u00AB\u00BB\u00A0\u00B0")
             .find(c) != std::u16string_view::npos;
}

// How much the bytes beyond ASCII read in `page` look like Central European text: a Polish
// letter counts two, another letter one, a sign of text nothing, any other sign (box drawing,
// maths, accents alone) and a capital right after a small letter take two and three off.
// None when the page leaves a byte of the text without a character.
std::optional<int> Likeness(std::string_view bytes, const HalfPage& page) {
  int score = 0;
  char16_t previous = 0;
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    const char16_t c = value < 0x80 ? static_cast<char16_t>(value) : page.upper[value - 0x80];
    if (c == 0) return std::nullopt;
    if (value >= 0x80) {
      if (IsPolishLetter(c)) {
        score += 2;
      } else if (IsLatinLetter(c)) {
        score += 1;
      } else if (!IsTextSign(c)) {
        score -= 2;
      }
      if (IsLatinLetter(c) && IsUpperLatin(c) && IsLowerLetter(previous)) score -= 3;
    }
    previous = c;
  }
  return score;
}

// By how much DOS Latin 2 or Mac Central European must read the text better than Windows-1250
// or ISO-8859-2 to be taken for it: files in them are rare, and few letters prove little.
constexpr int kRarePageMargin = 3;

}  // namespace

std::string UiLanguageCodePage(std::wstring_view ui_name) {
  for (const player_setup::core::UiLanguage& language : player_setup::core::kUiLanguages) {
    if (!EqualIgnoringAsciiCase(language.ui_name, ui_name)) continue;
    for (const LanguageCodePage& row : kLanguageCodePages) {
      if (row.code == language.code) return row.code_page;
    }
    return kWestern;
  }
  return kWestern;
}

std::string SubtitleCodePage(std::string_view bytes, std::string_view fallback) {
  const bool cut = bytes.size() >= kSubtitleCodePageProbeBytes;
  if (cut) bytes = bytes.substr(0, kSubtitleCodePageProbeBytes);
  // UTF-16 and UTF-32 reach the decoder as UTF-8 (the plug-in's wide text filter).
  if (!tl::platform::TextKindOf(bytes, cut).OneByte()) return "UTF-8";
  if (fallback == kWestern && LooksCentralEuropean(bytes)) fallback = kCentralEuropean;
  if (fallback != kCentralEuropean) return std::string(fallback);
  // Old Central European subtitles came from Windows (Windows-1250), from the web (ISO-8859-2),
  // and some from DOS (CP852) or the Mac: the first two read them with the letters in other
  // places, or not at all.
  const HalfPage& common = LooksLikeIso88592(bytes) ? kIso88592 : kWindows1250;
  const HalfPage* best = &common;
  std::optional<int> bestLikeness = Likeness(bytes, common);
  for (const HalfPage* rare : {&kDosLatin2, &kMacLatin2}) {
    const std::optional<int> likeness = Likeness(bytes, *rare);
    if (likeness && (!bestLikeness || *likeness > *bestLikeness + (best == &common ? kRarePageMargin : 0))) {
      best = rare;
      bestLikeness = likeness;
    }
  }
  return best->name;
}

}  // namespace player::core::subtitle_services
