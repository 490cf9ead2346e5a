/*
 * Fills a table of libcurl function pointers by symbol name, so callers reach the library through
 * the table and not through linked symbols; LoadOnce runs the filling.
 */
#include "platform/curl_library.h"

#include "platform/loaded_library.h"

namespace player::platform {
namespace {

// All or nothing: one name that does not resolve makes the whole load fail, and the names after it
// are not looked up. A function added to CurlLibrary needs its own Resolve in this chain, or its
// pointer is not set here while the load still reports success.
bool Load(CurlLibrary& curl) {
  const LoadedLibrary library("libcurl.so.4");
  return library.Resolve("curl_global_init", curl.global_init) &&
         library.Resolve("curl_version_info", curl.version_info) && library.Resolve("curl_free", curl.free) &&
         library.Resolve("curl_easy_init", curl.easy_init) && library.Resolve("curl_easy_reset", curl.easy_reset) &&
         library.Resolve("curl_easy_cleanup", curl.easy_cleanup) &&
         library.Resolve("curl_easy_setopt", curl.easy_setopt) &&
         library.Resolve("curl_easy_getinfo", curl.easy_getinfo) &&
         library.Resolve("curl_multi_init", curl.multi_init) &&
         library.Resolve("curl_multi_cleanup", curl.multi_cleanup) &&
         library.Resolve("curl_multi_add_handle", curl.multi_add_handle) &&
         library.Resolve("curl_multi_remove_handle", curl.multi_remove_handle) &&
         library.Resolve("curl_multi_perform", curl.multi_perform) &&
         library.Resolve("curl_multi_poll", curl.multi_poll) &&
         library.Resolve("curl_multi_info_read", curl.multi_info_read) &&
         library.Resolve("curl_slist_append", curl.slist_append) &&
         library.Resolve("curl_slist_free_all", curl.slist_free_all) && library.Resolve("curl_url", curl.url) &&
         library.Resolve("curl_url_cleanup", curl.url_cleanup) && library.Resolve("curl_url_get", curl.url_get) &&
         library.Resolve("curl_url_set", curl.url_set);
}

}  // namespace

const CurlLibrary* LoadCurlLibrary() { return LoadOnce<CurlLibrary, Load>(); }

}  // namespace player::platform
