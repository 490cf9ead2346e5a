/*
 * Answers the program's questions about settings files, folders, language, fonts and audio
 * outputs, mostly by converting the arguments and passing them to POSIX calls or small helpers.
 * The object holds two folders and the audio callbacks, which no method here changes, so file and
 * language answers follow the file system and the environment at the time of the call. The default
 * language name, the language code and the locale code all come from one reading of the
 * environment variables, so they agree as long as these stay the same. Failures come back as false
 * or an empty result.
 */
#include "platform/posix_settings_services.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>

#include "platform/fontconfig_font_families.h"
#include "platform/iconv_ini_value.h"
#include "platform/icu_language_name.h"
#include "platform/posix_atomic_file.h"
#include "platform/posix_preferred_language.h"
#include "platform/posix_set_aside.h"
#include "platform/wide_path.h"
#include "platform/read_file.h"
#include "platform/strict_utf8.h"
#include "platform/utf8_codec.h"

namespace player::platform {
namespace {

using vlc_lib::platform::Utf8ToWide;

// Follows symbolic links, so a link whose target is gone counts as missing. A path that cannot be
// converted is reported the same way as one that does not exist.
bool Stat(const std::wstring& path, struct stat& st) {
  std::string utf8;
  if (!WidePathToUtf8(path, utf8)) return false;
  int rc;
  do {
    rc = stat(utf8.c_str(), &st);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

std::string PreferredTag() {
  return PreferredLocaleTag([](const char* name) { return std::getenv(name); });
}

// The size test keeps the root: "/cfg//" becomes "/cfg", but "/" stays "/".
std::wstring WithoutTrailingSlashes(std::wstring path) {
  while (path.size() > 1 && path.back() == L'/') path.pop_back();
  return path;
}

// Bytes outside A to Z pass unchanged, whatever the C locale is, so the bytes of a multi-byte
// UTF-8 character are never altered.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool EqualIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

// $XDG_CONFIG_HOME when it is absolute (the XDG rules ignore a relative one), else
// $HOME/.config, else the account's home folder + "/.config".
std::string ConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') {
    // The entry lies in storage that a later getpwuid call may overwrite, so its folder name is
    // copied into a string before this function returns.
    const passwd* account = getpwuid(getuid());
    home = account == nullptr ? nullptr : account->pw_dir;
  }
  if (home == nullptr || home[0] == '\0') return {};
  std::string folder = home;
  if (folder.back() != '/') folder += '/';
  return folder + ".config";
}

}  // namespace

PosixSettingsServices::PosixSettingsServices(std::wstring module_folder,
                                             std::wstring app_data_override,
                                             AudioOutputQueries audio)
    : module_folder_(std::move(module_folder)),
      app_data_override_(std::move(app_data_override)),
      audio_(std::move(audio)) {}

bool PosixSettingsServices::read_file_bytes(const std::wstring& path,
                                            std::vector<uint8_t>* out) const {
  if (out == nullptr) return false;
  // Opened without blocking and refused unless regular: a FIFO named like a settings
  // file must not stall the start-up.
  const std::unique_ptr<ReadFile> file = OpenSharedDiskFile(path);
  if (!file) return false;
  FileIdentity identity;
  // The size is tested before the buffer is allocated. A negative size would turn into a huge
  // unsigned number and be refused by the same test.
  if (!file->Identity(identity) || static_cast<uint64_t>(identity.size) > kMaxFileBytes) {
    return false;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(identity.size));
  // The bytes go into a local vector first, so a failed read leaves the caller's vector as it was.
  if (!file->ReadExact(bytes.data(), bytes.size())) return false;
  *out = std::move(bytes);
  return true;
}

bool PosixSettingsServices::write_file_utf8_bom(const std::wstring& path,
                                                std::string_view utf8) const {
  std::string target;
  if (!WidePathToUtf8(path, target)) return false;
  // The three bytes are the UTF-8 byte order mark. It is added on every write, so the text passed
  // in should not start with one of its own.
  std::string bytes = "\xEF\xBB\xBF";
  bytes.append(utf8);
  // The file is 0600 from its creation, not only after the rename: it holds passwords.
  return WriteFileAtomically(target, bytes);
}

bool PosixSettingsServices::move_aside(const std::wstring& path, std::wstring* new_path) const {
  std::string source;
  // A null new_path is refused before anything is renamed; otherwise the file could move without
  // the caller learning its new name.
  if (new_path == nullptr || !WidePathToUtf8(path, source)) return false;
  const std::optional<std::string> moved = MoveAside(source, std::time(nullptr));
  if (!moved) return false;
  *new_path = tl::platform::NameToWide(*moved);
  return true;
}

bool PosixSettingsServices::path_exists(const std::wstring& path) const {
  struct stat st {};
  return Stat(path, st);
}

bool PosixSettingsServices::file_exists(const std::wstring& path) const {
  struct stat st {};
  return Stat(path, st) && S_ISREG(st.st_mode);
}

bool PosixSettingsServices::directory_exists(const std::wstring& path) const {
  struct stat st {};
  return Stat(path, st) && S_ISDIR(st.st_mode);
}

bool PosixSettingsServices::ensure_directory(const std::wstring& path) const {
  std::string utf8;
  if (!WidePathToUtf8(path, utf8)) return false;
  // Each missing folder on the way is made 0700; one we may not make (an existing parent
  // of someone else's) is left to the final test.
  size_t end = 0;
  // The search starts at index 1, which skips the root slash. For "/a/b" the first round makes
  // "/a", and the second finds no more slashes and makes "/a/b". The result of mkdir is ignored
  // because a folder that already exists is also reported as an error.
  do {
    end = utf8.find('/', end + 1);
    const std::string prefix = utf8.substr(0, end);
    if (!prefix.empty()) (void)mkdir(prefix.c_str(), S_IRWXU);
  } while (end != std::string::npos);
  return directory_exists(path);
}

bool PosixSettingsServices::common_app_data_directory(std::wstring* out) const {
  if (out == nullptr) return false;
  // The override is handed out as it was given: trailing slashes are not removed and the folder
  // need not exist yet.
  if (!app_data_override_.empty()) {
    *out = app_data_override_;
    return true;
  }
  // A home folder's name need not be UTF-8: its bytes are kept (platform/utf8_codec.h).
  const std::wstring folder = WithoutTrailingSlashes(tl::platform::NameToWide(ConfigHome()));
  *out = folder;
  return !folder.empty();
}

bool PosixSettingsServices::module_directory(std::wstring* out) const {
  if (out == nullptr) return false;
  *out = module_folder_;
  // The folder is already in *out at this point, so a false result tells the caller that it is
  // empty or not an existing directory, not that *out is untouched.
  return !module_folder_.empty() && directory_exists(module_folder_);
}

std::wstring PosixSettingsServices::child_directory(const std::wstring& folder,
                                                    const std::wstring& name) const {
  // Without a parent the result is a relative path such as "Lang/", not one below the root.
  if (folder.empty()) return name + L"/";
  std::wstring path = WithoutTrailingSlashes(folder);
  // The root already ends in a slash, so "/" and "Lang" give "/Lang/" and not "//Lang/".
  if (path != L"/") path += L'/';
  return path + name + L"/";
}

std::wstring PosixSettingsServices::default_language_name() const {
  return system_language_code() == L"pl" ? L"Polski" : L"English";
}

std::wstring PosixSettingsServices::system_language_code() const {
  return Utf8ToWide(LanguageOfLocaleTag(PreferredTag()).c_str());
}

std::wstring PosixSettingsServices::system_locale_code() const {
  return Utf8ToWide(PreferredTag().c_str());
}

std::wstring PosixSettingsServices::locale_display_name_from_code(const std::wstring& code) const {
  const std::string utf8 = vlc_lib::platform::WideToUtf8(code);
  if (utf8.empty()) return {};
  return LanguageDisplayName(utf8, PreferredTag());
}

std::vector<std::wstring> PosixSettingsServices::enumerate_font_families() const {
  return ListFontFamilies();
}

bool PosixSettingsServices::decode_ini_value(std::string_view bytes, std::wstring* out) const {
  return DecodeIniValueBytes(bytes, out);
}

bool PosixSettingsServices::has_system_audio_output_id(const std::string& id) const {
  // The empty id is answered here because the callback expects a non-empty one.
  if (id.empty()) return true;
  // Calling an empty std::function throws, so its presence is tested first.
  return audio_.has_output_id && audio_.has_output_id(id);
}

bool PosixSettingsServices::get_system_default_audio_output_name(std::wstring* out) const {
  if (out == nullptr) return false;
  out->clear();
  if (audio_.default_output_name) *out = audio_.default_output_name();
  return !out->empty();
}

std::wstring PosixSettingsServices::find_file_ignoring_case(const std::wstring& folder,
                                                            const std::wstring& name) const {
  // A name with a slash would lead into another folder, while the search below compares the
  // entries of just this one.
  if (folder.empty() || name.empty() || name.find(L'/') != std::wstring::npos) return {};
  std::wstring base = folder;
  if (base.back() != L'/') base += L'/';
  // The exact spelling wins over any other and saves listing the folder.
  if (file_exists(base + name)) return base + name;

  std::string folder_utf8;
  const std::string wanted = vlc_lib::platform::WideToUtf8(name);
  if (wanted.empty() || !WidePathToUtf8(base, folder_utf8)) return {};
  const auto close_dir = [](DIR* d) { closedir(d); };
  std::unique_ptr<DIR, decltype(close_dir)> dir(opendir(folder_utf8.c_str()), close_dir);
  if (!dir) return {};
  // Of several spellings, the first in byte order wins, so the choice never depends on
  // the order the folder happens to list its entries in.
  std::wstring best;
  std::string best_name;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string entry_name = entry->d_name;
    // Only ASCII letters are folded, so names that differ in the case of an accented letter do not
    // match.
    if (!EqualIgnoringAsciiCase(entry_name, wanted)) continue;
    // For "polski.lng" in a folder with "Polski.lng" and "POLSKI.lng", the second is chosen,
    // because 'O' (0x4F) sorts before 'o' (0x6F).
    if (!best_name.empty() && entry_name >= best_name) continue;
    const std::wstring candidate = base + Utf8ToWide(entry_name.c_str());
    // If the entry's name converts to nothing, the candidate would be the folder itself. The best
    // name is updated after this test, so a directory with a matching name cannot hide a regular
    // file that sorts later.
    if (candidate.size() == base.size() || !file_exists(candidate)) continue;
    best = candidate;
    best_name = entry_name;
  }
  return best;
}

}  // namespace player::platform
