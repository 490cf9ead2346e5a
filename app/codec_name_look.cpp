/*
 * Fetches codec names on a detached thread and words them for failure texts. The answer is moved
 * into a member on the first read after it is ready.
 */
#include "app/codec_name_look.h"

#include <cstring>
#include <utility>

#include "core/playback_info_text.h"
#include "platform/detached_work.h"
#include "platform/utf8_codec.h"

namespace tl::app {

void CodecNameLook::Start(const std::string& path) {
  if (started_) return;
  // Set before the thread is tried, so a failed attempt is not repeated.
  started_ = true;
  startedAt_ = std::chrono::steady_clock::now();
  // No thread to spare: the texts go without the names.
  look_ = tl::platform::TryRunDetached([path] { return vlc_lib::FindStreamCodecNames(path); });
}

const vlc_lib::StreamCodecNames& CodecNameLook::Names() {
  // Taking the answer leaves the future invalid, so later calls skip this and return the stored
  // names.
  if (look_.valid() && look_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) names_ = look_.get();
  return names_;
}

std::wstring CodecSuffix(bool read, const std::string& utf8Name, uint32_t libraryCode) {
  if (!utf8Name.empty()) return L": " + tl::platform::Utf8ToWide(utf8Name, tl::platform::Utf8Policy::Replace());
  uint32_t unknown = 0;
  std::memcpy(&unknown, "undf", sizeof unknown);
  if (read || libraryCode == unknown) return L".";
  const std::wstring code = player_core::FormatPlaybackInfoFourcc(libraryCode, std::wstring());
  return code.empty() ? L"." : L": " + code;
}

}  // namespace tl::app
