// Cheap content identity of local media files: the size, a 64-bit hash over the first
// and last 64 KiB, the MD5 of the first 10 MiB of larger files and the length of a text
// header in front of MPEG program-stream data. The last 32 files are cached and
// recomputed when their identity (device, inode, size, modified or changed time) moves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "playback/files/file_bytes.h"

namespace media_fingerprint {

// Immutable once made; shared between the cache and its holders.
struct Fingerprint {
  uint64_t size = 0;               // bytes, never 0
  std::string movie_hash;          // 16 lower-case hex digits, zero-padded
  std::string md5;                 // 32 lower-case hex digits of the first 10 MiB; empty for files up to 10 MiB
  size_t mpeg_ps_text_prefix = 0;  // bytes of text before MPEG-PS data; 0 when none
};

// Null for an empty path, a location ("://"), a folder, an empty, unreadable or vanished
// file, or one that changed while it was hashed. Any thread; blocks while another thread
// hashes (one calculation at a time, up to 10 MiB + 64 KiB read).
std::shared_ptr<const Fingerprint> Get(const std::wstring& path);

// As Get, for files with a known media extension at any size and for other files only
// above 50 MiB.
std::shared_ptr<const Fingerprint> PrepareForPlayback(const std::wstring& path);

// As Get when `any_size`, else only for files above 50 MiB.
std::shared_ptr<const Fingerprint> PrepareForPlayback(const std::wstring& path, bool any_size);

// What playback needs before it starts, without waiting for the hash: the
// mpeg_ps_text_prefix PrepareForPlayback(path) would give (0 where it gives null), read
// from the first 64 KiB only. The fingerprint itself is then made on a thread of its own
// and cached, so the next Get of the file finds it (or waits for it) instead of hashing
// again. Any thread; never waits for another file's hash.
size_t StartPreparingForPlayback(const std::wstring& path);
// As above, for `file`, the file at `path` already open with its head read: reads nothing more.
size_t StartPreparingForPlayback(const std::wstring& path, const media_files::LocalFile& file);

// Blocks until every fingerprint StartPreparingForPlayback asked for is cached or given up.
void WaitForPlaybackPreparation();

}  // namespace media_fingerprint
