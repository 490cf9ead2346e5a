#include "settings/ini_file.h"

#include <cstdint>
#include <vector>

#include "settings/ini_text.h"
#include "platform/settings_services.h"

namespace player_setup::core::detail {
namespace {

// One narrow text from the file's bytes, following the byte-order mark or, without one,
// the pattern of zero bytes that ASCII text in UTF-16 leaves among the first 512 bytes.
std::string NarrowText(std::string_view bytes) {
  // A UTF-8 mark put before UTF-16 text by a careless converter: the UTF-16 text counts.
  // Only one mark is taken off: a second belongs to the first key, as the file had it.
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFE\xFF") return Utf16BytesToUtf8(bytes, 2, true);
  if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE") return Utf16BytesToUtf8(bytes, 2, false);
  if (bytes.size() >= 8) {
    const size_t probe = bytes.size() < 512 ? bytes.size() : 512;
    size_t odd = 0;
    size_t even = 0;
    for (size_t i = 0; i < probe; ++i) {
      if (bytes[i] == '\0') ++((i % 2 == 1) ? odd : even);
    }
    if (odd >= 9 && odd > 4 * even) return Utf16BytesToUtf8(bytes, 0, false);
    if (even >= 9 && even > 4 * odd) return Utf16BytesToUtf8(bytes, 0, true);
  }
  return std::string(bytes);
}

std::wstring DecodeValue(const player::platform::SettingsServices& services, std::string_view raw) {
  if (raw.empty() || raw.front() == '\0') return {};
  const size_t zero = raw.find('\0');
  if (zero != std::string_view::npos) raw = raw.substr(0, zero);
  std::wstring decoded;
  if (!services.decode_ini_value(raw, &decoded)) return {};
  return trim_copy(decoded);
}

}  // namespace

void ParseIniBytes(const player::platform::SettingsServices& services, std::string_view bytes,
                   IniDocument& document) {
  document.clear();
  const std::string text = NarrowText(bytes);
  const std::string_view all(text);
  std::string section;
  size_t start = 0;
  while (start <= all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    const std::string_view line = TrimBytes(all.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      section = std::string(TrimBytes(line.substr(1, line.size() - 2)));
      continue;
    }
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = TrimBytes(line.substr(0, equals));
    if (key.empty()) continue;
    document.store_loaded(section, std::string(key), DecodeValue(services, line.substr(equals + 1)));
  }
}

bool LoadIniFile(const player::platform::SettingsServices& services, const wchar_t* path,
                 IniDocument* document) {
  if (document == nullptr) return false;
  document->clear();
  if (path == nullptr) return false;
  std::vector<uint8_t> bytes;
  if (!services.read_file_bytes(path, &bytes)) return false;
  ParseIniBytes(services,
                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                *document);
  return true;
}

std::string FormatIniText(const IniDocument& document) {
  std::string text;
  for (const auto& [name, keys] : document.sections()) {
    // Zero bytes in a name come only from a misread file (UTF-16 taken for 8-bit text); no
    // setting has such a name, and written back they would make the file look like UTF-16.
    if (name.find('\0') != std::string::npos) continue;
    if (!name.empty()) text.append("[").append(name).append("]\r\n");
    for (const auto& [key, value] : keys) {
      // Nor does a key that begins with a UTF-16 mark: first in the file, it would be read
      // as one.
      if (key.find('\0') != std::string::npos || key.starts_with("\xFF\xFE") || key.starts_with("\xFE\xFF"))
        continue;
      // A key beginning with "[" and a value ending with "]" would read back as a section
      // header and carry the keys after it into that section; such an entry (it can only
      // come from a file that had a zero byte after the "]") is left out.
      if (!key.empty() && key.front() == '[' && !value.empty() && value.back() == L']') continue;
      text.append(key).append("=").append(WideToUtf8(value)).append("\r\n");
    }
    text.append("\r\n");
  }
  return text;
}

bool SaveIniFile(const player::platform::SettingsServices& services, const wchar_t* path,
                 const IniDocument& document) {
  if (path == nullptr) return false;
  return services.write_file_utf8_bom(path, FormatIniText(document));
}

}  // namespace player_setup::core::detail
