// INI files through the settings services: bytes in, one atomic write out.
#pragma once

#include <string>
#include <string_view>

#include "settings/ini_document.h"

namespace player::platform {
class SettingsServices;
}

namespace player_setup::core::detail {

// Empties the document and reads the file into it: UTF-8 with or without a byte-order
// mark, UTF-16 either way round with a mark or detected from its zero bytes; lines end at
// LF only; each value decoded on its own by the services and trimmed. False for a null
// document or path, or unreadable bytes; true for any readable file, however malformed.
bool LoadIniFile(const player::platform::SettingsServices& services, const wchar_t* path,
                 IniDocument* document);

// Parses bytes already read: what LoadIniFile does once it has the file.
void ParseIniBytes(const player::platform::SettingsServices& services, std::string_view bytes,
                   IniDocument& document);

// Sections and keys in byte order, CR LF lines, an empty line after every section, the
// unnamed section first and without a header. Names holding a zero byte and keys that
// begin with a UTF-16 byte-order mark are left out: the text never reads as UTF-16.
std::string FormatIniText(const IniDocument& document);

// Writes FormatIniText through the services' atomic UTF-8 write. False for a null path.
bool SaveIniFile(const player::platform::SettingsServices& services, const wchar_t* path,
                 const IniDocument& document);

}  // namespace player_setup::core::detail
