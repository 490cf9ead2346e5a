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

}  // namespace player::platform
