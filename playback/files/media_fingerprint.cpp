/*
 * Hashes local media files and keeps the results in a small cache. Get and PrepareForPlayback go
 * straight to Lookup, which opens the file, takes the cache lock and returns a matching entry or
 * runs Calculate. StartPreparingForPlayback instead queues the path for the one worker thread of
 * g_preparation, which calls Lookup later, and answers at once from the file's first bytes. The
 * queue and the cache have separate locks, and the worker lets go of the queue's before it hashes,
 * so adding a path does not wait for a hash.
 */
#include "playback/files/media_fingerprint.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/md5.h"
#include "playback/files/mpeg_ps_text_prefix.h"
#include "platform/path_primitives.h"
#include "platform/read_file.h"
#include "platform/strict_path.h"

namespace media_fingerprint {
namespace {

using player::platform::FileIdentity;
using player::platform::ReadFile;

constexpr uint64_t kHeadBytes = 65536;
static_assert(kHeadBytes <= media_files::kLocalFileHeadBytes, "a playback start reads its text header from the file's head");
constexpr uint64_t kMd5Bytes = 10485760;
// Calculate's buffer is one block, so a block must hold at least kHeadBytes, and kMd5Bytes must be
// a multiple of it: 10485760 / 1048576 is 10 whole reads.
constexpr size_t kBlockBytes = 1048576;
constexpr int64_t kLargeOnlyAbove = 52428800;
constexpr size_t kCacheEntries = 32;

constexpr std::wstring_view kPlaybackExtensions[] = {
    L".avi", L".mpg", L".mpa", L".mp4", L".mpeg", L".mpe", L".mov", L".m2p", L".m2v", L".wmv",
    L".mkv", L".divx", L".ogm", L".vob", L".qt", L".flv", L".m2ts", L".3gp", L".tp", L".ts",
    L".k3g", L".amv", L".3g2", L".mts", L".m4v", L".webm", L".rmvb", L".264", L".rm", L".asf"};

struct CacheEntry {
  std::wstring path;
  FileIdentity identity;
  std::shared_ptr<const Fingerprint> fingerprint;
};

// Never destroyed, as the preparation below: a hash still reading a slow disk when the program
// ends must neither hold up its end nor find them gone.
std::mutex& g_cache_mutex = *new std::mutex;  // guards g_cache; held through a whole lookup, hashing included
std::deque<CacheEntry>& g_cache = *new std::deque<CacheEntry>;  // oldest first

bool SameState(const FileIdentity& a, const FileIdentity& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.modified == b.modified && a.changed == b.changed;
}

// Adds the bytes, 8 at a time, as little-endian words. The scratch word lives across
// calls: a short last step keeps the high bytes of the step before it, which is part of
// the hash's definition.
void AddWordSum(const uint8_t* bytes, size_t length, uint8_t (&scratch)[8], uint64_t& hash) {
  // With 10 bytes the second step overwrites scratch[0] and scratch[1] only, and the word still
  // holds bytes 2 to 7 of the first step. The sum wraps modulo 2^64.
  for (size_t at = 0; at < length; at += 8) {
    std::memcpy(scratch, bytes + at, std::min<size_t>(8, length - at));
    uint64_t word = 0;
    for (int i = 7; i >= 0; --i) word = (word << 8) | scratch[i];
    hash += word;
  }
}

std::string Hex(const uint8_t* bytes, size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(count * 2);
  for (size_t i = 0; i < count; ++i) {
    out.push_back(kDigits[bytes[i] >> 4]);
    out.push_back(kDigits[bytes[i] & 0x0F]);
  }
  return out;
}

// Relies on the file standing at its start, as the first read has no Seek before it. The hash
// starts from the size, and any failed step gives null, so no partial fingerprint gets out.
std::shared_ptr<const Fingerprint> Calculate(ReadFile& file, const FileIdentity& identity) {
  if (identity.size <= 0) return nullptr;
  const uint64_t size = static_cast<uint64_t>(identity.size);
  const size_t head = static_cast<size_t>(std::min(size, kHeadBytes));
  std::vector<uint8_t> buffer(kBlockBytes);
  uint8_t scratch[8] = {};
  uint64_t hash = size;
  auto result = std::make_shared<Fingerprint>();
  result->size = size;

  if (size <= kMd5Bytes) {
    if (!file.ReadExact(buffer.data(), head)) return nullptr;
    result->mpeg_ps_text_prefix = player_core::MpegPsTextPrefixSize(buffer.data(), head);
    AddWordSum(buffer.data(), head, scratch, hash);
  } else {
    auto md5 = player::platform::CreateMd5();
    if (!md5) return nullptr;
    for (size_t block = 0; block < kMd5Bytes / kBlockBytes; ++block) {
      if (!file.ReadExact(buffer.data(), kBlockBytes)) return nullptr;
      if (!md5->Update(buffer.data(), kBlockBytes)) return nullptr;
      // The first block already holds the head, so it serves the prefix and the word sum without a
      // second read.
      if (block == 0) {
        result->mpeg_ps_text_prefix = player_core::MpegPsTextPrefixSize(buffer.data(), kHeadBytes);
        AddWordSum(buffer.data(), kHeadBytes, scratch, hash);
      }
    }
    std::array<uint8_t, 16> digest{};
    if (!md5->Finish(digest)) return nullptr;
    result->md5 = Hex(digest.data(), digest.size());
  }

  // The tail is as long as the head and may overlap it: a file of 100000 bytes is read again from
  // 34464, and one of up to 64 KiB is added twice whole. scratch carries over from the head.
  if (!file.Seek(size - head) || !file.ReadExact(buffer.data(), head)) return nullptr;
  AddWordSum(buffer.data(), head, scratch, hash);

  FileIdentity after;
  // A file written to during the reads would give a mix of old and new bytes; comparing the
  // identity again keeps that out of the cache.
  if (!file.Identity(after) || !SameState(after, identity)) return nullptr;

  uint8_t big_endian[8];
  // Highest byte first, so the text reads as the number: 0x1234 becomes 0000000000001234.
  for (int i = 0; i < 8; ++i) big_endian[i] = static_cast<uint8_t>(hash >> (56 - 8 * i));
  result->movie_hash = Hex(big_endian, 8);
  return result;
}

// A file a fingerprint may be made of: local, open and no folder, and above 50 MiB when
// `large_only`.
struct MediaFile {
  std::wstring absolute;
  std::unique_ptr<ReadFile> file;
  FileIdentity identity;
};

bool IsLocalPath(const std::wstring& path) { return !path.empty() && path.find(L"://") == std::wstring::npos; }

bool SizeFits(int64_t size, bool large_only) { return !large_only || size > kLargeOnlyAbove; }

std::optional<MediaFile> OpenMediaFile(const std::wstring& path, bool large_only) {
  if (!IsLocalPath(path)) return std::nullopt;
  MediaFile media;
  media.absolute = player::platform::AbsolutePath(path);
  if (media.absolute.empty()) return std::nullopt;
  media.file = player::platform::OpenSharedDiskFile(media.absolute);
  if (!media.file) return std::nullopt;
  if (!media.file->Identity(media.identity) || media.identity.directory) return std::nullopt;
  if (!SizeFits(media.identity.size, large_only)) return std::nullopt;
  return media;
}

// The file is opened even when its entry is cached, because only its current identity can tell
// whether the entry still holds.
std::shared_ptr<const Fingerprint> Lookup(const std::wstring& path, bool large_only) {
  std::optional<MediaFile> media = OpenMediaFile(path, large_only);
  if (!media) return nullptr;
  const std::wstring& absolute = media->absolute;
  ReadFile* const file = media->file.get();
  const FileIdentity& identity = media->identity;

  // Taken after the open, so a slow open does not block other callers, and kept through Calculate,
  // so two callers of one file hash it once.
  std::lock_guard lock(g_cache_mutex);

  for (auto it = g_cache.begin(); it != g_cache.end(); ++it) {
    if (!player::platform::SamePath(it->path, absolute)) continue;
    if (!SameState(it->identity, identity)) {
      g_cache.erase(it);
      break;
    }
    // Moving a hit to the back makes the front the least recently used entry, which is the one
    // dropped when the cache is full.
    CacheEntry hit = std::move(*it);
    g_cache.erase(it);
    g_cache.push_back(std::move(hit));
    return g_cache.back().fingerprint;
  }

  auto fingerprint = Calculate(*file, identity);
  // A failure is not cached, so the next call tries again.
  if (!fingerprint) return nullptr;
  if (g_cache.size() >= kCacheEntries) g_cache.pop_front();
  g_cache.push_back(CacheEntry{absolute, identity, fingerprint});
  return fingerprint;
}

bool KnownPlaybackExtension(const std::wstring& path) {
  // The last dot of the whole path: for a dot only in a folder name the rest includes the
  // separator and matches no entry.
  const size_t dot = path.rfind(L'.');
  if (dot == std::wstring::npos) return false;
  std::wstring extension = path.substr(dot);
  for (auto& c : extension) {
    if (c >= L'A' && c <= L'Z') c = c - L'A' + L'a';
  }
  return std::find(std::begin(kPlaybackExtensions), std::end(kPlaybackExtensions), extension) !=
         std::end(kPlaybackExtensions);
}

// The fingerprints asked for by StartPreparingForPlayback, made one after another on one
// thread. The program's one is never destroyed: the end of the process ends its thread,
// whatever file it is reading.
class Preparation {
 public:
  ~Preparation() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      queue_.clear();
    }
    changed_.notify_all();
    // Joined outside the lock, which Work takes again after Lookup.
    if (thread_.joinable()) thread_.join();
  }

