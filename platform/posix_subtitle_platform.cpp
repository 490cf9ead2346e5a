/*
 * Gives the subtitle services their HTTP, text conversion, language and file access. Most methods
 * convert their arguments and pass them to a helper, the settings services or the HTTP function
 * given at construction. Storing is the involved part: StoreSubtitleFile tries numbered names,
 * creates each exclusively, and reads back a file already in the way to see whether it holds the
 * same bytes. The object keeps a reference to its settings, which the factory at the end satisfies
 * with a static object.
 */
#include "platform/posix_subtitle_platform.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/locale_transcoding.h"
#include "platform/posix_settings_services.h"
#include "platform/read_file.h"
#include "platform/strict_base64.h"
#include "platform/strict_path.h"
#include "platform/strict_utf8.h"

namespace player::platform {
namespace {

std::string AsciiLower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped. A result of 0
// counts as a failure; retrying it could loop forever.
bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Exists is kept apart from Failed because it alone makes StoreSubtitleFile go on to the next
// number.
enum class Created { Written, Exists, Failed };

// Creates the file only when no entry of that name exists (a link there is not followed).
Created CreateExclusively(const std::string& path, const std::vector<uint8_t>& bytes) {
  int fd;
  do {
    // O_EXCL makes the test for the name and the creation one step, so two programs storing at
    // once cannot both get the same name. The umask narrows the 0666 mode.
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno == EEXIST ? Created::Exists : Created::Failed;
  const bool written = WriteAll(fd, bytes);
  // close comes first in the condition so that the descriptor is released even after a failed
  // write. It can also report a write error that came late. The unlink then removes the partial
  // file, which would otherwise occupy the name.
  if (close(fd) != 0 || !written) {
    unlink(path.c_str());
    return Created::Failed;
  }
  return Created::Written;
}

// film.srt for 0, then film.1.srt, film.2.srt, ...
std::wstring NumberedCandidate(const std::wstring& target, uint64_t n) {
  if (n == 0) return target;
  const size_t dot = target.rfind(L'.');
  const size_t slash = target.rfind(L'/');
  // A dot before the last slash belongs to a folder, so "/subs.d/film" becomes "/subs.d/film.1"
  // and not "/subs.1.d/film".
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) {
    return target + L"." + std::to_wstring(n);
  }
  return target.substr(0, dot) + L"." + std::to_wstring(n) + target.substr(dot);
}

// Linux has no app sandbox, so a service job may always store what it downloaded.
class UnsandboxedSubtitlePlatform final : public PosixSubtitlePlatform {
 public:
  using PosixSubtitlePlatform::PosixSubtitlePlatform;
  bool CanWriteSubtitleInBackground() const override { return true; }
};

}  // namespace

PosixSubtitlePlatform::PosixSubtitlePlatform(const SettingsServices& settings, HttpFunction http)
    : settings_(settings), http_(std::move(http)) {}

HttpResponse PosixSubtitlePlatform::SendHttpRequest(const HttpRequest& request) const {
  return http_ ? http_(request) : player::platform::SendHttpRequest(request);
}

std::string PosixSubtitlePlatform::WideToUtf8(const std::wstring& text) const {
  return vlc_lib::platform::WideToUtf8(text);
}

std::wstring PosixSubtitlePlatform::Utf8ToWide(const std::string& text) const {
  return vlc_lib::platform::Utf8ToWide(text.c_str());
}

std::wstring PosixSubtitlePlatform::LocalizedLanguageName(const std::string& code,
                                                          const std::string& fallback_name) const {
  // The comparison comes before the lower-casing, so "PB" is looked up as "pb" and not as "pt".
  const std::string lower = AsciiLower(code == "pb" ? std::string("pt") : code);
  // The name is taken from the settings services first, then from the caller's fallback, and last
  // the code itself is shown.
  std::wstring name = settings_.locale_display_name_from_code(Utf8ToWide(lower));
  if (!name.empty()) return name;
  name = Utf8ToWide(fallback_name);
  if (!name.empty()) return name;
  return Utf8ToWide(lower);
}

std::string PosixSubtitlePlatform::SystemIso639Language() const {
  return WideToUtf8(settings_.system_language_code());
}

bool PosixSubtitlePlatform::IsSystemLanguagePolish() const {
  return AsciiLower(SystemIso639Language()) == "pl";
}

std::wstring PosixSubtitlePlatform::AnsiBytesToWide(const uint8_t* data, size_t size) const {
  if (data == nullptr || size == 0) return {};
  std::vector<uint8_t> utf8;
  if (!TranscodeBytes(UserLocaleCodeSet(), "UTF-8", data, size, &utf8)) return {};
  return Utf8ToWide(std::string(utf8.begin(), utf8.end()));
}

std::vector<uint8_t> PosixSubtitlePlatform::WideToAnsiBytes(const std::wstring& text) const {
  if (text.empty()) return {};
  const std::string utf8 = WideToUtf8(text);
  if (utf8.empty()) return {};
  std::vector<uint8_t> bytes;
  TranscodeBytes("UTF-8", UserLocaleCodeSet(), reinterpret_cast<const uint8_t*>(utf8.data()),
                 utf8.size(), &bytes);
  return bytes;
}

bool PosixSubtitlePlatform::ReadWholeFile(const std::wstring& path, uint64_t max_bytes,
                                          std::vector<uint8_t>* out) const {
  if (out == nullptr) return false;
  out->clear();
  const std::unique_ptr<ReadFile> file = OpenSharedDiskFile(path);
  FileIdentity identity;
  if (!file || !file->Identity(identity)) return false;
  // An empty file is refused like one above the limit, while a file of exactly max_bytes is
  // accepted. The test comes before the resize, so the limit also bounds the memory used.
  if (identity.size < 1 || static_cast<uint64_t>(identity.size) > max_bytes) return false;
  out->resize(static_cast<size_t>(identity.size));
  if (!file->ReadExact(out->data(), out->size())) {
    out->clear();
    return false;
  }
  return true;
}

bool PosixSubtitlePlatform::CanWriteSubtitleInBackground() const { return false; }

bool PosixSubtitlePlatform::StoreSubtitleFile(const std::wstring& /*media_path*/,
                                              std::wstring* target_path,
                                              const std::vector<uint8_t>& bytes) const {
  if (target_path == nullptr) return false;
  // No upper bound: the loop ends at the first free name, the first equal file or an error.
  for (uint64_t n = 0;; ++n) {
    const std::wstring candidate = NumberedCandidate(*target_path, n);
    // The number is added before the conversion, so the string given to the system is the same
    // name that is reported back. *target_path changes on success and keeps its old value on
    // failure.
    const std::optional<std::string> utf8 = StrictPathToUtf8(candidate);
    if (!utf8) return false;
    switch (CreateExclusively(*utf8, bytes)) {
      case Created::Written:
        *target_path = candidate;
        return true;
      case Created::Failed:
        return false;
      case Created::Exists:
        break;
    }
    std::vector<uint8_t> existing;
    // The limit is the new subtitle's own size, so a larger file is refused without being read.
    // Storing the same non-empty subtitle twice therefore gives "film.srt" both times, while
    // different content moves on to "film.1.srt".
    if (ReadWholeFile(candidate, bytes.size(), &existing) && existing == bytes) {
      *target_path = candidate;
      return true;
    }
  }
}

bool PosixSubtitlePlatform::WriteSubtitleFile(const std::wstring& /*media_path*/,
                                              const std::wstring& file_path,
                                              const std::vector<uint8_t>& bytes) const {
  const std::optional<std::string> utf8 = StrictPathToUtf8(file_path);
  if (!utf8) return false;
  int fd;
  do {
    // Unlike the exclusive creation above, this overwrites an existing file and follows a symbolic
    // link. The file is emptied on opening, so after a later failure its old content is gone.
    fd = open(utf8->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, bytes);
  return close(fd) == 0 && written;
}

bool PosixSubtitlePlatform::DecodeBase64(const std::string& text, std::vector<uint8_t>* out) const {
  return DecodeBase64Strict(text, out);
}

std::shared_ptr<const core::subtitle_services::SubtitlePlatformServices>
CreatePosixSubtitlePlatform(HttpFunction http) {
  // The platform stores a reference, so the settings must be static to outlive it. Both folders
  // can be empty because the platform asks these services just for the language code and language
  // names.
  static const PosixSettingsServices settings(L"", L"");
  return std::make_shared<const UnsandboxedSubtitlePlatform>(settings, std::move(http));
}

std::shared_ptr<const core::subtitle_services::SubtitlePlatformServices> GetPosixSubtitlePlatform() {
  // Initialisation of a local static runs once even with several threads calling. The settings
  // object is completed during it, so it is destroyed after this pointer at exit.
  static const std::shared_ptr<const core::subtitle_services::SubtitlePlatformServices> instance =
      CreatePosixSubtitlePlatform({});
  return instance;
}

}  // namespace player::platform
