/*
 * Converts between absolute paths and local file URLs, working on bytes. PercentEncode and
 * PercentDecode do the escaping, and the path functions add or strip the scheme and host around
 * them. PathFromLocalFileURL returns its input when it cannot convert it, and NameOfLocalFileUrl
 * relies on that to answer none.
 */
#include "platform/file_url.h"

#include "platform/utf8_codec.h"

namespace player::platform {

namespace {

bool StaysUnencoded(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
         (byte >= '0' && byte <= '9') || byte == '/' || byte == '-' || byte == '.' ||
         byte == '_' || byte == '~';
}

int HexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

bool StartsWithFolded(std::string_view text, std::string_view lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  for (size_t i = 0; i < lowerPrefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != lowerPrefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string PercentEncode(std::string_view text, bool (*keep)(unsigned char byte)) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // A plain char may be negative, which would spoil the shift and the table index below. As an
    // unsigned byte, a space (0x20) becomes "%20" and 0xC3 becomes "%C3".
    const auto byte = static_cast<unsigned char>(c);
    if (keep(byte)) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0x0F]);
    }
  }
  return out;
}

std::optional<std::string> PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // Both digits must be there: for "%4" i + 2 equals the size, 2, and the text is refused. "%41"
    // passes and gives 4 * 16 + 1 = 65, the letter A.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexValue(text[i + 1]);
    const int low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return out;
}

std::string PercentEncodePath(std::string_view path) { return PercentEncode(path, StaysUnencoded); }

std::string FileUrlFromPath(std::string_view absolutePath) {
  return "file://" + PercentEncodePath(absolutePath);
}

std::string PathFromLocalFileURL(const std::string& text) {
  if (!StartsWithFolded(text, "file:")) return text;
  std::string_view rest = std::string_view(text).substr(5);
  // Cut before decoding, so an encoded "%3F" stays part of the name while a bare "?" ends it.
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (rest.substr(0, 2) == "//") {
    rest.remove_prefix(2);
    const size_t slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash);
    // With the size fixed at 9 the prefix test becomes an exact match, so "localhost.example" is
    // not taken for this machine.
    if (!host.empty() && !(host.size() == 9 && StartsWithFolded(host, "localhost"))) return text;
    if (slash == std::string_view::npos) return text;
    rest.remove_prefix(slash);
  }
  if (rest.empty() || rest.front() != '/') return text;
  std::optional<std::string> path = PercentDecode(rest);
  // A decoded "%00" would end the path early in calls that take C strings.
  if (!path || path->find('\0') != std::string::npos) return text;
  while (path->size() > 1 && path->back() == '/') path->pop_back();
  return *path;
}

std::wstring FileUrlOfName(std::wstring_view path) {
  const std::string bytes = tl::platform::WideToName(path);
  if (bytes.empty() || bytes.front() != '/' || bytes.find('\0') != std::string::npos) return {};
  // A file's name never ends in "/", and the URL's reading drops such an end: that location
  // would not come back as itself.
  if (bytes.size() > 1 && bytes.back() == '/') return {};
  return tl::platform::NameToWide(FileUrlFromPath(bytes));
}

std::optional<std::wstring> NameOfLocalFileUrl(std::wstring_view url) {
  const std::string text = tl::platform::WideToName(url);
  if (text.empty() || !StartsWithFolded(text, "file:")) return std::nullopt;
  const std::string path = PathFromLocalFileURL(text);
  // A converted path starts with "/" and the URL with "file:", so equal texts can only mean that
  // nothing was converted.
  if (path == text) return std::nullopt;
  return tl::platform::NameToWide(path);
}

}  // namespace player::platform
