#include "playback/video/swscale_library.h"

#include <dlfcn.h>

namespace tl::skia {
namespace {

template <typename Function>
bool Resolve(void* library, const char* name, Function& out) {
  out = reinterpret_cast<Function>(dlsym(library, name));
  return out != nullptr;
}

bool Load(SwscaleLibrary& swscale) {
  // Never let go: its scalers may outlive any one converter.
  void* library = dlopen("libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  return Resolve(library, "sws_getContext", swscale.get_context) && Resolve(library, "sws_scale", swscale.scale) &&
         Resolve(library, "sws_freeContext", swscale.free_context);
}

}  // namespace

const SwscaleLibrary* LoadSwscaleLibrary() {
  static SwscaleLibrary swscale{};
  static const bool loaded = Load(swscale);
  return loaded ? &swscale : nullptr;
}

}  // namespace tl::skia
