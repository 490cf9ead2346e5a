// Subtitle text in a one-byte code page read as UTF-8. The playback core's SubRip, MicroDVD
// and MPL2 readers hand their text to a decoder that reads it in the code page the program
// found for the file ("subsdec-encoding"); its ASS/SSA and WebVTT readers hand theirs to
// decoders that take UTF-8 only, and Polish letters of an old Windows-1250 file came out as
// Western signs or as '?'. Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tl::vlc_plugins {

// True for a path or URL that names a subtitle file whose decoder takes UTF-8 only (.ass,
// .ssa, .vtt, any letter case).
bool IsUtf8OnlySubtitleName(std::string_view name);

// True for a code page name that means UTF-8 itself ("UTF-8", "utf8", ...), and for none.
bool IsUtf8CodePage(std::string_view codePage);

// `text` read in `codePage` (a name iconv knows: "CP1250", "ISO-8859-2", ...) as UTF-8; a
// byte the page has no character for becomes '?'. nullopt for a code page iconv cannot read.
std::optional<std::string> CodePageTextToUtf8(std::string_view text, const std::string& codePage);

}  // namespace tl::vlc_plugins
