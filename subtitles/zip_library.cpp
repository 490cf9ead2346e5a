/*
 * Fills a table of function pointers from the libzip shared library at run time, so that callers
 * reach libzip through the returned table and not by linking to it.
 */
#include "subtitles/zip_library.h"

#include "platform/loaded_library.h"

namespace player::core::subtitle_services {
namespace {

bool Load(ZipLibrary& zip) {
  const player::platform::LoadedLibrary library("libzip.so.4");
  // The chain stops at the first name that does not resolve, so true means that all thirteen
  // pointers are set. A field added to ZipLibrary needs its own Resolve here.
  return library.Resolve("zip_error_init", zip.error_init) && library.Resolve("zip_error_fini", zip.error_fini) &&
         library.Resolve("zip_source_buffer_create", zip.source_buffer_create) &&
         library.Resolve("zip_source_free", zip.source_free) &&
         library.Resolve("zip_open_from_source", zip.open_from_source) &&
         library.Resolve("zip_discard", zip.discard) && library.Resolve("zip_get_num_entries", zip.get_num_entries) &&
         library.Resolve("zip_get_name", zip.get_name) && library.Resolve("zip_stat_init", zip.stat_init) &&
         library.Resolve("zip_stat_index", zip.stat_index) && library.Resolve("zip_fopen_index", zip.fopen_index) &&
         library.Resolve("zip_fread", zip.fread) && library.Resolve("zip_fclose", zip.fclose);
}

}  // namespace

const ZipLibrary* LoadZipLibrary() { return player::platform::LoadOnce<ZipLibrary, Load>(); }

}  // namespace player::core::subtitle_services
