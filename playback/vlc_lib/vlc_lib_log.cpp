// An instance's log lines, handed on as module and format text. libvlc 3 takes one
// callback with a single data pointer per instance, so the layer keeps the caller's
// callback and pointer in a small record of its own for as long as they are set.
#include <vlc/vlc.h>

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <utility>

#include "playback/vlc_lib/vlc_lib.h"

namespace vlc_lib {
namespace {

struct LogTarget {
  LogCallback callback = nullptr;
  void* user = nullptr;
};

std::mutex g_log_mutex;  // guards g_log_targets: set and cleared on any thread
// The record each instance's log points at. An address reused by a later instance is
// replaced when that instance's log is set.
std::map<libvlc_instance_t*, std::unique_ptr<LogTarget>> g_log_targets;

// The core's words when no decoder module takes a stream; the first argument points at the
// stream's four-character code.
constexpr std::string_view kUnsupportedCodec = "Codec `%4.4s' (%s) is not supported.";
// The module loader's words when no module of a kind loads; the argument names the kind.
constexpr std::string_view kNoModuleMatched = "no %s modules matched";
constexpr std::string_view kAudioDecoder = "audio decoder";

// The first argument of the line, a text.
const char* FirstText(va_list args) {
  va_list copy;
  va_copy(copy, args);
  const char* text = va_arg(copy, const char*);
  va_end(copy);
  return text;
}

LogFinding Find(const char* format, va_list args) {
  LogFinding finding;
  if (format == nullptr) return finding;
  if (format == kUnsupportedCodec) {
    const char* code = FirstText(args);
    if (code != nullptr) std::memcpy(&finding.undecodable_codec, code, sizeof finding.undecodable_codec);
  } else if (format == kNoModuleMatched) {
    const char* kind = FirstText(args);
    finding.no_audio_decoder = kind != nullptr && kind == kAudioDecoder;
  }
  return finding;
}

void Forward(void* data, int, const libvlc_log_t* context, const char* format, va_list args) {
  const char* module = nullptr;
  if (context != nullptr) libvlc_log_get_context(context, &module, nullptr, nullptr);
  const auto* target = static_cast<const LogTarget*>(data);
  target->callback(target->user, module, format, Find(format, args));
}

// Takes the record the instance's log pointed at; the caller lets it go once the library
// can no longer call with it.
std::unique_ptr<LogTarget> Replace(libvlc_instance_t* instance, std::unique_ptr<LogTarget> next) {
  std::lock_guard lock(g_log_mutex);
  if (next) return std::exchange(g_log_targets[instance], std::move(next));
  const auto it = g_log_targets.find(instance);
  if (it == g_log_targets.end()) return nullptr;
  std::unique_ptr<LogTarget> previous = std::move(it->second);
  g_log_targets.erase(it);
  return previous;
}

}  // namespace

void SetLogCallback(libvlc_instance_t* instance, LogCallback callback, void* user) {
  if (instance == nullptr) return;
  if (callback == nullptr) {
    ClearLogCallback(instance);
    return;
  }
  auto target = std::make_unique<LogTarget>(LogTarget{callback, user});
  // Setting first waits for a running call of the previous callback, so its record may go.
  libvlc_log_set(instance, &Forward, target.get());
  Replace(instance, std::move(target));
}

void ClearLogCallback(libvlc_instance_t* instance) {
  if (instance == nullptr) return;
  libvlc_log_unset(instance);  // waits for a running call
  Replace(instance, nullptr);
}

}  // namespace vlc_lib
