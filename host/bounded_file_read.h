// Whole small files read in one go: playlist documents and cached radio lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tl {

// The largest playlist document or cached list the program reads or keeps.
inline constexpr uint64_t kMaxListFileBytes = 16u << 20;

// The whole regular file at `path`, 1 byte to 16 MiB, read exactly. False, with `bytes`
// empty, for a null `bytes`, a path that does not convert, anything but a regular file (a
// FIFO never blocks the caller), an empty or larger file, or a short read. Any thread.
bool ReadWholeListFile(const std::wstring& path, std::vector<uint8_t>* bytes);

}  // namespace tl
