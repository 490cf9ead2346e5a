#include "subtitles/local_subtitle_scan.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/wide_text_encoding.h"
#include "subtitles/local_subtitle_services.h"

namespace player_core {
namespace {

// Only "/" separates folders here: a backslash is an ordinary character of a Linux name.
constexpr wchar_t kSeparator = L'/';
constexpr uint64_t kTextProbeBytes = 8192;

wchar_t AsciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; }

// From the last dot after the last separator; empty when there is none.
std::wstring ExtensionOf(const std::wstring& name) {
  const size_t dot = name.rfind(L'.');
  if (dot == std::wstring::npos) return {};
  const size_t separator = name.rfind(kSeparator);
  if (separator != std::wstring::npos && dot < separator) return {};
  return name.substr(dot);
}

bool HasExtension(const std::wstring& name, const std::wstring& extension) {
  const std::wstring own = ExtensionOf(name);
  if (own.size() != extension.size()) return false;
  for (size_t i = 0; i < own.size(); ++i) {
    if (AsciiLower(own[i]) != AsciiLower(extension[i])) return false;
  }
  return true;
}

// One character per byte of the text, UTF-16 and UTF-32 (with a byte-order mark or, for
// UTF-16, without) first made UTF-8, and a UTF-8 mark left out: only the first character of a
// line is looked at.
std::wstring DecodeProbe(const std::vector<uint8_t>& bytes) {
  std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::string text = tl::platform::WideTextToUtf8(raw, tl::platform::WideTextKindOf(raw));
  const size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  std::wstring decoded;
  for (size_t i = start; i < text.size(); ++i) decoded.push_back(static_cast<wchar_t>(static_cast<unsigned char>(text[i])));
  return decoded;
}

bool StartsBracketed(const std::wstring& line) {
  return !line.empty() && (line.front() == L'[' || line.front() == L'{');
}

// A ".txt" file counts when it looks frame- or time-bracketed: at least four lines, the
// first two starting with "[" or "{".
bool LooksLikeBracketedSubtitle(const std::wstring& path, const LocalSubtitleServices& services) {
  std::vector<uint8_t> bytes;
  if (!services.ReadPrefix(path, kTextProbeBytes, &bytes)) return false;
  const std::wstring text = DecodeProbe(bytes);
  if (text.empty()) return false;
  std::vector<std::wstring> lines;
  size_t start = 0;
  while (lines.size() < 4) {
    const size_t feed = text.find(L'\n', start);
    std::wstring line = text.substr(start, feed == std::wstring::npos ? std::wstring::npos : feed - start);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    lines.push_back(std::move(line));
    if (feed == std::wstring::npos) break;
    start = feed + 1;
  }
  return lines.size() >= 4 && StartsBracketed(lines[0]) && StartsBracketed(lines[1]);
}

}  // namespace

void ScanLocalSubtitles(const std::wstring& media_path, const LocalSubtitleServices& services,
                        std::vector<LocalSubtitleFile>* out) {
  if (out == nullptr) return;
  out->clear();
  const size_t separator = media_path.rfind(kSeparator);
  if (separator == std::wstring::npos) return;
  const std::wstring folder = media_path.substr(0, separator + 1);
  if (!services.IsRegularFile(media_path)) return;
  std::vector<std::wstring> names;
  if (!services.EnumerateRegularFileNames(folder, &names)) return;
  for (const wchar_t* extension : kLocalSubtitleExtensions) {
    for (const std::wstring& name : names) {
      if (!HasExtension(name, extension)) continue;
      const std::wstring candidate = folder + name;
      if (!services.IsRegularFile(candidate)) continue;
      if (HasExtension(name, L".txt") && !LooksLikeBracketedSubtitle(candidate, services)) continue;
      InsertLocalSubtitle(out, candidate, name, services);
    }
  }
}

void InsertLocalSubtitle(std::vector<LocalSubtitleFile>* list, const std::wstring& path,
                         const std::wstring& name, const LocalSubtitleServices& services) {
  if (list == nullptr || path.empty() || name.empty()) return;
  for (const LocalSubtitleFile& file : *list) {
    if (services.SamePath(file.path, path)) return;
  }
  list->insert(list->begin(), LocalSubtitleFile{path, name});
}

namespace {
// The first subtitle file named as the media is, in the order of the known extensions; a
// `.txt` counts only when `withText`.
bool FindNamedAsMedia(const std::wstring& media_path, const LocalSubtitleServices& services, bool withText,
                      std::wstring* out) {
  if (out == nullptr) return false;
  out->clear();
  const std::wstring extension = ExtensionOf(media_path);
  const std::wstring stem = media_path.substr(0, media_path.size() - extension.size());
  for (const wchar_t* candidate_extension : kLocalSubtitleExtensions) {
    if (!withText && HasExtension(candidate_extension, L".txt")) continue;
    const std::wstring candidate = stem + candidate_extension;
    if (services.IsRegularFile(candidate)) {
      *out = candidate;
      return true;
    }
  }
  return false;
}
}  // namespace

bool FindExactLocalSubtitle(const std::wstring& media_path, const LocalSubtitleServices& services,
                            std::wstring* out) {
  return FindNamedAsMedia(media_path, services, true, out);
}

bool FindLibraryLocalSubtitle(const std::wstring& media_path, const LocalSubtitleServices& services,
                              std::wstring* out) {
  return FindNamedAsMedia(media_path, services, false, out);
}

std::wstring SelectInitialLocalSubtitle(const std::wstring& media_path,
                                        const std::vector<LocalSubtitleFile>& list,
                                        const LocalSubtitleServices& services) {
  std::wstring exact;
  if (FindExactLocalSubtitle(media_path, services, &exact)) return exact;
  return list.empty() ? std::wstring() : list.front().path;
}

}  // namespace player_core
