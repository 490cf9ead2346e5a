#include "tests/modules/tolvane_vt_avcodec/fuzz/matroska_laces_fuzz_harness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "modules/tolvane_vt_avcodec/matroska/matroska_laces.h"

namespace test {
namespace {

using tl::vlc_plugins::MatroskaLaces;

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "matroska laces: %s\n", what);
  std::abort();
}

unsigned At(const std::string& bytes, uint64_t at) { return static_cast<unsigned char>(bytes[at]); }

// An EBML number's length from its first byte; 0 past eight.
size_t NumberLength(unsigned first) {
  for (size_t length = 1; length <= 8; ++length) {
    if (first & (0x80u >> (length - 1))) return length;
  }
  return 0;
}

// The element at `at` of `bytes`: its ID, where its payload begins and where it ends (none for
// an unknown size); false where none can be read.
bool ElementAt(const std::string& bytes, uint64_t at, uint32_t* id, uint64_t* payload, std::optional<uint64_t>* end) {
  if (at >= bytes.size()) return false;
  const size_t id_length = NumberLength(At(bytes, at));
  if (id_length == 0 || id_length > 4 || at + id_length >= bytes.size()) return false;
  *id = 0;
  for (size_t i = 0; i < id_length; ++i) *id = *id << 8 | At(bytes, at + i);
  const size_t size_length = NumberLength(At(bytes, at + id_length));
  if (size_length == 0 || at + id_length + size_length > bytes.size()) return false;
  uint64_t size = At(bytes, at + id_length) & (0xFFu >> size_length);
  bool ones = size == (0xFFu >> size_length);
  for (size_t i = 1; i < size_length; ++i) {
    size = size << 8 | At(bytes, at + id_length + i);
    ones = ones && At(bytes, at + id_length + i) == 0xFF;
  }
  *payload = at + id_length + size_length;
  *end = ones ? std::nullopt : std::optional<uint64_t>(*payload + size);
  return true;
}

bool IsBlockOrGroup(uint32_t id) { return id == 0xA3 || id == 0xA0 || id == 0xA1 || id == 0xAF; }

// Whether [at, end) of the file is clusters one after another, none holding a block.
bool ClustersWithoutBlocks(const std::string& file, uint64_t at, uint64_t end) {
  while (at < end) {
    uint32_t id = 0;
    uint64_t payload = 0;
    std::optional<uint64_t> cluster_end;
    if (!ElementAt(file, at, &id, &payload, &cluster_end) || id != 0x1F43B675) return false;
    if (!cluster_end) {
      // Of unknown size, it holds nothing when a cluster follows at once, or the run's end.
      uint32_t next = 0;
      uint64_t next_payload = 0;
      std::optional<uint64_t> next_end;
      if (payload != end && (!ElementAt(file, payload, &next, &next_payload, &next_end) || IsBlockOrGroup(next))) {
        return false;
      }
      at = payload;
      continue;
    }
    for (uint64_t child = payload; child < *cluster_end;) {
      uint32_t child_id = 0;
      uint64_t child_payload = 0;
      std::optional<uint64_t> child_end;
      if (!ElementAt(file, child, &child_id, &child_payload, &child_end) || IsBlockOrGroup(child_id) || !child_end) {
        return false;
      }
      child = *child_end;
    }
    at = *cluster_end;
  }
  return at == end;
}

// Every byte handed over that differs from the file's: a block's ID made a Void element's, or
// the head of a Void element (its ID and an 8-byte size) over clusters that hold no block.
void CheckChanges(const std::string& file, const std::string& handed) {
  for (size_t at = 0; at < handed.size(); ++at) {
    if (handed[at] == file[at]) continue;
    const unsigned was = At(file, at);
    if (At(handed, at) == 0xEC && (was == 0xA3 || was == 0xA1)) continue;
    Check(at + 9 <= handed.size() || handed.size() == file.size(), "a run's head handed in part where the file goes on");
    Check(At(handed, at) == 0xEC && at + 1 < handed.size() && At(handed, at + 1) == 0x01,
          "a byte changed that is no block's ID nor a run's head");
    if (at + 9 > handed.size()) return;
    uint64_t size = 0;
    for (size_t i = 2; i < 9; ++i) size = size << 8 | At(handed, at + i);
    Check(size <= file.size() && at + 9 + size <= file.size(), "a run past the file's end");
    Check(ClustersWithoutBlocks(file, at, at + 9 + size), "a run over something else than clusters without blocks");
    at += 8;
  }
}

// Reads [from, end of file) in pieces and checks every byte handed over; the bytes handed.
std::string ReadAndCheck(MatroskaLaces& laces, const std::string& file, size_t from, size_t piece) {
  std::string handed = file.substr(0, from);
  std::string data;
  for (size_t at = from; at < file.size(); at += piece) {
    data.assign(file, at, piece);
    const size_t given = laces.Read(at, reinterpret_cast<uint8_t*>(data.data()), data.size());
    Check(given <= data.size(), "more bytes handed than read");
    data.resize(given);
    Check(laces.remembered() <= MatroskaLaces::kRemembered, "more hidden blocks kept than the bound");
    handed += data;
    if (given < piece && at + given < file.size()) break;  // the file ends there for the core
  }
  CheckChanges(file, handed);
  return handed;
}

// The library's way through the bytes, written apart from the check: each level a function
// that returns where an element of a level above begins (or the level's end), as the library
// leaves a block group at an element of its cluster and a cluster at one of its segment.
class LibraryWalk {
 public:
  explicit LibraryWalk(const std::string& bytes) : bytes_(bytes) {}

