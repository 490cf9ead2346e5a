// The code page of a subtitle file's text, named for the playback library's text subtitle
// decoder: told nothing, it reads every byte that is no UTF-8 as Windows-1252, and old Polish
// subtitles ("Łódź" in Windows-1250 or ISO-8859-2) come out as "£ódŸ".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace player::core::subtitle_services {

// How much of a file decides its code page.
inline constexpr size_t kSubtitleCodePageProbeBytes = 256 * 1024;

// The Windows code page that old subtitles for the UI language (by its name: "Polski",
// "russian", ...; ASCII case ignored) are written in; "CP1252" for a name not known.
std::string UiLanguageCodePage(std::wstring_view ui_name);

// The code page of these bytes, the start of a subtitle file (cut at most
// kSubtitleCodePageProbeBytes in): "UTF-8" for UTF-16 or UTF-32 (read as UTF-8 by the time it
// is decoded) and for UTF-8 text, stray bytes in it or not (tl::platform::TextKindOf). Else,
// when `fallback` is Windows-1252 but the text holds Polish letters that page has only signs
// for ("¹", "³", "Ÿ", ...), Windows-1250 stands for it. Then, when `fallback` is Windows-1250,
// "ISO-8859-2" for text that uses that code page's own bytes for "ą", "ś", "ź" and their
// capitals and none of the bytes 80 to 9F, which it leaves to control characters; "CP852" or
// "MAC-CENTRALEUROPE" (DOS and Mac text, which have a character for every byte) for text those
// two read clearly better as letters, or that the other two leave bytes of without a
// character (the library would drop its cues); else `fallback`.
std::string SubtitleCodePage(std::string_view bytes, std::string_view fallback);

}  // namespace player::core::subtitle_services
