/*
 * Answers the voice-over presenter's requests on SDL by passing them on to the file system, two
 * plain function pointers and the application's shell. Paths arrive as wide strings and go through
 * UTF-8 before they reach std::filesystem. The base class can do everything except build a job's
 * platform, which a derived host has to override. A job's thread enters through the wake-up, while
 * messages and media go to the shell.
 */
#include "host/sdl_lector_host.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "core/text_keys.h"
#include "core/utf8_path.h"
#include "platform/sdl_compat_locale.h"
#include "platform/strict_utf8.h"

namespace tl {

SdlLectorHost::SdlLectorHost(LectorShell& shell, UrlOpener urlOpener, LanguageSource languageSource,
                             Wakeup wakeup)
    : shell_(shell), urlOpener_(urlOpener), languageSource_(languageSource), wakeup_(std::move(wakeup)) {
  // Checked once here, so SystemLanguage2 and OpenUrl can call the pointers without a test.
  if (urlOpener_ == nullptr || languageSource_ == nullptr) throw std::invalid_argument("SdlLectorHost: nullptr");
}

bool SdlLectorHost::FileExists(const std::wstring& path) const {
  std::error_code error;
  // With the error_code overload a failed lookup gives false instead of an exception; a folder
  // gives false too.
  return std::filesystem::is_regular_file(player_core::PathFromUtf8(WideToUtf8(path)), error);
}

uint64_t SdlLectorHost::FileSize(const std::wstring& path) const {
  // Throws std::filesystem::filesystem_error when the size cannot be read, for instance when the
  // file is missing. TryGetFileSize reports the same case by returning false.
  return std::filesystem::file_size(player_core::PathFromUtf8(WideToUtf8(path)));
}

bool SdlLectorHost::TryGetFileSize(const std::wstring& path, uint64_t* size) const {
  if (size == nullptr) return false;
  std::error_code error;
  const uintmax_t value = std::filesystem::file_size(player_core::PathFromUtf8(WideToUtf8(path)), error);
  // On failure the caller's value stays as it was.
  if (error) return false;
  *size = value;
  return true;
}

bool SdlLectorHost::RemoveFile(const std::wstring& path) const {
  const std::string utf8 = WideToUtf8(path);
  if (utf8.empty()) return false;
  std::error_code error;
  // True only when something was deleted: a file that was already gone gives false, as an error
  // does.
  return std::filesystem::remove(player_core::PathFromUtf8(utf8), error);
}

std::string SdlLectorHost::WideToUtf8(const std::wstring& text) const { return vlc_lib::platform::WideToUtf8(text); }

std::wstring SdlLectorHost::Utf8ToWide(const std::string& text) const {
  return vlc_lib::platform::Utf8ToWide(text.c_str());
}

std::string SdlLectorHost::SystemLanguage2() const { return languageSource_(); }

void SdlLectorHost::ShowMessage(const std::wstring& message, player_core::RozoziZIMessageKind) {
  shell_.ShowMessage(message);
}

void SdlLectorHost::OpenUrl(const std::string& url) {
  std::string error;
  if (urlOpener_(url, &error)) return;
  std::wstring message = shell_.Text(player_core::text_keys::kUrlOpenError);
  message += L" ";
  message += Utf8ToWide(error);
  shell_.ShowMessage(message);
}

void SdlLectorHost::RequestVoiceSample(const std::wstring&, const std::wstring&, const std::wstring&,
                                       std::function<void(const std::wstring&)> done) {
  // The title and the filters are dropped; the shell receives just the callback for the chosen
  // path.
  shell_.RequestVoiceSample(std::move(done));
}

std::unique_ptr<player_core::RozoziZIWorkerPlatform> SdlLectorHost::CreateWorkerPlatform(
    player_core::RozoziZIController&) {
  throw std::logic_error("SdlLectorHost: CreateWorkerPlatform");
}

void SdlLectorHost::NotifyWorkerUpdate() {
  // Calling an empty std::function would throw std::bad_function_call, and a host without a
  // wake-up is allowed.
  if (wakeup_) wakeup_();
}

bool SdlLectorHost::OpenMediaAtTime(player_core::PlayerState&, const std::wstring& path, int64_t time_ms) {
  return shell_.OpenVoiceOverMedia(path, time_ms);
}

}  // namespace tl
