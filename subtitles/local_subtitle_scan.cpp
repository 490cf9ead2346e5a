#include "subtitles/local_subtitle_scan.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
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
// first two starting with "[" or "{". A line that runs on past the probe (a cue longer than the
// library reads) ends the look there: the lines up to it, it too, must be bracketed. Such a file
// is a subtitle all the same, and the look beside the media tells it as one the library shows
// nothing of, as it tells a SubRip or MicroDVD file with that line.
bool LooksLikeBracketedSubtitle(const std::wstring& path, const LocalSubtitleServices& services) {
  std::vector<uint8_t> bytes;
  if (!services.ReadPrefix(path, kTextProbeBytes, &bytes)) return false;
  const bool cut = bytes.size() == kTextProbeBytes;
  const std::wstring text = DecodeProbe(bytes);
  if (text.empty()) return false;
  std::vector<std::wstring> lines;
  size_t start = 0;
  bool lastCut = false;
  while (lines.size() < 4) {
    const size_t feed = text.find(L'\n', start);
    std::wstring line = text.substr(start, feed == std::wstring::npos ? std::wstring::npos : feed - start);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    lines.push_back(std::move(line));
    if (feed == std::wstring::npos) {
      lastCut = cut;
      break;
    }
    start = feed + 1;
  }
  if (lines.size() < 4 && !lastCut) return false;
  const size_t judged = std::min<size_t>(lines.size(), 2);
  return std::all_of(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(judged), StartsBracketed);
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

bool FindExactLocalSubtitle(const std::wstring& media_path, const LocalSubtitleServices& services,
                            std::wstring* out) {
  if (out == nullptr) return false;
  out->clear();
  const std::wstring extension = ExtensionOf(media_path);
  const std::wstring stem = media_path.substr(0, media_path.size() - extension.size());
  for (const wchar_t* candidate_extension : kLocalSubtitleExtensions) {
    const std::wstring candidate = stem + candidate_extension;
    if (services.IsRegularFile(candidate)) {
      *out = candidate;
      return true;
    }
  }
  return false;
}

namespace {

// The kinds the playback library takes beside a media, lower case.
constexpr std::wstring_view kLibraryExtensions[] = {
    L"aqt", L"ass", L"cdg", L"dks", L"idx",  L"jss", L"mpl2", L"mpsub", L"pjs", L"psb", L"rt",    L"sami",
    L"sbv", L"scc", L"smi", L"srt", L"ssa",  L"stl", L"sub",  L"ttml",  L"tt",  L"usf", L"vtt", L"webvtt"};
// The folders beside the media the library also looks into.
constexpr std::wstring_view kLibrarySubfolders[] = {L"Subtitles/", L"subtitles/", L"Subs/", L"subs/"};
// How closely a name matches the media's, as the library ranks it; it takes a file from
// kContainsWithMore on.
enum LibraryMatch { kNone = 0, kContainsWithMore = 3, kSameName = 4 };

bool IsAsciiAlnum(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

// The name without its extension, its words (ASCII letters and digits) in lower case with one
// space between them.
std::wstring LibraryWords(const std::wstring& name) {
  const size_t dot = name.rfind(L'.');
  std::wstring words;
  bool gap = false;
  for (const wchar_t c : std::wstring_view(name).substr(0, dot)) {
    if (!IsAsciiAlnum(c)) {
      gap = !words.empty();
      continue;
    }
    if (gap) words.push_back(L' ');
    gap = false;
    words.push_back(AsciiLower(c));
  }
  return words;
}

LibraryMatch MatchOf(const std::wstring& name, const std::wstring& mediaWords) {
  const std::wstring words = LibraryWords(name);
  if (words == mediaWords) return kSameName;
  const size_t at = words.find(mediaWords);
  if (at == std::wstring::npos) return kNone;
  // Words after the media's name; nothing after it ranks below what the library takes.
  return at + mediaWords.size() < words.size() ? kContainsWithMore : kNone;
}

bool LibraryTakes(const std::wstring& name) {
  const std::wstring extension = ExtensionOf(name);
  if (name.starts_with(L'.') || extension.empty()) return false;
  for (const std::wstring_view known : kLibraryExtensions) {
    if (HasExtension(name, L"." + std::wstring(known))) return true;
  }
  return false;
}

}  // namespace

bool FindLibraryLocalSubtitle(const std::wstring& media_path, const LocalSubtitleServices& services,
                              std::wstring* out) {
  if (out == nullptr) return false;
  out->clear();
  const size_t separator = media_path.rfind(kSeparator);
  if (separator == std::wstring::npos) return false;
  const std::wstring folder = media_path.substr(0, separator + 1);
  const std::wstring mediaWords = LibraryWords(media_path.substr(separator + 1));
  struct Candidate {
    std::wstring path;
    LibraryMatch match;
  };
  std::vector<Candidate> candidates;
  for (size_t place = 0; place <= std::size(kLibrarySubfolders); ++place) {
    const std::wstring dir = place == 0 ? folder : folder + std::wstring(kLibrarySubfolders[place - 1]);
    std::vector<std::wstring> names;
    if (!services.EnumerateRegularFileNames(dir, &names)) continue;
    for (const std::wstring& name : names) {
      if (!LibraryTakes(name)) continue;
      const LibraryMatch match = MatchOf(name, mediaWords);
      const std::wstring path = dir + name;
      if (match == kNone || services.SamePath(path, media_path) || !services.IsRegularFile(path)) continue;
      candidates.push_back({path, match});
    }
  }
  // A ".sub" beside its ".idx" is read through the index; a ".cdg" only when named as the media.
  const auto sameStem = [](const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i + 3 < a.size(); ++i) {
      if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
  };
  std::erase_if(candidates, [&](const Candidate& one) {
    if (HasExtension(one.path, L".cdg")) return one.match != kSameName;
    if (!HasExtension(one.path, L".sub")) return false;
    return std::any_of(candidates.begin(), candidates.end(), [&](const Candidate& other) {
      return HasExtension(other.path, L".idx") && sameStem(one.path, other.path);
    });
  });
  // The closest match, and of those the first by name.
  std::sort(candidates.begin(), candidates.end(),
            [](const Candidate& a, const Candidate& b) { return a.match != b.match ? a.match > b.match : a.path < b.path; });
  if (candidates.empty()) return false;
  *out = candidates.front().path;
  return true;
}

std::wstring SelectInitialLocalSubtitle(const std::wstring& media_path,
                                        const std::vector<LocalSubtitleFile>& list,
                                        const LocalSubtitleServices& services) {
  std::wstring exact;
  if (FindExactLocalSubtitle(media_path, services, &exact)) return exact;
  return list.empty() ? std::wstring() : list.front().path;
}

}  // namespace player_core
