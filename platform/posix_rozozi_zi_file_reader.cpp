/*
 * Hands out a file from front to back in pieces, with read_offset_ as the one piece of state,
 * moved on only after a read has succeeded.
 */
#include "platform/posix_rozozi_zi_file_reader.h"

#include <algorithm>

namespace player::platform {

bool PosixRozoziZIFileReader::CurrentSize(uint64_t& size) const {
  FileIdentity identity;
  if (file_ == nullptr || !file_->Identity(identity) || identity.directory) return false;
  size = static_cast<uint64_t>(identity.size);
  return true;
}

bool PosixRozoziZIFileReader::GetSize(uint64_t* size) const {
  if (size == nullptr) return false;
  uint64_t current = 0;
  if (!CurrentSize(current)) return false;
  *size = current;
  return true;
}

bool PosixRozoziZIFileReader::ReadSome(uint8_t* buffer, uint32_t max, uint32_t* got) {
  if (got == nullptr || (max != 0 && buffer == nullptr) || file_ == nullptr) return false;
  *got = 0;
  uint64_t size = 0;
  if (!CurrentSize(size)) return false;
  // The end of the file is a success with no bytes. The test also keeps the subtraction below from
  // wrapping when the file has shrunk below the offset. With size 10, offset 8 and max 4, n is 2.
  if (max == 0 || read_offset_ >= size) return true;
  const auto n = static_cast<uint32_t>(std::min<uint64_t>(size - read_offset_, max));
  if (!file_->Seek(read_offset_) || !file_->ReadExact(buffer, n)) return false;
  read_offset_ += n;
  *got = n;
  return true;
}

}  // namespace player::platform
