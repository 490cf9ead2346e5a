#include "subtitles/zip_library.h"

#include <dlfcn.h>

namespace player::core::subtitle_services {
namespace {

template <typename Function>
bool Resolve(void* library, const char* name, Function& out) {
  out = reinterpret_cast<Function>(dlsym(library, name));
  return out != nullptr;
}

bool Load(ZipLibrary& zip) {
  // Never let go: the libraries it brings keep global state as long as the process.
  void* library = dlopen("libzip.so.4", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  return Resolve(library, "zip_error_init", zip.error_init) && Resolve(library, "zip_error_fini", zip.error_fini) &&
         Resolve(library, "zip_source_buffer_create", zip.source_buffer_create) &&
         Resolve(library, "zip_source_free", zip.source_free) &&
         Resolve(library, "zip_open_from_source", zip.open_from_source) &&
         Resolve(library, "zip_discard", zip.discard) && Resolve(library, "zip_get_num_entries", zip.get_num_entries) &&
         Resolve(library, "zip_get_name", zip.get_name) && Resolve(library, "zip_stat_init", zip.stat_init) &&
         Resolve(library, "zip_stat_index", zip.stat_index) && Resolve(library, "zip_fopen_index", zip.fopen_index) &&
         Resolve(library, "zip_fread", zip.fread) && Resolve(library, "zip_fclose", zip.fclose);
}

}  // namespace

const ZipLibrary* LoadZipLibrary() {
  static ZipLibrary zip{};
  static const bool loaded = Load(zip);
  return loaded ? &zip : nullptr;
}

}  // namespace player::core::subtitle_services
