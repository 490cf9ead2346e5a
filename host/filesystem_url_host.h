// tl::FilesystemUrlHost: the location tests of the open-URL logic, on the file system.
#pragma once

#include <chrono>

#include "core/open_url_host.h"

namespace tl {

class FilesystemUrlHost final : public player_core::OpenUrlHost {
 public:
  // True when the first "://" follows a scheme: an ASCII letter, then letters, digits, '+',
  // '-' or '.'. Any thread.
  bool IsMediaLocationUri(std::wstring_view text) const override;
  // A regular file, links followed. Never throws: what cannot be converted or asked about is
  // no file. The look is made off the calling thread, which waits for it kFileLookWait at
  // most: a path whose disk does not answer by then counts as a file, which its open then
  // looks at off the window's thread, saying that it waits.
  bool IsExistingFile(std::wstring_view path) const override;
  static constexpr std::chrono::milliseconds kFileLookWait{250};
  // The text itself; false only without `out`.
  bool NormalizeMediaLocation(std::wstring_view text, std::wstring* out) const override;
};

}  // namespace tl
