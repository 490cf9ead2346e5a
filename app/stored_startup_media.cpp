/*
 * Accepts a network address first, since stat knows only files, and judges any other name by stat
 * without opening it.
 */
#include "app/stored_startup_media.h"

#include <sys/stat.h>

#include "core/network_address.h"
#include "platform/utf8_codec.h"

namespace tl::app {

bool IsStoredMediaOpenable(const std::string& path) {
  if (path.empty()) return false;
  if (player_core::IsNetworkMediaAddress(tl::platform::NameToWide(path))) return true;
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

}  // namespace tl::app
