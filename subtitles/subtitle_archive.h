// Picking a subtitle out of a ZIP archive held in memory (the services send subtitles
// as archives), and the subtitle extensions the program stores.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace player::core::subtitle_services {

// ".txt", ".sub", ".srt", ".ssa", ".smi" or ".ass" exactly (lower case, with the dot).
bool SupportedSubtitleExtension(const std::wstring& extension);

// A raw deflate stream of `size` bytes into `out`, resized to `expectedSize`: true only
// when the stream ends and gave exactly that many bytes; `out` is emptied otherwise.
bool InflateRaw(const uint8_t* data, size_t size, size_t expectedSize, std::vector<uint8_t>* out);

struct SubtitleArchiveEntry {
  std::wstring extension;  // lower case, with its dot
  std::vector<uint8_t> data;
};

// The subtitle of an archive: the last entry in directory order whose name ends in a
// subtitle extension and that is unencrypted, stored or deflated, at most 16 MiB, whose
// data and CRC-32 check out and whose bytes are text (LooksLikeSubtitleText). False when there is none, when the archive or any
// directory entry is broken, when `cancel` (may be null) is set, or when reading would
// take more than 64 MiB of entry data. Runs on local data only; any thread.
bool ReadSubtitleArchive(const uint8_t* archive, size_t size, const std::atomic<bool>* cancel,
                         SubtitleArchiveEntry* out);

}  // namespace player::core::subtitle_services
