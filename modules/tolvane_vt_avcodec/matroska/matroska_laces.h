// Blocks of a Matroska file that the playback core's Matroska library cannot read, found as
// the core reads the file and hidden from it. That library counts the frames of a laced block
// with an 8-bit index up to their last one: a block that says it holds 256 frames (the count
// byte 255) never ends that count. With fixed-size lacing it loops for ever on the spot, one
// core busy until the program ends; with the other lacings it reads until it runs off the
// block and gives it up. So no such block can ever be read, and hiding it (its ID made that of
// a Void element, the same length) loses nothing the core could play.
//
// The file's structure is walked as the library walks it, in step with the core's reads: a
// block group ends where an element of its cluster or above begins, whatever its size says
// (so a group inside a group is read as the cluster's next group), and a cluster where an
// element of the segment begins. What lies behind the walk is forgotten but for the last
// hidden blocks, and the walk to a read far ahead of it is bounded: past that bound the walk
// starts again where the read starts. Memory and the work of one read stay the same whatever
// the file.
//
// The library reads the whole of a file's first cluster into memory when it opens the file,
// an object for every element in it, and so the last cluster of a file whose information
// gives no duration (it reads that cluster for one); no film has a cluster of hundreds of
// thousands of elements. Such a cluster is cut where it passes that bound: the file ends there
// for the core, and the filter says so in the library's log. Other clusters are read an element at a time, and
// are read whole.
//
// The library steps through clusters that hold no block one at a time, some millions a
// second: a run of them after a film's end held the end for as long. A run of such clusters is
// made one Void element, its first bytes rewritten as that element's header, which the
// library steps over at once; no block is in it, so nothing it could play is lost.
// Pure logic over a reader of the file's bytes; one thread.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

namespace tl::vlc_plugins {

class MatroskaLaces {
 public:
  // Copies up to `length` bytes at `offset` into `into`; the count copied (0 at the end).
  using Reader = std::function<size_t(uint64_t offset, uint8_t* into, size_t length)>;

  // The most hidden blocks behind the walk kept for reads that go back over them.
  static constexpr size_t kRemembered = 4096;
  // The most elements walked on the way from where the walk is to a read ahead of it: the
  // core skips a few when it leaves a group or a cluster early; farther is a jump (to the
  // file's index, to a cluster it lists), where the walk starts again.
  static constexpr size_t kMostSkipped = 64;
  // The most elements a cluster the library reads whole may hold (those of its block groups
  // counted).
  static constexpr size_t kMostInCluster = size_t{1} << 18;
  // The fewest clusters without a block in a row made one Void element, and the most (the
  // walk's work in one read).
  static constexpr size_t kLeastInEmptyRun = 64;
  static constexpr size_t kMostInEmptyRun = size_t{1} << 18;

  explicit MatroskaLaces(Reader reader);

  // Called with every read the core makes, before its bytes are handed over: walks the file's
  // elements the read reaches and hides in `data` (the file's bytes from `offset`) the blocks
  // that cannot be read. Returns how many of the bytes the core may have: fewer than `length`
  // (0 from there on) where a cluster is cut.
  size_t Read(uint64_t offset, uint8_t* data, size_t length);

  // How many hidden blocks and runs are kept: at most kRemembered of each.
  size_t remembered() const { return std::max(remembered_.size(), runs_.size()); }

 private:
  enum class Level : uint8_t { kFile, kSegment, kCluster, kGroup };
  enum class Step : uint8_t { kOn, kEnd, kLost, kCut };

  struct Header {
    uint32_t id = 0;
    uint64_t payload = 0;  // offset of the payload
    uint64_t end = 0;      // offset after it; UINT64_MAX for an unknown size
  };
  // A run of clusters without a block made one Void element: its header's bytes at `at`.
  struct HiddenRun {
    uint64_t at = 0;
    std::array<uint8_t, 9> header{};
  };

  // The bytes at `offset`, from the read under way where it holds them.
  size_t Fetch(uint64_t offset, uint8_t* into, size_t length);
  // False at the end of the file (`*lost` false) or where no element can begin (`*lost`).
  bool ReadHeader(uint64_t at, Header* header, bool* lost);
  bool CannotBeRead(const Header& block);
  // Into `cluster`, whose elements are counted from its first; or over it and the clusters
  // without a block after it, made one Void element.
  Step EnterCluster(const Header& cluster);
  // Where the cluster `cluster` ends when it holds no block; 0 when it holds one or cannot
  // be told.
  uint64_t EmptyClusterEnd(const Header& cluster);
  // Where a run of at least kLeastInEmptyRun clusters without a block that starts with
  // `cluster` ends; 0 for a shorter run.
  uint64_t EmptyRunEnd(const Header& cluster);
  void HideRun(uint64_t at, uint64_t end);
  // Whether the segment information `info` gives a duration.
  bool GivesDuration(const Header& info);
  // Writes into the read under way what is hidden of its bytes.
  void ApplyHidden(uint64_t offset, uint8_t* data, uint64_t until);
  // One element at the walk's place, or one level up.
  Step Advance();
  void Hide(uint64_t id_at);
  // Starts the walk again at `at` when an element of the file's top or the segment's begins
  // there; false, the walk lost, otherwise.
  bool StartAt(uint64_t at);
  void Lose();

  Reader reader_;
  // The read under way.
  uint64_t read_at_ = 0;
  uint8_t* read_data_ = nullptr;
  size_t read_length_ = 0;

  // The walk: the next element begins at `at_`, inside the levels open up to `level_`.
  bool walking_ = true;
  uint64_t at_ = 0;
  Level level_ = Level::kFile;
  uint64_t segment_end_;
  uint64_t cluster_end_;
  uint64_t group_end_;
  size_t in_cluster_ = 0;  // elements of the open cluster walked
  // Whether the open cluster is one the library reads whole: the file's first (where it
  // begins; UINT64_MAX until the walk meets one), or any while its information gives no
  // duration.
  bool read_whole_ = false;
  uint64_t first_cluster_;
  bool duration_given_ = false;
  // Where the file ends for the core, a cluster cut; UINT64_MAX while none is.
  uint64_t cut_at_;
  // Every hidden block from `known_from_` up to `at_`, oldest first.
  std::deque<uint64_t> remembered_;
  std::deque<HiddenRun> runs_;
  uint64_t known_from_ = 0;
};

}  // namespace tl::vlc_plugins
