// Finds the media tools' code, which lives in a library of its own so that a process
// pays for FFmpeg's format and filter libraries only when it runs a tool.
#pragma once

#include <string>

namespace tl::media_tools {

// One entry point of the tools' library: its address, or null and the loader's text.
struct EntryPoint {
  void* address = nullptr;
  std::string error;
};

// Loads the library at path (never unloaded) and looks symbol up in it. Any thread; slow
// on the first call for a path.
EntryPoint ResolveFrom(const char* path, const char* symbol);

}  // namespace tl::media_tools
