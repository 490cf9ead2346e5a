// What the open-URL logic asks of the file system and the playback library. Borrowed;
// main thread only.
#pragma once

#include <string>
#include <string_view>

namespace player_core {

class OpenUrlHost {
 public:
  virtual ~OpenUrlHost() = default;

  // A URI with a scheme: a network address.
  virtual bool IsMediaLocationUri(std::wstring_view text) const = 0;
  // An existing regular file.
  virtual bool IsExistingFile(std::wstring_view path) const = 0;
  // The form of the location to store and open; false when there is none. `out` is
  // never null.
  virtual bool NormalizeMediaLocation(std::wstring_view text, std::wstring* out) const = 0;
};

}  // namespace player_core
