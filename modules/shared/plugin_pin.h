// Keeps a plug-in's code loaded for the life of the process once it has been used.
//
// Pixel buffers a plug-in hands out release themselves through the plug-in's own pool code,
// and the application may hold one after VLC unloads the plug-in with its last instance
// (a replaced player's last frame, a preview thumbnail). Pinning makes that release safe.
#pragma once

#include <dlfcn.h>
#include <mutex>

namespace tl::modules {
namespace {

// Internal linkage: its address lies in the plug-in that includes this header.
void PluginAnchor() {}

inline void PinThisPlugin() {
  static std::once_flag pinned;
  std::call_once(pinned, [] {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&PluginAnchor), &info) != 0 && info.dli_fname != nullptr) {
      // The handle is deliberately never closed: RTLD_NODELETE keeps the code mapped.
      (void)dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
  });
}

}  // namespace
}  // namespace tl::modules
