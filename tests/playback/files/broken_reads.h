// Reads broken by a signal. While a BrokenReads lives on a thread, each read of a file there
// (pread) first fails with EINTR, as a read waiting on a slow disk does when a signal is handled
// on its thread; asked again, it reads. The test program's own pread stands in for the C
// library's to do so (broken_reads.cpp).
#pragma once

namespace test {

class BrokenReads {
 public:
  BrokenReads();
  ~BrokenReads();
  BrokenReads(const BrokenReads&) = delete;
  BrokenReads& operator=(const BrokenReads&) = delete;

  // The reads broken so far.
  int broken() const;
};

}  // namespace test
