// The program's version as the services and the playback library are told it.
#pragma once

namespace player_version {

inline constexpr char kText[] = "V10.0";
inline constexpr wchar_t kTextWide[] = L"V10.0";
// What network requests name as their client ("Tolvane v10.0").
inline constexpr char kUserAgent[] = "Tolvane v10.0";

}  // namespace player_version
