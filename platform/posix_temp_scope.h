// The voice-over's private temporary folder: made once under the system's temporary
// folder, mode 0700, and removed with everything in it when the scope ends.
#pragma once

#include <string>

namespace player::platform {

class PosixTempScope {
 public:
  // Makes "<temp>/tolvanex-lectorai-XXXXXX" exclusively ($TMPDIR honoured, else /tmp);
  // path() stays empty when that fails or the temporary folder is not absolute.
  PosixTempScope();
  // Removes the folder and its content; errors are ignored.
  ~PosixTempScope();
  PosixTempScope(const PosixTempScope&) = delete;
  PosixTempScope& operator=(const PosixTempScope&) = delete;

  // UTF-8; empty when the folder was not made.
  const std::string& path() const { return path_; }
  // The named file in the folder ("TOLtemp.tmp" for null); empty without a folder or for
  // an empty name, a name holding a unit 0 or one that does not round-trip through UTF-8.
  // Separators inside the name are not refused.
  std::wstring FilePath(const wchar_t* name) const;

 private:
  std::string path_;
};

}  // namespace player::platform
