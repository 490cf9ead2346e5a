#include "core/playlist_documents.h"

#include <optional>
#include <string_view>

#include "core/network_address.h"
#include "platform/file_url.h"
#include "platform/utf8_codec.h"

namespace player_core {
namespace {

constexpr int kMaxPlsNumber = 9999;

// Space before every word and after the last one; searched for " ext ".
constexpr std::wstring_view kMediaExtensions =
    L" mp3 mpga mp2 mpa m2a mp1 aac adts adt m4a m4b alac flac wav wave w64 aif aiff aifc caf au snd"
    L" oga ogg opus spx mka wma ac3 a52 eac3 ec3 dts dtshd thd truehd mlp ape wv mpc mpp mpplus tta"
    L" tak amr awb ra mid midi kar rmi dsf dff 3ga aob voc oma qcp vqf xa mkv mk3d mp4 mpeg4 m4v mov"
    L" qt avi webm mpeg mpg mpe mpeg1 mpeg2 m1v m2v mp2v mpv2 m2p vob evo vro ts m2t m2ts mts mt2s tp"
    L" tts tod amrec wmv wm asf flv f4v dv dif divx 3gp 3gpp k3g 3g2 3gp2 rm rmvb ogm ogv ogx mxf 264"
    L" h264 avc 265 h265 hevc mp4v mjpeg mjpg amv bik bk2 dav drc dvr-ms gvi gxf mtv mxg nsv nuv rec"
    L" rpl skm thp txd vp6 wtv xesc ";

bool IsAsciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view TrimAscii(std::string_view text) {
  while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
  return text;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

wchar_t AsciiLower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

std::string AsciiLowerCopy(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

std::string_view BytesAsText(const std::vector<uint8_t>& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string_view WithoutByteOrderMark(std::string_view text) {
  if (text.size() >= 3 && StartsWith(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
  return text;
}

// Calls `visit` with every line (the last piece too, also when empty), untrimmed: a file
// name may end in a blank. Lines end at LF, CR LF, or a CR alone, as lists saved on old
// Macs have them.
template <class Visit>
void ForEachLine(std::string_view text, Visit&& visit) {
  size_t start = 0;
  for (;;) {
    const size_t end = text.find_first_of("\r\n", start);
    visit(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return;
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
}

// A signed decimal number as the C library reads it, saturated instead of overflowing:
// leading white space and a sign accepted, stops at the first non-digit, none gives 0.
long long ReadDecimal(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsAsciiSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    if (value < 1'000'000'000'000LL) value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// "[playlist]" with "NumberOfEntries=0" and no numbered entry: a list emptied on purpose.
bool IsExplicitlyEmptyPls(const std::vector<uint8_t>& bytes) {
  bool in_section = false;
  bool header_seen = false;
  bool count_noted = false;
  bool refused = false;
  ForEachLine(WithoutByteOrderMark(BytesAsText(bytes)), [&](std::string_view raw) {
    if (refused) return;
    const std::string line = AsciiLowerCopy(TrimAscii(raw));
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      in_section = line == "[playlist]";
      header_seen = header_seen || in_section;
      return;
    }
    if (!in_section) return;
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return;
    const std::string_view key = TrimAscii(std::string_view(line).substr(0, equals));
    const std::string_view value = TrimAscii(std::string_view(line).substr(equals + 1));
    if (key == "numberofentries") {
      if (count_noted || value != "0") refused = true;
      count_noted = true;
    } else if ((StartsWith(key, "file") && AllDigits(key.substr(4))) ||
               (StartsWith(key, "title") && AllDigits(key.substr(5)))) {
      refused = true;  // entries were present but none was usable
    }
  });
  return !refused && header_seen && count_noted;
}

bool IsLocalMediaFile(const PlaylistServices& services, const std::wstring& path) {
  return services.IsLocalFile(path) && IsSupportedPlaylistMediaPath(path);
}

// The file a local "file:" URL (any case) names, when it is an existing local media file.
std::optional<std::wstring> LocalMediaFileOfUrl(const PlaylistServices& services, const std::wstring& location) {
  const std::optional<std::wstring> path = player::platform::NameOfLocalFileUrl(location);
  if (!path || !IsLocalMediaFile(services, *path)) return std::nullopt;
  return path;
}

// A name the writer had to give as a URL: one holding a line break, or bytes that are no
// UTF-8. Read back, such a row is the file itself again.
bool NeedsUrlForm(const PlaylistServices& services, const std::wstring& path) {
  return path.find_first_of(L"\r\n") != std::wstring::npos || services.EncodeText(path).empty();
}

// Entry test. Network documents yield network addresses only; local documents also
// existing local media files, as paths or "file:" URLs. Any other URI (devices, the
// screen, the playback library's control addresses, scripts) is never handed on. The
// accepted location, or none.
std::optional<std::wstring> AcceptedEntry(const PlaylistServices& services, bool network_document,
                                          const std::wstring& location) {
  if (IsNetworkMediaAddress(location)) return location;
  if (network_document) return std::nullopt;
  if (services.IsRemote(location)) {
    const std::optional<std::wstring> path = LocalMediaFileOfUrl(services, location);
    if (!path) return std::nullopt;
    return NeedsUrlForm(services, *path) ? *path : location;
  }
  if (IsLocalMediaFile(services, location)) return location;
  return std::nullopt;
}

// A value that fits on its own line and comes back as the same text: a line break would
// end it early and start a forged line, a NUL would cut it short when read back.
bool IsWritableValue(const std::string& encoded, const std::wstring& text) {
  if (encoded.empty() && !text.empty()) return false;
  return text.find_first_of(std::wstring_view(L"\r\n\0", 3)) == std::wstring::npos &&
         encoded.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

// The location as written: itself when it fits on a line, else a local file as its "file:"
// URL, which this reader and other players read as the same file; empty when neither.
std::string WrittenLocation(const PlaylistServices& services, const std::wstring& location) {
  const std::string encoded = services.EncodeText(location);
  if (IsWritableValue(encoded, location)) return encoded;
  if (services.IsRemote(location) || !services.IsAbsoluteLocal(location)) return {};
  return services.EncodeText(player::platform::FileUrlOfName(location));
}

// The title as written: what is shown of it, without the line breaks and NULs that cannot
// stand in a value.
std::string WrittenTitle(const PlaylistServices& services, const std::wstring& title) {
  std::wstring shown = tl::platform::ShownText(title);
  std::erase_if(shown, [](wchar_t c) { return c == L'\r' || c == L'\n' || c == L'\0'; });
  return services.EncodeText(shown);
}

void AppendRow(std::vector<PlaylistItem>& out, const std::wstring& title, const std::wstring& location) {
  PlaylistItem item;
  item.title = title.empty() ? PlaylistTitleForLocation(location) : title;
  item.location = location;
  out.push_back(std::move(item));
}

// The numbered File/Title entries in number order, their values untrimmed; an entry whose
// file trims to nothing is left out.
std::vector<RawPlsEntry> PlsTable(const std::vector<uint8_t>& bytes) {
  std::vector<RawPlsEntry> table;
  ForEachLine(WithoutByteOrderMark(BytesAsText(bytes)), [&](std::string_view line) {
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return;
    const std::string key = AsciiLowerCopy(TrimAscii(line.substr(0, equals)));
    const std::string_view value = line.substr(equals + 1);
    bool is_file = false;
    long long number = 0;
    if (StartsWith(key, "file")) {
      is_file = true;
      number = ReadDecimal(std::string_view(key).substr(4));
    } else if (StartsWith(key, "title")) {
      number = ReadDecimal(std::string_view(key).substr(5));
    } else {
      return;
    }
    if (number < 1 || number > kMaxPlsNumber) return;
    if (table.size() < static_cast<size_t>(number) + 1) table.resize(static_cast<size_t>(number) + 1);
    (is_file ? table[number].file : table[number].title) = std::string(value);
  });

  std::vector<RawPlsEntry> entries;
  for (size_t n = 1; n < table.size(); ++n) {
    if (TrimAscii(table[n].file).empty()) continue;
    entries.push_back(std::move(table[n]));
  }
  return entries;
}

// An entry of a document as the location it names. A local document's entries are file
// names, which need not be UTF-8: their bytes are kept, as a name dropped on the window keeps
// them. A network document's are addresses, which must be.
std::wstring DecodeEntry(const PlaylistServices& services, bool network_document, std::string_view entry) {
  const std::string value(entry.substr(0, entry.find('\0')));
  return network_document ? services.DecodeText(value.c_str()) : tl::platform::NameToWide(value);
}

// The entry's text as written, untrimmed: a name may begin or end with blanks. Its trimmed
// form is read, unless that names no file while the text with its own blanks at one end or
// both does; then that text is the name, byte for byte, and a saved list keeps the file.
std::string_view EntryText(const PlaylistServices& services, const std::wstring& playlistLocation,
                           bool network_document, std::string_view raw) {
  const std::string_view trimmed = TrimAscii(raw);
  if (network_document || trimmed.size() == raw.size()) return trimmed;
  const auto names_file = [&](std::string_view text) {
    const std::wstring location =
        ResolvePlaylistLocation(services, playlistLocation, DecodeEntry(services, network_document, text));
    return !services.IsRemote(location) && services.IsExistingLocalFile(location);
  };
  if (names_file(trimmed)) return trimmed;
  const size_t lead = static_cast<size_t>(trimmed.data() - raw.data());
  const std::string_view with_trailing = raw.substr(lead);
  const std::string_view with_leading = raw.substr(0, lead + trimmed.size());
  for (const std::string_view text : {with_trailing, with_leading, raw}) {
    if (text.size() != trimmed.size() && names_file(text)) return text;
  }
  return trimmed;
}

bool ParsePls(const PlaylistServices& services, const std::wstring& playlistLocation, bool network_document,
              const std::vector<uint8_t>& bytes, std::vector<PlaylistItem>& out) {
  const std::vector<RawPlsEntry> entries = PlsTable(bytes);
  if (entries.empty()) return IsExplicitlyEmptyPls(bytes);
  for (const RawPlsEntry& entry : entries) {
    const std::string_view file_text = EntryText(services, playlistLocation, network_document, entry.file);
    const std::wstring file = DecodeEntry(services, network_document, file_text);
    const std::wstring location = ResolvePlaylistLocation(services, playlistLocation, file);
    const std::optional<std::wstring> accepted = AcceptedEntry(services, network_document, location);
    if (!accepted) continue;
    const std::string_view title_text = TrimAscii(entry.title);
    const bool untitled = title_text.empty();
    // An untitled file given as a URL is titled by its name, not by the URL.
    const bool untitled_url = *accepted != location && untitled;
    const std::string title(untitled ? file_text : title_text);
    AppendRow(out, untitled_url ? std::wstring() : services.DecodeText(title.c_str()), *accepted);
  }
  return !out.empty();
}

// The comma that ends an "#EXTINF:" row's duration and attributes: the first one outside
// double quotes, since attribute values (tvg-logo="a,b") may hold commas. A row whose quotes
// never close keeps its first comma.
size_t ExtinfTitleComma(std::string_view line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ',' && !quoted) return i;
  }
  return line.find(',');
}

bool ParseM3u(const PlaylistServices& services, const std::wstring& playlistLocation, bool network_document,
              const std::vector<uint8_t>& bytes, std::vector<PlaylistItem>& out) {
  std::wstring pending_title;
  ForEachLine(WithoutByteOrderMark(BytesAsText(bytes)), [&](std::string_view raw) {
    const std::string_view line = TrimAscii(raw);
    if (line.empty()) return;
    if (AsciiLowerCopy(line.substr(0, 8)) == "#extinf:") {
      const size_t comma = ExtinfTitleComma(line);
      pending_title = comma == std::string_view::npos
                          ? std::wstring()
                          : services.DecodeText(std::string(line.substr(comma + 1)).c_str());
      return;
    }
    if (line.front() == '#') return;
    const std::wstring entry =
        DecodeEntry(services, network_document, EntryText(services, playlistLocation, network_document, raw));
    const std::wstring location = ResolvePlaylistLocation(services, playlistLocation, entry);
    if (const auto accepted = AcceptedEntry(services, network_document, location))
      AppendRow(out, pending_title, *accepted);
    pending_title.clear();
  });
  return !out.empty();
}

}  // namespace

std::string TrimAsciiCopy(const std::string& text) { return std::string(TrimAscii(text)); }

std::vector<RadioPlsEntry> ParsePlsEntries(const PlaylistServices& services, const std::vector<uint8_t>& bytes) {
  std::vector<RadioPlsEntry> entries;
  for (const RawPlsEntry& raw : PlsTable(bytes)) {
    RadioPlsEntry entry;
    const std::string file = TrimAsciiCopy(raw.file);
    const std::string title = TrimAsciiCopy(raw.title);
    entry.title = services.DecodeText((title.empty() ? file : title).c_str());
    entry.file = services.DecodeText(file.c_str());
    entries.push_back(std::move(entry));
  }
  return entries;
}

bool ParsePlaylistBytes(const PlaylistServices& services, const std::wstring& playlistLocation,
                        const std::vector<uint8_t>& bytes, std::vector<PlaylistItem>* out) {
  if (out == nullptr || bytes.empty()) return false;
  out->clear();
  const bool network_document = services.IsRemote(playlistLocation);
  if (HasLocationExtension(playlistLocation, L".pls"))
    return ParsePls(services, playlistLocation, network_document, bytes, *out);
  if (HasLocationExtension(playlistLocation, L".m3u"))
    return ParseM3u(services, playlistLocation, network_document, bytes, *out);
  return false;
}

std::vector<uint8_t> SerializePlaylist(const PlaylistServices& services, const std::vector<PlaylistItem>& items) {
  std::string text = "[playlist]\r\n";
  size_t written = 0;
  for (const PlaylistItem& item : items) {
    const std::string location = WrittenLocation(services, item.location);
    if (location.empty() && !item.location.empty()) continue;
    const std::string title = WrittenTitle(services, item.title);
    const std::string n = std::to_string(++written);
    text += "File" + n + "=" + location + "\r\n";
    text += "Title" + n + "=" + title + "\r\n";
    text += "Length" + n + "=-1\r\n";
  }
  text += "NumberOfEntries=" + std::to_string(written) + "\r\nVersion=2\r\n";
  return std::vector<uint8_t>(text.begin(), text.end());
}

std::wstring ResolvePlaylistLocation(const PlaylistServices& services, const std::wstring& playlistLocation,
                                     const std::wstring& entry) {
  if (services.IsRemote(entry)) return entry;
  // "/x" and "//host/x" in a remote document name places on its server, not local paths.
  if (services.IsRemote(playlistLocation)) return ResolveRemotePlaylistLocation(playlistLocation, entry);
  if (services.IsAbsoluteLocal(entry)) return entry;
  return services.Directory(playlistLocation) + entry;
}

std::wstring ResolveRemotePlaylistLocation(const std::wstring& baseUrl, const std::wstring& entry) {
  const size_t p = baseUrl.find(L"://");
  if (entry.empty() || p == std::wstring::npos) return std::wstring();
  if (entry.compare(0, 2, L"//") == 0) return baseUrl.substr(0, p + 1) + entry;
  const std::wstring origin = baseUrl.substr(0, baseUrl.find_first_of(L"/?#", p + 3));
  if (entry.front() == L'/') return origin + entry;

  const std::wstring cut = baseUrl.substr(0, baseUrl.find_first_of(L"?#"));
  const size_t last_slash = cut.rfind(L'/');
  if (last_slash == std::wstring::npos || last_slash < p + 3) return origin + L"/" + entry;

  const std::wstring merged = cut.substr(0, last_slash + 1) + entry;
  const std::wstring rest = merged.substr(origin.size());
  const size_t suffix_at = rest.find_first_of(L"?#");
  const std::wstring suffix = suffix_at == std::wstring::npos ? std::wstring() : rest.substr(suffix_at);
  const std::wstring path = rest.substr(0, suffix_at);

  std::vector<std::wstring> kept;
  size_t start = 0;
  for (;;) {
    const size_t slash = path.find(L'/', start);
    const std::wstring segment = path.substr(start, slash == std::wstring::npos ? std::wstring::npos : slash - start);
    if (segment == L"..") {
      if (!kept.empty()) kept.pop_back();
    } else if (!segment.empty() && segment != L".") {
      kept.push_back(segment);
    }
    if (slash == std::wstring::npos) break;
    start = slash + 1;
  }
  std::wstring result = origin + L"/";
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) result += L'/';
    result += kept[i];
  }
  return result + suffix;
}

std::wstring PlaylistTitleForLocation(const std::wstring& location) {
  const size_t separator = location.find_last_of(L"/\\");
  // The title is shown: a kept byte of a name that is no UTF-8 reads U+FFFD.
  return tl::platform::ShownText(separator == std::wstring::npos ? std::wstring_view(location)
                                                                 : std::wstring_view(location).substr(separator + 1));
}

bool HasLocationExtension(const std::wstring& location, const wchar_t* extension) {
  if (extension == nullptr) return false;
  std::wstring_view text = location;
  if (location.find(L"://") != std::wstring::npos) text = text.substr(0, text.find_first_of(L"?#"));
  const size_t dot = text.rfind(L'.');
  if (dot == std::wstring_view::npos) return false;
  const std::wstring_view tail = text.substr(dot);
  const std::wstring_view wanted = extension;
  if (tail.size() != wanted.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i)
    if (AsciiLower(tail[i]) != AsciiLower(wanted[i])) return false;
  return true;
}

bool IsPlaylistDocumentPath(const std::wstring& location) {
  return HasLocationExtension(location, L".m3u") || HasLocationExtension(location, L".pls");
}

bool IsSupportedPlaylistMediaPath(const std::wstring& path) {
  const size_t dot = path.rfind(L'.');
  if (dot == std::wstring::npos || dot + 1 == path.size()) return false;
  std::wstring extension = path.substr(dot + 1);
  // A name may end in blanks ("Film.mkv "): they belong to no extension.
  while (!extension.empty() && extension.back() < 0x80 && IsAsciiSpace(static_cast<char>(extension.back()))) {
    extension.pop_back();
  }
  if (extension.empty() || extension.find(L' ') != std::wstring::npos) return false;
  for (wchar_t& c : extension) c = AsciiLower(c);
  return kMediaExtensions.find(L" " + extension + L" ") != std::wstring_view::npos;
}

}  // namespace player_core
