/*
 * Looks at a file's password lock first and reads its media header only when the file proved
 * readable and unprotected, leaving the header empty otherwise.
 */
#include "app/media_header_look.h"

#include "platform/utf8_codec.h"

namespace tl::app {

ProbedFile LookIntoLocalFile(const std::string& path, player::platform::PosixPasswordFileServices files) {
  const std::wstring widePath = tl::platform::NameToWide(path);
  ProbedFile probed;
  probed.lock = player_core::PasswordController::LookBeforeOpen(files, widePath);
  if (probed.lock.readable && !probed.lock.info.isProtected) {
    probed.header = vlc_lib::ReadLocalMediaHeader(path);
  }
  return probed;
}

}  // namespace tl::app
