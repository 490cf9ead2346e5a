/*
 * Reads a small file whole, judging it by the identity of the opened file before any buffer is
 * sized.
 */
#include "host/bounded_file_read.h"

#include <memory>

#include "platform/read_file.h"

namespace tl {

bool ReadWholeListFile(const std::wstring& path, std::vector<uint8_t>* bytes) {
  if (bytes == nullptr) return false;
  bytes->clear();
  const std::unique_ptr<player::platform::ReadFile> file = player::platform::OpenSharedDiskFile(path);
  player::platform::FileIdentity identity;
  if (!file || !file->Identity(identity) || identity.directory) return false;
  // Checked before the resize, so the buffer never exceeds the limit.
  if (identity.size <= 0 || static_cast<uint64_t>(identity.size) > kMaxListFileBytes) return false;
  bytes->resize(static_cast<size_t>(identity.size));
  if (!file->ReadExact(bytes->data(), bytes->size())) {
    // Callers never see a partly filled buffer.
    bytes->clear();
    return false;
  }
  return true;
}

}  // namespace tl
