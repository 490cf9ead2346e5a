#include "subtitles/subtitle_archive.h"

#include <zip.h>
#include <zlib.h>

#include <memory>

#include "platform/strict_utf8.h"
#include "subtitles/subtitle_text_probe.h"
#include "subtitles/zip_library.h"

namespace player::core::subtitle_services {
namespace {

constexpr size_t kEndRecordSize = 22;
constexpr size_t kLongestComment = 65535;
constexpr uint64_t kMaxEntryBytes = 16u << 20;
// Bytes of entry data read and inflated over all entries: one archive may not keep a
// service job (and the player's shutdown, which waits for it) busy for long.
constexpr uint64_t kWorkBudget = 64u << 20;
// Deflate gives at most about 1032 bytes per compressed byte; an entry declaring more
// cannot be whole.
constexpr uint64_t kDeflateMaxRatio = 1032;

struct ArchiveCloser {
  const ZipLibrary* zip;
  void operator()(zip_t* archive) const { zip->discard(archive); }
};
struct EntryCloser {
  const ZipLibrary* zip;
  void operator()(zip_file_t* file) const { zip->fclose(file); }
};

uint32_t ReadLittle32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// The end record must lie where a reader that allows the longest comment looks for it;
// libzip alone looks somewhat further back.
bool HasEndRecord(const uint8_t* archive, size_t size) {
  constexpr uint32_t kSignature = 0x06054B50;
  if (size < kEndRecordSize) return false;
  if (ReadLittle32(archive + size - kEndRecordSize) == kSignature) return true;
  if (size == kEndRecordSize) return false;
  const size_t lowest = size > kEndRecordSize + kLongestComment ? size - kEndRecordSize - kLongestComment : 0;
  for (size_t at = size - kEndRecordSize - 1;; --at) {
    if (ReadLittle32(archive + at) == kSignature) return true;
    if (at == lowest) return false;
  }
}

std::wstring LowerCase(std::wstring text) {
  for (wchar_t& c : text) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return text;
}

// The subtitle extension of a raw entry name, or empty.
std::wstring SubtitleExtensionOf(const char* name) {
  if (name == nullptr) return {};
  const std::string text(name);
  const size_t dot = text.rfind('.');
  if (dot == std::string::npos) return {};
  std::wstring extension = LowerCase(vlc_lib::platform::Utf8ToWide(text.c_str() + dot));
  return SupportedSubtitleExtension(extension) ? extension : std::wstring();
}

struct Candidate {
  zip_uint64_t index = 0;
  std::wstring extension;
  zip_uint64_t compressedSize = 0;
  zip_uint64_t size = 0;
  bool deflated = false;
  uint32_t crc = 0;
};

// What the directory entry alone says about an entry: a candidate or a skip.
bool CandidateOf(const ZipLibrary& zip, zip_t* archive, size_t archive_size, zip_uint64_t index, Candidate* out) {
  zip_stat_t stat;
  zip.stat_init(&stat);
  if (zip.stat_index(archive, index, ZIP_FL_ENC_RAW, &stat) != 0) return false;
  const zip_uint64_t needed = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                              ZIP_STAT_ENCRYPTION_METHOD;
  if ((stat.valid & needed) != needed) return false;
  out->extension = SubtitleExtensionOf(zip.get_name(archive, index, ZIP_FL_ENC_RAW));
  if (out->extension.empty() || stat.encryption_method != ZIP_EM_NONE || stat.size > kMaxEntryBytes) return false;
  // Data that cannot lie inside the archive only skips its entry.
  if (stat.comp_size > archive_size) return false;
  if (stat.comp_method == ZIP_CM_STORE) {
    if (stat.comp_size != stat.size) return false;
  } else if (stat.comp_method == ZIP_CM_DEFLATE) {
    if (stat.size > stat.comp_size * kDeflateMaxRatio) return false;
  } else {
    return false;
  }
  out->index = index;
  out->compressedSize = stat.comp_size;
  out->size = stat.size;
  out->deflated = stat.comp_method == ZIP_CM_DEFLATE;
  out->crc = stat.crc;
  return true;
}

// The entry's data, checked; false skips the entry. `budget` is what may still be spent.
bool ReadEntry(const ZipLibrary& zip, zip_t* archive, const Candidate& entry, uint64_t* budget,
               std::vector<uint8_t>* data) {
  const uint64_t cost = entry.compressedSize + (entry.deflated ? entry.size : 0);
  if (cost > *budget) {
    *budget = 0;
    return false;
  }
  *budget -= cost;
  // libzip checks the local header; the data is taken raw and checked here.
  std::unique_ptr<zip_file_t, EntryCloser> file(zip.fopen_index(archive, entry.index, ZIP_FL_COMPRESSED),
                                                EntryCloser{&zip});
  if (!file) return false;
  std::vector<uint8_t> raw(entry.compressedSize);
  if (zip.fread(file.get(), raw.data(), raw.size()) != static_cast<zip_int64_t>(raw.size())) return false;
  if (entry.deflated) {
    if (!InflateRaw(raw.data(), raw.size(), entry.size, data)) return false;
  } else {
    *data = std::move(raw);
  }
  const uLong crc = crc32(0L, data->empty() ? Z_NULL : data->data(), static_cast<uInt>(data->size()));
  return crc == entry.crc;
}

}  // namespace

bool SupportedSubtitleExtension(const std::wstring& extension) {
  for (const wchar_t* known : {L".txt", L".sub", L".srt", L".ssa", L".smi", L".ass"}) {
    if (extension == known) return true;
  }
  return false;
}

bool InflateRaw(const uint8_t* data, size_t size, size_t expectedSize, std::vector<uint8_t>* out) {
  if (out == nullptr) return false;
  out->clear();
  if (data == nullptr || size > UINT32_MAX || expectedSize > UINT32_MAX) return false;
  out->assign(expectedSize, 0);
  uint8_t spare = 0;  // zlib wants somewhere to write even when nothing may come out
  z_stream stream{};
  if (inflateInit2(&stream, -15) != Z_OK) {
    out->clear();
    return false;
  }
  stream.next_in = const_cast<Bytef*>(data);
  stream.avail_in = static_cast<uInt>(size);
  stream.next_out = expectedSize == 0 ? &spare : out->data();
  stream.avail_out = static_cast<uInt>(expectedSize);
  const int result = inflate(&stream, Z_FINISH);
  const bool ok = result == Z_STREAM_END && stream.total_out == expectedSize;
  inflateEnd(&stream);
  if (!ok) out->clear();
  return ok;
}

bool ReadSubtitleArchive(const uint8_t* archive, size_t size, const std::atomic<bool>* cancel,
                         SubtitleArchiveEntry* out) {
  if (out == nullptr) return false;
  *out = {};
  if (archive == nullptr || !HasEndRecord(archive, size)) return false;
  // Without the library no archive is read, as with one it cannot read.
  const ZipLibrary* const library = LoadZipLibrary();
  if (library == nullptr) return false;
  zip_error_t error;
  library->error_init(&error);
  zip_source_t* source = library->source_buffer_create(archive, size, 0, &error);
  if (source == nullptr) {
    library->error_fini(&error);
    return false;
  }
  // Opening reads the whole central directory: one broken directory entry fails it all.
  std::unique_ptr<zip_t, ArchiveCloser> zip(library->open_from_source(source, ZIP_RDONLY, &error),
                                            ArchiveCloser{library});
  library->error_fini(&error);
  if (!zip) {
    library->source_free(source);
    return false;
  }
  const zip_int64_t count = library->get_num_entries(zip.get(), 0);
  if (count <= 0) return false;
  std::vector<Candidate> candidates;
  for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
    Candidate candidate;
    if (CandidateOf(*library, zip.get(), size, i, &candidate)) candidates.push_back(std::move(candidate));
  }
  // The last entry that checks out is the one kept, so reading starts there.
  uint64_t budget = kWorkBudget;
  for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
    if (cancel != nullptr && cancel->load()) return false;
    std::vector<uint8_t> data;
    // An entry that checks out but is no text (a block of zeros named ".srt") is passed by.
    if (ReadEntry(*library, zip.get(), *it, &budget, &data) && LooksLikeSubtitleText(data)) {
      out->extension = it->extension;
      out->data = std::move(data);
      return true;
    }
    if (budget == 0) return false;
  }
  return false;
}

}  // namespace player::core::subtitle_services
