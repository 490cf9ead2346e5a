// Incremental MD5, used by the media fingerprints and the subtitle services.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace player::platform {

class Md5 {
 public:
  virtual ~Md5() = default;
  // False after Finish, for a null pointer with a non-zero length, or on a library
  // failure; a zero length is true even with a null pointer.
  virtual bool Update(const void* data, size_t length) = 0;
  // Writes the digest once; false when already finished. The object is then spent.
  virtual bool Finish(std::array<uint8_t, 16>& digest) = 0;
};

// A fresh context. Any thread; the object belongs to one thread at a time.
std::unique_ptr<Md5> CreateMd5();

}  // namespace player::platform
