#include "subtitles/subtitle_code_page.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/read_file.h"
#include "platform/utf8_codec.h"
#include "platform/wide_text_encoding.h"
#include "settings/ui_languages.h"
#include "subtitles/local_subtitle_scan.h"
#include "subtitles/posix_local_subtitle_services.h"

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

bool StartsWithByteOrderMark(std::string_view bytes) {
  return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

// UTF-8 throughout; a sequence cut by the probe's end at the very end still counts.
bool IsUtf8(std::string_view bytes, bool cut) {
  if (cut) {
    // Back over the continuation bytes of a last sequence that may have lost its tail.
    size_t start = bytes.size();
    while (start > 0 && bytes.size() - start < 3 && (static_cast<unsigned char>(bytes[start - 1]) & 0xC0) == 0x80) {
      --start;
    }
    if (start > 0 && static_cast<unsigned char>(bytes[start - 1]) >= 0xC0) bytes.remove_suffix(bytes.size() - start + 1);
  }
  return bytes.empty() || !tl::platform::Utf8ToWide(bytes, tl::platform::Utf8Policy::Empty()).empty();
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
  if (StartsWithByteOrderMark(bytes) || tl::platform::WideTextKindOf(bytes).encoding != tl::platform::WideTextEncoding::kNone ||
      IsUtf8(bytes, cut)) {
    return "UTF-8";
  }
  if (fallback == kWestern && LooksCentralEuropean(bytes)) fallback = kCentralEuropean;
  if (fallback == kCentralEuropean && LooksLikeIso88592(bytes)) return "ISO-8859-2";
  return std::string(fallback);
}

std::string SubtitleFileCodePage(const std::wstring& path, std::string_view fallback) {
  const std::unique_ptr<player::platform::ReadFile> file = player::platform::OpenSharedDiskFile(path);
  player::platform::FileIdentity identity;
  if (!file || !file->Identity(identity) || identity.size < 1) return std::string(fallback);
  std::string bytes(std::min<size_t>(static_cast<size_t>(identity.size), kSubtitleCodePageProbeBytes), '\0');
  if (!file->ReadExact(bytes.data(), bytes.size())) return std::string(fallback);
  return SubtitleCodePage(bytes, fallback);
}

std::string SubtitleBesideMediaCodePage(const std::wstring& media_path, std::string_view fallback) {
  std::wstring subtitle;
  const tl::PosixLocalSubtitleServices services;
  if (player_core::FindLibraryLocalSubtitle(media_path, services, &subtitle)) return SubtitleFileCodePage(subtitle, fallback);
  // The library also shows a WebVTT file named as the media, which the lists of local
  // subtitles leave out.
  const size_t slash = media_path.find_last_of(L'/');
  const size_t dot = media_path.find_last_of(L'.');
  const std::wstring stem =
      dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash) ? media_path.substr(0, dot) : media_path;
  if (!stem.empty() && services.IsRegularFile(stem + L".vtt")) return SubtitleFileCodePage(stem + L".vtt", fallback);
  return std::string(fallback);
}

}  // namespace player::core::subtitle_services
