#include "app/start_trace.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace tl::app {
namespace {

// The process's start on the boot clock, from /proc (in clock ticks); 0 when unreadable.
double ProcessStartMs() {
  std::FILE* stat = std::fopen("/proc/self/stat", "r");
  if (stat == nullptr) return 0;
  char line[1024] = {};
  const bool read = std::fgets(line, sizeof line, stat) != nullptr;
  std::fclose(stat);
  if (!read) return 0;
  // The name in parentheses may hold spaces; the fields after it are plain.
  const char* field = nullptr;
  for (const char* c = line; *c != '\0'; ++c) {
    if (*c == ')') field = c + 1;
  }
  if (field == nullptr) return 0;
  unsigned long long start = 0;
  // Field 22 is the 20th after the name.
  if (std::sscanf(field, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                  &start) != 1) {
    return 0;
  }
  return static_cast<double>(start) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Resident memory now, in kB; 0 when unreadable.
long ResidentKb() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  long size = 0, resident = 0;
  const bool read = std::fscanf(statm, "%ld %ld", &size, &resident) == 2;
  std::fclose(statm);
  return read ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

}  // namespace

void MarkStartStep(const char* step) {
  static const char* const file = std::getenv("TOLVANE_START_TRACE");
  if (file == nullptr || *file == '\0') return;
  static const double startMs = ProcessStartMs();
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
  std::FILE* out = std::fopen(file, "a");
  if (out == nullptr) return;
  std::fprintf(out, "%.1f %s %ld\n", nowMs - startMs, step, ResidentKb());
  std::fclose(out);
}

}  // namespace tl::app
