// Blocks of a Matroska file that the playback core's Matroska library cannot read, found as
// the core reads the file and hidden from it. That library counts the frames of a laced block
// with an 8-bit index up to their last one: a block that says it holds 256 frames (the count
// byte 255) never ends that count. With fixed-size lacing it loops for ever on the spot, one
// core busy until the program ends; with the other lacings it reads until it runs off the
// block and gives it up. So no such block can ever be read, and hiding it (its ID made that of
// a Void element, the same length) loses nothing the core could play.
// Pure logic over a reader of the file's bytes; one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>

namespace tl::vlc_plugins {

class MatroskaLaces {
 public:
  // Copies up to `length` bytes at `offset` into `into`; the count copied (0 at the end).
  using Reader = std::function<size_t(uint64_t offset, uint8_t* into, size_t length)>;

  explicit MatroskaLaces(Reader reader);

  // Called with every read the core makes, before its bytes are handed over: learns the
  // clusters the read reaches (walked from the file's start, from the cluster before, or
  // starting where the read starts) and the blocks in them, and hides those that cannot be
  // read in `data`, the file's bytes from `offset`.
  void Read(uint64_t offset, uint8_t* data, size_t length);

  // File offsets of the IDs of the blocks found so far that cannot be read.
  const std::set<uint64_t>& hidden() const { return hidden_; }

 private:
  struct Header {
    uint32_t id = 0;
    uint64_t payload = 0;  // offset of the payload
    uint64_t end = 0;      // offset after it; UINT64_MAX for an unknown size
  };

  bool ReadHeader(uint64_t at, Header* header);
  // Walks the top-level elements (and into a Segment) from `at` while they start before
  // `until`; learns and scans every Cluster met. Returns where it stopped.
  uint64_t WalkFrom(uint64_t at, uint64_t until);
  // Scans the blocks of the cluster whose payload starts at `payload`; its end when its size
  // is unknown is where the first element that is none of its own begins.
  uint64_t ScanCluster(uint64_t payload, uint64_t end);
  void CheckBlock(uint64_t id_at, uint64_t payload, uint64_t end);

  Reader reader_;
  uint64_t frontier_ = 0;  // the walk from the file's start got this far
  bool frontier_done_ = false;
  std::map<uint64_t, uint64_t> clusters_;  // start of the ID -> end, scanned
  std::set<uint64_t> hidden_;
};

}  // namespace tl::vlc_plugins
