// The text codec and file-system tests through which the portable playlist code
// reaches the platform. Both are implemented by one host object; callers hold them by
// reference and never own them.
#pragma once

#include <string>

namespace player_core {

class PlaylistServices {
 public:
  virtual ~PlaylistServices() = default;
  // One zero-terminated value read from a document; empty for null or invalid UTF-8.
  virtual std::wstring DecodeText(const char* bytes) const = 0;
  // One value for writing; empty when the text cannot be encoded.
  virtual std::string EncodeText(const std::wstring& text) const = 0;
  // A URI: a scheme of two or more characters, then ":". Never tested on disk.
  virtual bool IsRemote(const std::wstring& location) const = 0;
  // An absolute local path (it has a root directory).
  virtual bool IsAbsoluteLocal(const std::wstring& location) const = 0;
  // An existing regular file that may be opened. Touches the file system.
  virtual bool IsLocalFile(const std::wstring& location) const = 0;
  // An existing regular file, as the file system answers now, also where IsLocalFile takes
  // more. Touches the file system.
  virtual bool IsExistingLocalFile(const std::wstring& location) const = 0;
  // The folder of a local path ending with "/"; empty without a folder part.
  virtual std::wstring Directory(const std::wstring& location) const = 0;
};

// Used by the playlist controller's "previous" search.
class PlaylistPathServices {
 public:
  virtual ~PlaylistPathServices() = default;
  virtual bool PathsEqualInsensitive(const std::wstring& a, const std::wstring& b) const = 0;
  virtual bool IsNetworkLocation(const std::wstring& location) const = 0;
  // Touches the file system.
  virtual bool IsExistingFile(const std::wstring& location) const = 0;
};

}  // namespace player_core
