/*
 * Cuts the input into a piece size, a starting point and a file, then has one laces check read
 * that file twice. The reader callback serves the check's own look-ups from the same bytes, cut
 * short at the end of the file. A broken rule aborts the process, which a fuzzer reports as a
 * crash.
 */
#include "tests/modules/fuzz/matroska_laces_fuzz_harness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "modules/tolvane_vt_avcodec/matroska_laces.h"

namespace test {
namespace {

using tl::vlc_plugins::MatroskaLaces;

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "matroska laces: %s\n", what);
  std::abort();
}

// Reads [from, end of file) in pieces and checks every byte handed over.
void ReadAndCheck(MatroskaLaces& laces, const std::string& file, size_t from, size_t piece) {
  std::string data;
  for (size_t at = from; at < file.size(); at += piece) {
    data.assign(file, at, piece);
    laces.Read(at, reinterpret_cast<uint8_t*>(data.data()), data.size());
    for (size_t i = 0; i < data.size(); ++i) {
      if (data[i] == file[at + i]) continue;
      const auto was = static_cast<unsigned char>(file[at + i]);
      Check(static_cast<unsigned char>(data[i]) == 0xEC && (was == 0xA3 || was == 0xA1),
            "a byte changed that is no block's ID");
      Check(laces.hidden().count(at + i) == 1, "a byte changed that is not a hidden block's");
    }
  }
  for (uint64_t hidden : laces.hidden()) Check(hidden < file.size(), "a hidden block outside the file");
}

}  // namespace

void RunMatroskaLacesFuzzInput(const uint8_t* data, size_t size) {
  if (size < 2) return;
  const size_t piece = size_t{data[0]} + 1;
  const std::string file(reinterpret_cast<const char*>(data) + 2, size - 2);
  // Data byte 128 with a 1000-byte file starts at 500; at most 255/256 of the size, so a non-empty
  // file has something left to read.
  const size_t jump = file.size() * data[1] / 256;
  MatroskaLaces laces([&file](uint64_t offset, uint8_t* into, size_t length) -> size_t {
    if (offset >= file.size()) return 0;
    const size_t count = std::min<uint64_t>(length, file.size() - offset);
    std::memcpy(into, file.data() + offset, count);
    return count;
  });
  // Both readings share one object, so blocks hidden after the jump are still known in the second.
  ReadAndCheck(laces, file, jump, piece);
  ReadAndCheck(laces, file, 0, piece);
}

}  // namespace test
