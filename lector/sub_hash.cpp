/*
 * Sums a file's size and its 8-byte words, read in blocks through the worker platform, into a
 * fixed-width hex string.
 */
#include "lector/sub_hash.h"

#include <cinttypes>
#include <cstdio>
#include <vector>

#include "lector/rozozi_zi_worker_platform.h"

namespace player_core {

std::string SubHash(const std::wstring& path) {
  const auto reader = WorkerPlatform().OpenReadFile(path);
  uint64_t size = 0;
  if (reader == nullptr || !reader->GetSize(&size)) return {};
  uint64_t sum = size;
  constexpr uint32_t kWordsPerRead = 8192;
  std::vector<uint8_t> buffer(kWordsPerRead * 8);
  // Integer division drops the tail: a 20-byte file has 2 words, and its last 4 bytes are left
  // out.
  uint64_t words_left = size / 8;
  while (words_left > 0) {
    const auto want = static_cast<uint32_t>(std::min<uint64_t>(words_left, kWordsPerRead) * 8);
    uint32_t got = 0;
    if (!reader->ReadSome(buffer.data(), want, &got) || got == 0) break;
    const uint32_t words = got / 8;
    for (uint32_t w = 0; w < words; ++w) {
      uint64_t word = 0;
      // Building from the highest byte down gives the same value on a host of either byte order.
      for (int b = 7; b >= 0; --b) word = (word << 8) | buffer[w * 8 + static_cast<uint32_t>(b)];
      sum += word;
    }
    words_left -= words;
    if (got % 8 != 0) break;  // a file that shrank while read: only whole words count
  }
  // Sixteen digits and the closing zero.
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, sum);
  return text;
}

}  // namespace player_core
