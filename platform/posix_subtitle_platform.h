// The subtitle platform services on Linux: the one HTTP client, strict UTF-8, ICU language
// names, the locale's code set through iconv, bounded file reads and exclusive storing.
#pragma once

#include <functional>
#include <memory>

#include "platform/http_client.h"
#include "platform/subtitle_platform_services.h"

namespace player::platform {

class SettingsServices;

class PosixSubtitlePlatform : public core::subtitle_services::SubtitlePlatformServices {
 public:
  // `settings` (the language code and names) must outlive this object. An empty `http`
  // sends through the program's HTTP client.
  PosixSubtitlePlatform(const SettingsServices& settings, HttpFunction http);

  HttpResponse SendHttpRequest(const HttpRequest& request) const override;
  std::string WideToUtf8(const std::wstring& text) const override;
  std::wstring Utf8ToWide(const std::string& text) const override;
  // "pb" (exactly) is looked up as "pt"; the code is lower-cased before the look-up.
  std::wstring LocalizedLanguageName(const std::string& code,
                                     const std::string& fallback_name) const override;
  std::string SystemIso639Language() const override;
  bool IsSystemLanguagePolish() const override;
  std::wstring AnsiBytesToWide(const uint8_t* data, size_t size) const override;
  std::vector<uint8_t> WideToAnsiBytes(const std::wstring& text) const override;
  // Never blocks on a FIFO or device: only a regular file is read, exactly its size.
  bool ReadWholeFile(const std::wstring& path, uint64_t max_bytes,
                     std::vector<uint8_t>* out) const override;
  // False here; the instance the program uses answers true (nothing runs in a sandbox).
  bool CanWriteSubtitleInBackground() const override;
  bool StoreSubtitleFile(const std::wstring& media_path, std::wstring* target_path,
                         const std::vector<uint8_t>& bytes) const override;
  bool WriteSubtitleFile(const std::wstring& media_path, const std::wstring& file_path,
                         const std::vector<uint8_t>& bytes) const override;
  bool DecodeBase64(const std::string& text, std::vector<uint8_t>* out) const override;

 private:
  const SettingsServices& settings_;
  HttpFunction http_;
};

// The program's instance over settings services of its own (the environment's language):
// service jobs may store subtitles themselves. Any thread.
std::shared_ptr<const core::subtitle_services::SubtitlePlatformServices>
CreatePosixSubtitlePlatform(HttpFunction http);

// The process-wide instance, made on the first call with the real HTTP client; every call
// gives the same object. Any thread.
std::shared_ptr<const core::subtitle_services::SubtitlePlatformServices> GetPosixSubtitlePlatform();

}  // namespace player::platform
