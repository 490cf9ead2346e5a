#include <stdexcept>
#include <string_view>

#include "host/shared_fmx_ui.h"

namespace tl {

SdlInputPolicy SdlInputPolicy::ForDriver(const char* driverName) {
  const std::string_view name = driverName == nullptr ? std::string_view() : std::string_view(driverName);
  if (name == "cocoa") return {false, true};
  // X11 delivers no motion outside the window during a drag unless the pointer is grabbed.
  if (name == "x11") return {true, false};
  if (name == "wayland") return {false, false};
  throw std::runtime_error("FMX: brak adaptera wejścia dla sterownika SDL");
}

}  // namespace tl
