#include "app/media_header_look.h"

#include "core/password_controller.h"
#include "platform/posix_password_file_services.h"
#include "platform/utf8_codec.h"
#include "subtitles/subtitle_code_page.h"

namespace tl::app {

ProbedFile LookIntoLocalFile(const std::string& path, const std::string& codePageFallback) {
  const std::wstring widePath = tl::platform::NameToWide(path);
  ProbedFile probed;
  probed.subtitleCodePage =
      player::core::subtitle_services::SubtitleBesideMediaCodePage(widePath, codePageFallback);
  player::platform::PosixPasswordFileServices files;
  player_core::ProtectedFileInfo lock;
  if (player_core::PasswordController::InspectFile(files, widePath, &lock) && !lock.isProtected) {
    probed.header = vlc_lib::ReadLocalMediaHeader(path);
  }
  return probed;
}

}  // namespace tl::app
