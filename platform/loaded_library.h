// A shared library opened at its first use instead of with the program, for the few libraries
// a player may never need (libcurl, libcrypto, libzip, libswscale, ICU). Its functions go into a
// table of pointers, filled once per process:
//
//   bool Load(ZipLibrary& zip) {
//     const LoadedLibrary library("libzip.so.4");
//     return library.Resolve("zip_open_from_source", zip.open_from_source) && ...;
//   }
//   const ZipLibrary* LoadZipLibrary() { return LoadOnce<ZipLibrary, Load>(); }
#pragma once

#include <dlfcn.h>

namespace player::platform {

class LoadedLibrary {
 public:
  // Never closed: what such a library keeps (its global state, a scaler handed out) lives as
  // long as the process.
  explicit LoadedLibrary(const char* soname) : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {}

  // Points `out` at the library's function of that name; false when the library is missing
  // or lacks it.
  template <typename Function>
  bool Resolve(const char* name, Function& out) const {
    // dlsym with a null handle would search the whole process instead.
    out = handle_ != nullptr ? reinterpret_cast<Function>(dlsym(handle_, name)) : nullptr;
    return out != nullptr;
  }

 private:
  void* handle_;
};

// The table `Load` filled at the first call, kept for the process; null when it failed (a
// missing library or function), and then never tried again. Any thread.
template <typename Table, bool (*Load)(Table&)>
const Table* LoadOnce() {
  static Table table{};
  static const bool loaded = Load(table);
  return loaded ? &table : nullptr;
}

}  // namespace player::platform
