#include "app/media_header_look.h"

#include "core/password_controller.h"
#include "platform/posix_password_file_services.h"
#include "platform/utf8_codec.h"

namespace tl::app {

std::optional<vlc_lib::LocalMediaHeader> LookIntoMediaHeader(const std::string& path) {
  player::platform::PosixPasswordFileServices files;
  player_core::ProtectedFileInfo lock;
  if (!player_core::PasswordController::InspectFile(files, tl::platform::NameToWide(path), &lock) || lock.isProtected) {
    return std::nullopt;
  }
  return vlc_lib::ReadLocalMediaHeader(path);
}

}  // namespace tl::app
