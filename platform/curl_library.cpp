#include "platform/curl_library.h"

#include <dlfcn.h>

namespace player::platform {
namespace {

template <typename Function>
bool Resolve(void* library, const char* name, Function& out) {
  out = reinterpret_cast<Function>(dlsym(library, name));
  return out != nullptr;
}

bool Load(CurlLibrary& curl) {
  // Never let go: its global state lives as long as the process.
  void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  return Resolve(library, "curl_global_init", curl.global_init) &&
         Resolve(library, "curl_version_info", curl.version_info) && Resolve(library, "curl_free", curl.free) &&
         Resolve(library, "curl_easy_init", curl.easy_init) && Resolve(library, "curl_easy_reset", curl.easy_reset) &&
         Resolve(library, "curl_easy_cleanup", curl.easy_cleanup) &&
         Resolve(library, "curl_easy_setopt", curl.easy_setopt) &&
         Resolve(library, "curl_easy_getinfo", curl.easy_getinfo) &&
         Resolve(library, "curl_multi_init", curl.multi_init) &&
         Resolve(library, "curl_multi_cleanup", curl.multi_cleanup) &&
         Resolve(library, "curl_multi_add_handle", curl.multi_add_handle) &&
         Resolve(library, "curl_multi_remove_handle", curl.multi_remove_handle) &&
         Resolve(library, "curl_multi_perform", curl.multi_perform) &&
         Resolve(library, "curl_multi_poll", curl.multi_poll) &&
         Resolve(library, "curl_multi_info_read", curl.multi_info_read) &&
         Resolve(library, "curl_slist_append", curl.slist_append) &&
         Resolve(library, "curl_slist_free_all", curl.slist_free_all) && Resolve(library, "curl_url", curl.url) &&
         Resolve(library, "curl_url_cleanup", curl.url_cleanup) && Resolve(library, "curl_url_get", curl.url_get) &&
         Resolve(library, "curl_url_set", curl.url_set);
}

}  // namespace

const CurlLibrary* LoadCurlLibrary() {
  static CurlLibrary curl{};
  static const bool loaded = Load(curl);
  return loaded ? &curl : nullptr;
}

}  // namespace player::platform