  void Add(std::wstring path, bool large_only) {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    queue_.emplace_back(std::move(path), large_only);
    // Started by the first Add, under the lock, so there is only one worker.
    if (!thread_.joinable()) thread_ = std::thread([this] { Work(); });
    changed_.notify_all();
  }

  void WaitUntilIdle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
  }

 private:
  void Work() {
    std::unique_lock lock(mutex_);
    while (true) {
      changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      const auto [path, large_only] = std::move(queue_.front());
      queue_.pop_front();
      // Set under the same lock as the pop; otherwise WaitUntilIdle could see an empty queue while
      // the hash is still to come.
      busy_ = true;
      lock.unlock();
      Lookup(path, large_only);
      lock.lock();
      busy_ = false;
      changed_.notify_all();
    }
  }

  std::mutex mutex_;  // guards the fields below
  std::condition_variable changed_;
  std::deque<std::pair<std::wstring, bool>> queue_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

Preparation& g_preparation = *new Preparation;

}  // namespace

std::shared_ptr<const Fingerprint> Get(const std::wstring& path) { return Lookup(path, false); }

std::shared_ptr<const Fingerprint> PrepareForPlayback(const std::wstring& path, bool any_size) {
  return Lookup(path, !any_size);
}

std::shared_ptr<const Fingerprint> PrepareForPlayback(const std::wstring& path) {
  return Lookup(path, !KnownPlaybackExtension(path));
}

