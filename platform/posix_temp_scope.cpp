/*
 * Holds one private folder for as long as the object lives: the constructor makes it, FilePath
 * builds names inside it, and the destructor deletes the tree. An empty path_ marks a folder that
 * was not made, and the other methods test it first.
 */
#include "platform/posix_temp_scope.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/strict_path.h"
#include "platform/strict_utf8.h"

namespace player::platform {

PosixTempScope::PosixTempScope() {
  std::error_code error;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  if (error || temp.empty() || !temp.is_absolute()) return;
  std::string pattern = (temp / "tolvanex-lectorai-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkdtemp creates the folder exclusively with mode 0700.
  if (mkdtemp(buffer.data()) != nullptr) path_ = buffer.data();
}

PosixTempScope::~PosixTempScope() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::wstring PosixTempScope::FilePath(const wchar_t* name) const {
  if (path_.empty()) return {};
  const std::wstring wide_name = name == nullptr ? L"TOLtemp.tmp" : std::wstring(name);
  const auto utf8_name = StrictPathToUtf8(wide_name);
  if (!utf8_name) return {};
  const std::string joined = path_ + "/" + *utf8_name;
  std::wstring wide = vlc_lib::platform::Utf8ToWide(joined.c_str());
  // Converting back must give the same bytes, so a folder path that does not survive the round
  // trip yields empty, not another file's name.
  if (wide.empty() || vlc_lib::platform::WideToUtf8(wide) != joined) return {};
  return wide;
}

}  // namespace player::platform
