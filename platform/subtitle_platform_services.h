// What the subtitle service clients ask of the platform: HTTP, text conversions, the
// system's language, bounded file reading and storing subtitles beside a movie. One
// immutable instance is shared by the subtitle host and every running service job.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/http_client.h"

namespace player::core::subtitle_services {

// Every operation reports failure by its result (false, empty) and never throws. All are
// const and safe on any thread.
class SubtitlePlatformServices {
 public:
  SubtitlePlatformServices() = default;
  SubtitlePlatformServices(const SubtitlePlatformServices&) = delete;
  SubtitlePlatformServices& operator=(const SubtitlePlatformServices&) = delete;
  virtual ~SubtitlePlatformServices() = default;

  // Synchronous on the calling thread; slow.
  virtual player::platform::HttpResponse SendHttpRequest(
      const player::platform::HttpRequest& request) const = 0;
  // Strict: malformed input gives the empty string.
  virtual std::string WideToUtf8(const std::wstring& text) const = 0;
  // Strict, up to the first zero byte.
  virtual std::wstring Utf8ToWide(const std::string& text) const = 0;
  // The language's name in the user's language, else the fallback, else the code.
  virtual std::wstring LocalizedLanguageName(const std::string& code,
                                             const std::string& fallback_name) const = 0;
  // The language of the user's first preferred language ("pl"), as the system spells it.
  virtual std::string SystemIso639Language() const = 0;
  virtual bool IsSystemLanguagePolish() const = 0;
  // Bytes in the user's locale's code set; empty when they do not transcode.
  virtual std::wstring AnsiBytesToWide(const uint8_t* data, size_t size) const = 0;
  virtual std::vector<uint8_t> WideToAnsiBytes(const std::wstring& text) const = 0;
  // The whole file when it holds 1 to `max_bytes` bytes; *out emptied on any failure.
  virtual bool ReadWholeFile(const std::wstring& path, uint64_t max_bytes,
                             std::vector<uint8_t>* out) const = 0;
  // Whether a service job may store a downloaded subtitle itself.
  virtual bool CanWriteSubtitleInBackground() const = 0;
  // Stores the bytes at *target_path, or at its first numbered sibling that is free or
  // already holds exactly these bytes; never replaces a file. On success *target_path
  // names the file holding the bytes.
  virtual bool StoreSubtitleFile(const std::wstring& media_path, std::wstring* target_path,
                                 const std::vector<uint8_t>& bytes) const = 0;
  // Writes the bytes to the path, replacing what is there.
  virtual bool WriteSubtitleFile(const std::wstring& media_path, const std::wstring& file_path,
                                 const std::vector<uint8_t>& bytes) const = 0;
  // Strict RFC 4648 Base64 (blanks skipped); *out emptied on failure, never empty on success.
  virtual bool DecodeBase64(const std::string& text, std::vector<uint8_t>* out) const = 0;
};

}  // namespace player::core::subtitle_services
