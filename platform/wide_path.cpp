/*
 * Adapts an optional-returning conversion to a bool with an output string, overwriting that string
 * on both outcomes.
 */
#include "platform/wide_path.h"

#include "platform/strict_path.h"

namespace player::platform {

bool WidePathToUtf8(const std::wstring& path, std::string& utf8) {
  std::optional<std::string> converted = StrictPathToUtf8(path);
  if (!converted) {
    utf8.clear();
    return false;
  }
  utf8 = std::move(*converted);
  return true;
}

}  // namespace player::platform