  // False when a block the library reads says it holds 256 laced frames.
  bool NoUnreadableBlock() {
    size_t at = 0;
    while (!stop_ && at < bytes_.size()) {
      Element e;
      if (!Parse(at, &e)) break;
      if (e.id == kSegment) {
        at = Segment(e.payload, e.end);
      } else if (e.id == kCluster) {
        at = Cluster(e.payload, e.end);
      } else {
        at = Skip(e);
      }
    }
    return !found_;
  }

 private:
  static constexpr uint64_t kUnknown = std::numeric_limits<uint64_t>::max();
  static constexpr uint32_t kSegment = 0x18538067, kCluster = 0x1F43B675;

  struct Element {
    uint32_t id = 0;
    uint64_t payload = 0, end = 0;
  };

  static bool Above(uint32_t id) {
    for (uint32_t top : {0x1F43B675u, 0x114D9B74u, 0x1549A966u, 0x1654AE6Bu, 0x1C53BB6Bu, 0x1043A770u, 0x1254C367u,
                         0x1941A469u, 0x18538067u, 0x1A45DFA3u}) {
      if (id == top) return true;
    }
    return false;
  }
  static bool OfCluster(uint32_t id) {
    for (uint32_t child : {0xE7u, 0x5854u, 0xA7u, 0xABu, 0xA0u, 0xA3u, 0xAFu}) {
      if (id == child) return true;
    }
    return false;
  }

  unsigned Byte(uint64_t at) const { return static_cast<unsigned char>(bytes_[at]); }

  // An EBML number's length from its first byte; 0 past eight.
  static size_t LengthOf(unsigned first) {
    for (size_t length = 1; length <= 8; ++length) {
      if (first & (0x80u >> (length - 1))) return length;
    }
    return 0;
  }

  bool Parse(uint64_t at, Element* e) {
    if (at >= bytes_.size()) return false;
    const size_t id_length = LengthOf(Byte(at));
    if (id_length == 0 || id_length > 4 || at + id_length >= bytes_.size()) return !(stop_ = true);
    e->id = 0;
    for (size_t i = 0; i < id_length; ++i) e->id = e->id << 8 | Byte(at + i);
    const uint64_t size_at = at + id_length;
    const size_t size_length = LengthOf(Byte(size_at));
    if (size_length == 0 || size_at + size_length > bytes_.size()) return !(stop_ = true);
    uint64_t size = Byte(size_at) & (0xFFu >> size_length);
    const uint64_t ones = size;
    bool all_ones = ones == (0xFFu >> size_length);
    for (size_t i = 1; i < size_length; ++i) {
      size = size << 8 | Byte(size_at + i);
      all_ones = all_ones && Byte(size_at + i) == 0xFF;
    }
    e->payload = size_at + size_length;
    if (!all_ones && size >= kUnknown - e->payload) return !(stop_ = true);
    e->end = all_ones ? kUnknown : e->payload + size;
    return true;
  }

  uint64_t Skip(const Element& e) {
    if (e.end == kUnknown) stop_ = true;
    return e.end;
  }

  void Look(const Element& block) {
    const uint64_t p = block.payload;
    if (p >= bytes_.size()) return;
    const size_t track = (Byte(p) & 0x80) ? 1 : (Byte(p) & 0x40) ? 2 : 0;
    if (track == 0 || p + track + 4 > bytes_.size() || block.end - p < track + 4) return;
    if ((Byte(p + track + 2) & 0x06) != 0 && Byte(p + track + 3) == 0xFF) found_ = true;
  }

  uint64_t Segment(uint64_t at, uint64_t end) {
    while (!stop_ && at < end) {
      Element e;
      if (!Parse(at, &e) || e.id == kSegment || e.id == 0x1A45DFA3) return at;
      at = e.id == kCluster ? Cluster(e.payload, e.end) : Skip(e);
    }
    return at;
  }

  uint64_t Cluster(uint64_t at, uint64_t end) {
    while (!stop_ && at < end) {
      Element e;
      if (!Parse(at, &e) || Above(e.id)) return at;
      if (e.id == 0xA0) {
        at = Group(e.payload, e.end);
        continue;
      }
      if (e.id == 0xA3) Look(e);
      at = Skip(e);
    }
    return at;
  }

  uint64_t Group(uint64_t at, uint64_t end) {
    while (!stop_ && at < end) {
      Element e;
      if (!Parse(at, &e) || Above(e.id) || OfCluster(e.id)) return at;
      if (e.id == 0xA1) Look(e);
      at = Skip(e);
    }
    return at;
  }

  const std::string& bytes_;
  bool stop_ = false;
  bool found_ = false;
};

}  // namespace

void RunMatroskaLacesFuzzInput(const uint8_t* data, size_t size) {
  if (size < 2) return;
  const size_t piece = size_t{data[0]} + 1;
  const std::string file(reinterpret_cast<const char*>(data) + 2, size - 2);
  const size_t jump = file.size() * data[1] / 256;
  const auto reader = [&file](uint64_t offset, uint8_t* into, size_t length) -> size_t {
    if (offset >= file.size()) return 0;
    const size_t count = std::min<uint64_t>(length, file.size() - offset);
    std::memcpy(into, file.data() + offset, count);
    return count;
  };
  {
    MatroskaLaces laces(reader);
    ReadAndCheck(laces, file, jump, piece);
    ReadAndCheck(laces, file, 0, piece);
  }
  MatroskaLaces laces(reader);
  const std::string handed = ReadAndCheck(laces, file, 0, piece);
  Check(LibraryWalk(handed).NoUnreadableBlock(), "a block of 256 laced frames left where the library reads it");
}

}  // namespace test
