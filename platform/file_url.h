// Percent-encoding, and file URLs and file-system paths: the percent-encoded "file://" form of a path and the path
// of a local "file:" URL. Paths are byte strings (UTF-8 by convention, any bytes passed).
// Pure; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace player::platform {

// Every byte for which `keep` is false becomes "%" and two upper-case hex digits.
std::string PercentEncode(std::string_view text, bool (*keep)(unsigned char byte));
// "%" and two hex digits (either case) become their byte; none for a "%" without them.
std::optional<std::string> PercentDecode(std::string_view text);

// Every byte except A-Z, a-z, 0-9 and "/-._~" becomes "%" and two upper-case hex digits.
std::string PercentEncodePath(std::string_view path);

// "file://" followed by PercentEncodePath of the path.
std::string FileUrlFromPath(std::string_view absolutePath);

// For text beginning with "file:" (any case) whose host is empty or "localhost" (any case),
// the percent-decoded absolute path (query and fragment dropped, trailing slashes removed
// except the root's). Any other text, a relative path, a malformed escape or an encoded NUL
// gives the text unchanged.
std::string PathFromLocalFileURL(const std::string& text);

// The same two for a name held as wide text, whose kept bytes (U+DC80 to U+DCFF,
// platform/utf8_codec.h) stand for bytes that are no UTF-8: a path written where a line
// ends the value reads back as itself this way, line breaks and such bytes included.
// Empty for a path that is not absolute, holds a NUL, ends in "/" or does not convert.
std::wstring FileUrlOfName(std::wstring_view path);
// The name of the file a local "file:" URL stands for; none for any other text.
std::optional<std::wstring> NameOfLocalFileUrl(std::wstring_view url);

}  // namespace player::platform