size_t StartPreparingForPlayback(const std::wstring& path) {
  const std::optional<std::string> bytes = IsLocalPath(path) ? player::platform::StrictPathToUtf8(path) : std::nullopt;
  const std::unique_ptr<media_files::LocalFile> file = bytes ? media_files::LocalFile::Open(*bytes) : nullptr;
  return file != nullptr ? StartPreparingForPlayback(path, *file) : 0;
}

size_t StartPreparingForPlayback(const std::wstring& path, const media_files::LocalFile& file) {
  // Lookup's checks without its lock: a hash in progress must not hold up playback.
  const bool large_only = !KnownPlaybackExtension(path);
  // Capped before the cast, so a huge size cannot turn negative and be refused as empty.
  const auto size = static_cast<int64_t>(std::min<uint64_t>(file.size(), INT64_MAX));
  if (!IsLocalPath(path) || size <= 0 || !SizeFits(size, large_only)) return 0;
  const size_t head = static_cast<size_t>(std::min(file.size(), kHeadBytes));
  // Without the full head the prefix cannot be judged, so nothing is queued.
  if (file.head().size() < head) return 0;
  g_preparation.Add(path, large_only);
  return player_core::MpegPsTextPrefixSize(file.head().data(), head);
}

void WaitForPlaybackPreparation() { g_preparation.WaitUntilIdle(); }

}  // namespace media_fingerprint
