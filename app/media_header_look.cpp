#include "app/media_header_look.h"

#include "platform/utf8_codec.h"
#include "subtitles/subtitle_code_page.h"

namespace tl::app {

ProbedFile LookIntoLocalFile(const std::string& path, const std::string& codePageFallback,
                             player::platform::PosixPasswordFileServices files) {
  const std::wstring widePath = tl::platform::NameToWide(path);
  ProbedFile probed;
  probed.subtitleCodePage =
      player::core::subtitle_services::SubtitleBesideMediaCodePage(widePath, codePageFallback);
  probed.lock = player_core::PasswordController::LookBeforeOpen(files, widePath);
  if (probed.lock.readable && !probed.lock.info.isProtected) {
    probed.header = vlc_lib::ReadLocalMediaHeader(path);
  }
  return probed;
}

}  // namespace tl::app
