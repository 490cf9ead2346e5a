// libzip, loaded at the first subtitle archive instead of with the program: with the
// libcrypto it brings it is 1.5 MB resident from the start for a download that may never
// come. The functions the archive reader calls.
#pragma once

#include <zip.h>

namespace player::core::subtitle_services {

struct ZipLibrary {
  decltype(&::zip_error_init) error_init;
  decltype(&::zip_error_fini) error_fini;
  decltype(&::zip_source_buffer_create) source_buffer_create;
  decltype(&::zip_source_free) source_free;
  decltype(&::zip_open_from_source) open_from_source;
  decltype(&::zip_discard) discard;
  decltype(&::zip_get_num_entries) get_num_entries;
  decltype(&::zip_get_name) get_name;
  decltype(&::zip_stat_init) stat_init;
  decltype(&::zip_stat_index) stat_index;
  decltype(&::zip_fopen_index) fopen_index;
  decltype(&::zip_fread) fread;
  decltype(&::zip_fclose) fclose;
};

// Loads libzip once per process and keeps it; null when it or one of its functions is
// missing. Any thread.
const ZipLibrary* LoadZipLibrary();

}  // namespace player::core::subtitle_services
