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

uint32_t UndecodableCodec(const char* format, va_list args) {
  if (format == nullptr || format != kUnsupportedCodec) return 0;
  va_list copy;
  va_copy(copy, args);
  const char* code = va_arg(copy, const char*);
  va_end(copy);
  uint32_t codec = 0;
  if (code != nullptr) std::memcpy(&codec, code, sizeof codec);
  return codec;
}

void Forward(void* data, int, const libvlc_log_t* context, const char* format, va_list args) {
  const char* module = nullptr;
  if (context != nullptr) libvlc_log_get_context(context, &module, nullptr, nullptr);
  const auto* target = static_cast<const LogTarget*>(data);
  target->callback(target->user, module, format, UndecodableCodec(format, args));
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
