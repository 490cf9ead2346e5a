/*
 * Finds the media to play after the current one by three separate rules: the next episode of a
 * series, the next number or letter in the path, or the next media file in the folder. The first
 * two build a changed path or wildcard pattern and ask NextFileServices for it; the third walks
 * the folder's listing. No state is kept between calls. A default NextFileSelection means nothing
 * was found; otherwise the kind is 3 for episodes, 1 or 2 for numbered parts and 4 for the folder
 * rule.
 */
#include "core/next_file_controller.h"

#include <string_view>
#include <vector>

#include "core/playlist_documents.h"

namespace player_core {
namespace {

constexpr std::wstring_view kAutoAdvanceExtensions[] = {
    L".rm",   L".avi", L".mpg",  L".mp4",  L".asf", L".mpa",  L".mpeg", L".mpe", L".mov",  L".m2p", L".m2v",
    L".wmv",  L".mkv", L".divx", L".ogm",  L".vob", L".qt",   L".asx",  L".flv", L".m2ts", L".3gp", L".ifo",
    L".flh",  L".tp",  L".ts",   L".k3g",  L".m4b", L".cdk",  L".amv",  L".avs", L".3g2",  L".mts", L".7z",
    L".m4v",  L".webm", L".rmvb", L".264", L".wav", L".mp3",  L".m3u",  L".mid", L".cda",  L".wma", L".ogg",
    L".amr",  L".flac", L".wpl", L".ape",  L".mka", L".ajf",  L".ajff", L".au",  L".aac",  L".mpc", L".ac3",
};

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
int Digit(wchar_t c) { return c - L'0'; }
wchar_t AsciiUpper(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// Keeps the length, so an index found in the upper-cased copy fits the original text too.
std::wstring AsciiUpperCopy(const std::wstring& text) {
  std::wstring out = text;
  for (wchar_t& c : out) c = AsciiUpper(c);
  return out;
}

bool EqualsIgnoringAsciiCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

std::wstring FileNamePart(const std::wstring& path) {
  const size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

// Pads but never cuts: 6 in width 2 gives "06", while 100 stays "100".
std::wstring ZeroPadNumber(int32_t value, int32_t width) {
  std::wstring text = std::to_wstring(value);
  if (static_cast<int32_t>(text.size()) < width) text.insert(0, static_cast<size_t>(width) - text.size(), L'0');
  return text;
}

// Rows carry bare names, so the path is rebuilt from the pattern's folder. The first file in
// listing order wins; without one, out is left alone.
bool FindFirstNonDirectoryMatch(const NextFileServices& services, const std::wstring& pattern, std::wstring& out) {
  if (pattern.empty()) return false;
  for (const NextFileEntry& row : services.FindEntries(pattern)) {
    if (row.isDirectory) continue;
    out = services.Join(services.DirectoryPath(pattern), row.name);
    return true;
  }
  return false;
}

bool FindFirstMatchingDirectory(const NextFileServices& services, const std::wstring& pattern, std::wstring& out) {
  if (pattern.empty()) return false;
  for (const NextFileEntry& row : services.FindEntries(pattern)) {
    // The dot entries stand for the folder itself and its parent, never for a next folder.
    if (!row.isDirectory || row.name == L"." || row.name == L"..") continue;
    out = services.EnsureTrailingSeparator(services.Join(services.DirectoryPath(pattern), row.name));
    return true;
  }
  return false;
}

// Only names the media list knows too: a playlist, an archive or a disc's index that the
// table also names would open as a film that never shows a picture.
bool IsAutoAdvanceMediaFile(const std::wstring& name) {
  const size_t dot = name.rfind(L'.');
  if (dot == std::wstring::npos || !IsSupportedPlaylistMediaPath(name)) return false;
  const std::wstring_view extension = std::wstring_view(name).substr(dot);
  for (std::wstring_view known : kAutoAdvanceExtensions)
    if (EqualsIgnoringAsciiCase(extension, known)) return true;
  return false;
}

// "S", digit, digit, "E", digit, digit in an upper-cased text: index of the "S".
size_t FindEpisodeMarker(const std::wstring& upper) {
  for (size_t i = 0; i + 6 <= upper.size(); ++i) {
    if (upper[i] == L'S' && IsDigit(upper[i + 1]) && IsDigit(upper[i + 2]) && upper[i + 3] == L'E' &&
        IsDigit(upper[i + 4]) && IsDigit(upper[i + 5]))
      return i;
  }
  return std::wstring::npos;
}

// Both positions must hold digits, which the callers check first; "05" gives 5.
int32_t TwoDigits(const std::wstring& text, size_t at) { return Digit(text[at]) * 10 + Digit(text[at + 1]); }

NextFileSelection Selection(std::wstring path, int32_t kind, int32_t number, int32_t season, wchar_t season_character) {
  return NextFileSelection{std::move(path), kind, number, season, season_character};
}

}  // namespace

NextFileSelection NextFileController::FindNextEpisode(const NextFileServices& services,
                                                      const std::wstring& mediaPath) {
  if (mediaPath.empty()) return {};
  const std::wstring name = FileNamePart(mediaPath);
  const std::wstring folder = services.DirectoryPath(mediaPath);
  const size_t dot = name.rfind(L'.');
  const std::wstring extension = dot == std::wstring::npos ? std::wstring() : name.substr(dot);

  // "Show.S01E05.mkv" gives season 1, episode 5 and the pattern "SHOW.S01E06*.mkv". The star lets
  // the rest of the title differ; the upper-cased stem relies on a search that ignores case.
  const std::wstring upper_name = AsciiUpperCopy(name);
  const size_t s = FindEpisodeMarker(upper_name);
  if (s == std::wstring::npos) return {};
  const int32_t season = TwoDigits(upper_name, s + 1);
  const int32_t episode = TwoDigits(upper_name, s + 4);
  // The name's other characters go in unescaped: "*", "?" and "[" keep their wildcard meaning.
  const std::wstring pattern = upper_name.substr(0, s + 4) + ZeroPadNumber(episode + 1, 2) + L"*" + extension;

  std::wstring found;
  if (FindFirstNonDirectoryMatch(services, services.Join(folder, pattern), found))
    return Selection(found, 3, episode + 1, season, L' ');

  // Second try, for series with a folder per episode. The first marker anywhere in the folder path
  // counts, and the returned numbers come from it, while the file pattern still asks for the
  // file's own next episode.
  const size_t t = FindEpisodeMarker(AsciiUpperCopy(folder));
  if (t == std::wstring::npos) return {};
  const int32_t folder_season = TwoDigits(folder, t + 1);
  const int32_t folder_episode = TwoDigits(folder, t + 4);
  // Only the episode digits change: "D:\Show.S01E05.x\" leads to "D:\Show.S01E06.x\", with all the
  // text behind the digits kept.
  const std::wstring stem = folder.substr(0, t + 4) + ZeroPadNumber(folder_episode + 1, 2);
  const std::wstring next_folder = services.EnsureTrailingSeparator(stem + folder.substr(t + 6));
  if (services.IsDirectory(next_folder) &&
      FindFirstNonDirectoryMatch(services, services.Join(next_folder, pattern), found))
    return Selection(found, 3, folder_episode + 1, folder_season, L' ');

  // Last try, for a next folder named differently after its number: the first folder beginning
  // with "Show.S01E06" is searched, and no other.
  const std::wstring parent = services.DirectoryPath(stem);
  std::wstring matching_folder;
  if (!parent.empty() &&
      FindFirstMatchingDirectory(services, services.Join(parent, FileNamePart(stem) + L"*"), matching_folder) &&
      FindFirstNonDirectoryMatch(services, services.Join(matching_folder, pattern), found))
    return Selection(found, 3, folder_episode + 1, folder_season, L' ');
  return {};
}

NextFileSelection NextFileController::FindNextNumberedPart(const NextFileServices& services,
                                                           const std::wstring& mediaPath) {
  if (mediaPath.empty()) return {};
  // The first pass changes one place in the path as it is. The second starts in the sibling
  // folder, so it finds parts where folder and file both move on, as from "CD1\film1.avi" to
  // "CD2\film2.avi".
  std::vector<std::wstring> passes = {mediaPath};
  const std::wstring folder = services.DirectoryPath(mediaPath);
  // Testing the last character but one takes the folder path to end in a separator, as in
  // "D:\CD1\".
  if (folder.size() >= 3 && folder[folder.size() - 2] == L'1') {
    const std::wstring sibling = services.EnsureTrailingSeparator(folder.substr(0, folder.size() - 2) + L"2");
    if (services.IsDirectory(sibling)) passes.push_back(services.Join(sibling, FileNamePart(mediaPath)));
  }

  for (const std::wstring& text : passes) {
    // Goes from right to left, so numbers near the end of the name are tried before those in
    // folder names. Digits of the extension take part too.
    for (size_t i = text.size(); i-- > 0;) {
      const wchar_t c = text[i];
      if (IsDigit(c)) {
        // "Part09.avi" needs both widths: the 9 alone gives "Part010.avi", then the 0 starts a
        // two-digit number and gives "Part10.avi".
        const size_t width = (i + 1 < text.size() && IsDigit(text[i + 1])) ? 2 : 1;
        const int32_t number = width == 2 ? TwoDigits(text, i) : Digit(c);
        const int32_t next = number + 1;
        const std::wstring digits = ZeroPadNumber(next, static_cast<int32_t>(width));
        const std::wstring candidate = text.substr(0, i) + digits + text.substr(i + width);
        if (services.IsFile(candidate)) {
          // Holds when i is the digit right after the E, as in "S01E09"; the character at i - 2 is
          // then the last season digit, here 1.
          const bool season_marker = i >= 5 && (text[i - 1] == L'E' || text[i - 1] == L'e') &&
                                     (text[i - 4] == L'S' || text[i - 4] == L's');
          return season_marker ? Selection(candidate, 2, next, 0, text[i - 2]) : Selection(candidate, 1, next, 0, L' ');
        }
        // For names like "1x05", a digit, one separator and the number: the pattern "1x06*.*"
        // finds the next part even when its title differs.
        if (i >= 2 && IsDigit(text[i - 2]) && !IsDigit(text[i - 1])) {
          std::wstring found;
          if (FindFirstNonDirectoryMatch(services, text.substr(0, i) + digits + L"*.*", found))
            return Selection(found, 2, next, 0, text[i - 2]);
        }
      } else if (c == L'a' || c == L'A') {
        std::wstring candidate = text;
        // Parts told apart by a letter, as "film-a" and "film-b"; the one found counts as number
        // 2.
        candidate[i] = L'b';
        if (services.IsFile(candidate)) return Selection(candidate, 1, 2, 0, L' ');
      }
    }
  }
  return {};
}

NextFileSelection NextFileController::FindNextDirectoryFile(const NextFileServices& services,
                                                            const std::wstring& mediaPath) {
  if (mediaPath.empty()) return {};
  const std::wstring folder = services.DirectoryPath(mediaPath);
  if (folder.empty()) return {};
  const std::wstring name = FileNamePart(mediaPath);
  bool passed = false;
  for (const NextFileEntry& row : services.FindEntries(services.Join(folder, L"*.*"))) {
    if (row.isDirectory) continue;
    // Tested before the name comparison below, so the current file cannot follow itself. The
    // listing's order decides, and after its last file the search does not start again from the
    // top.
    if (passed && IsAutoAdvanceMediaFile(row.name)) return Selection(services.Join(folder, row.name), 4, 0, 0, L' ');
    if (services.NamesEqualInsensitive(row.name, name)) passed = true;
  }
  return {};
}

}  // namespace player_core
