/*
 * Resolves what a voice-over request needs before it is used: the service address, its display
 * texts with a Polish fallback, and whether the account fields are filled in.
 */
#include "lector/rozozi_zi_records.h"

#include <cstdlib>

#include "lector/text_keys.h"
#include "subtitles/service_addresses.h"

namespace player_core {
namespace {

namespace addresses = player::core::subtitle_services;

// The voice service lives on the maker's web host; whole-program tests may put a loopback
// fake in its place.
constexpr char kVoiceServiceBaseVariable[] = "TOLVANE_VOICE_SERVICE_BASE";

bool HasVisibleCharacter(const std::wstring& text) {
  return text.find_first_not_of(L" \t\r\n") != std::wstring::npos;
}

}  // namespace

const std::string& lectorServiceBase() {
  // A function-local static is initialised once, even with several threads calling, so changing
  // the environment variable later has no effect.
  static const std::string base =
      addresses::LoopbackBaseOr(std::getenv(kVoiceServiceBaseVariable), addresses::kLinksDefaultBase) + "/ZIDOR/";
  return base;
}

const wchar_t* Text(const RozoziZIRequest& request, const player::platform::KeyedText& text) {
  if (text.key != nullptr) {
    const auto it = request.texts.find(text.key);
    if (it != request.texts.end()) return it->second.c_str();
  }
  // A text with neither a translation nor a Polish form yields an empty string, so callers never
  // receive null.
  return text.polish == nullptr ? L"" : text.polish;
}

bool RozoziZIRequest::HasEmailAndCode() const { return HasVisibleCharacter(email) && HasVisibleCharacter(code); }

const wchar_t* RozoziZIRequest::AccountSetupHint() const { return Text(*this, lector_text_keys::kAiAccountHint); }

}  // namespace player_core
