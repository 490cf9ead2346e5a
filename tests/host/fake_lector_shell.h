// A LectorShell for the voice-over host's tests: each request goes to a function object the
// test may replace; by default messages are kept, texts are the fallbacks, and the rest does
// nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/lector_shell.h"

namespace test {

class FakeLectorShell final : public tl::LectorShell {
 public:
  void ShowMessage(const std::wstring& text) override {
    if (onMessage) {
      onMessage(text);
    } else {
      messages.push_back(text);
    }
  }
  std::wstring Text(const player::platform::KeyedText& entry) const override {
    return onText ? onText(entry.key, entry.polish) : std::wstring(entry.polish);
  }
  void RequestVoiceSample(std::function<void(const std::wstring&)> done) override {
    if (onVoiceSample) onVoiceSample(std::move(done));
  }
  bool OpenVoiceOverMedia(const std::wstring& path, int64_t timeMs) override {
    return onOpenMedia ? onOpenMedia(path, timeMs) : false;
  }

  std::function<void(const std::wstring&)> onMessage;  // empty: kept in `messages`
  std::function<std::wstring(const char* key, const wchar_t* fallback)> onText;
  std::function<void(std::function<void(const std::wstring&)>)> onVoiceSample;
  std::function<bool(const std::wstring& path, int64_t timeMs)> onOpenMedia;
  std::vector<std::wstring> messages;
};

}  // namespace test
