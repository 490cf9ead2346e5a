// tl::LectorShell: what the voice-over host asks of the application above the hosts: the
// message box, the UI texts, the voice-sample dialog and the open road. Implemented by the
// application root; main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/keyed_text.h"

namespace tl {

class LectorShell {
 public:
  virtual void ShowMessage(const std::wstring& text) = 0;
  // The entry's text in the UI language, else its Polish text.
  virtual std::wstring Text(const player::platform::KeyedText& entry) const = 0;
  // Asks the user for a voice sample; `done` gets the chosen path (empty for none).
  virtual void RequestVoiceSample(std::function<void(const std::wstring& path)> done) = 0;
  // Opens a movie the voice-over made at `timeMs`; true when the open was started.
  virtual bool OpenVoiceOverMedia(const std::wstring& path, int64_t timeMs) = 0;

 protected:
  ~LectorShell() = default;
};

}  // namespace tl
