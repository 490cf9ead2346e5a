// Where the subtitle services and the maker's link service live: each base address is
// named here alone. Whole-program tests point a base at a fake through one environment
// variable per service, honoured only for a loopback address, so nothing can be sent
// off the machine through it.
#pragma once

#include <string>
#include <string_view>

namespace player::core::subtitle_services {

inline constexpr std::string_view kNapiProjektDefaultBase = "http://napiprojekt.pl";
inline constexpr std::string_view kOpenSubtitlesDefaultBase = "https://api.opensubtitles.org";
inline constexpr std::string_view kOpenSubtitlesRestDefaultBase = "https://api.opensubtitles.com";
// The maker's web host, as the radio catalogue's; its links live under "/TolvaneLinks/".
inline constexpr std::string_view kLinksDefaultBase = "https://www.tolvane.pl";

inline constexpr char kNapiProjektBaseVariable[] = "TOLVANE_NAPIPROJEKT_BASE";
inline constexpr char kOpenSubtitlesBaseVariable[] = "TOLVANE_OPENSUBTITLES_BASE";
inline constexpr char kOpenSubtitlesRestBaseVariable[] = "TOLVANE_OPENSUBTITLES_REST_BASE";
inline constexpr char kLinksBaseVariable[] = "TOLVANE_LINKS_BASE";

// Each is the default, or the loopback override of its variable, read once per process.
// No trailing slash.
const std::string& NapiProjektBase();
const std::string& OpenSubtitlesBase();
const std::string& OpenSubtitlesRestBase();
const std::string& LinksBase();

// True for "http://" or "https://", then "127.0.0.1" or "[::1]", an optional ":" and port
// digits, and nothing more but an optional path (no user part, query or fragment).
bool IsLoopbackBase(std::string_view text);
// `value` without trailing slashes when it is a loopback base, else `fallback`.
std::string LoopbackBaseOr(const char* value, std::string_view fallback);

}  // namespace player::core::subtitle_services
