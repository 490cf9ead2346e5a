/*
 * Explains a local file that played nothing, in steps that can run apart. ExamineLocalFile asks
 * the file system, WhyNotPlayed joins that answer with the name's ending without touching the
 * disk, and UnplayableFileText turns the reason into a text.
 */
#include "app/unplayable_file.h"

#include <sys/stat.h>

#include <cerrno>

#include "app/text_keys.h"

namespace tl::app {
namespace {

// Lists the library takes as lists of other addresses, which its player does not follow:
// they end without playing. The program reads ".m3u" and ".pls" itself.
constexpr const char* kListEndings[] = {".m3u8", ".asx", ".wax", ".wvx", ".xspf", ".wpl", ".smil", ".b4s", ".ram"};

// `ending` must be in lower case, since only `text` is folded, and only its letters A to Z:
// "LIST.M3U8" matches ".m3u8".
bool EndsWithIgnoringCase(const std::string& text, const std::string& ending) {
  if (text.size() < ending.size()) return false;
  for (size_t i = 0; i < ending.size(); ++i) {
    char c = text[text.size() - ending.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != ending[i]) return false;
  }
  return true;
}

}  // namespace

UnplayableFile ExamineLocalFile(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    // ENOTDIR means that an earlier part of the path is not a folder, as in "a.txt/b.mkv", so that
    // name leads nowhere either.
    return errno == ENOENT || errno == ENOTDIR ? UnplayableFile::kMissing : UnplayableFile::kCannotRead;
  }
  return S_ISDIR(status.st_mode) ? UnplayableFile::kFolder : UnplayableFile::kCannotRead;
}

UnplayableFile WhyNotPlayed(UnplayableFile examined, const std::string& path) {
  // kCannotRead goes on to the name test, because ExamineLocalFile gives it for files that are
  // simply there as well.
  if (examined == UnplayableFile::kMissing || examined == UnplayableFile::kFolder) return examined;
  for (const char* ending : kListEndings) {
    if (EndsWithIgnoringCase(path, ending)) return UnplayableFile::kListKind;
  }
  return UnplayableFile::kDamaged;
}

player::platform::KeyedText UnplayableFileText(UnplayableFile why) {
  switch (why) {
    case UnplayableFile::kMissing:
      return text_keys::kFileMissing;
    case UnplayableFile::kFolder:
      return text_keys::kFileIsFolder;
    case UnplayableFile::kListKind:
      return text_keys::kListKindNotRead;
    case UnplayableFile::kDamaged:
      return text_keys::kMediaDamaged;
    case UnplayableFile::kCannotRead:
      break;
  }
  return text_keys::core_keys::kPasswordReadError;
}

}  // namespace tl::app
