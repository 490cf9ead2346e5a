// The real program started ten times with a 1080p film while busy loops keep every core
// twice over busy, under a private X server with a window manager: the first picture may take
// long, and the program lives through every start.
//
// Runs with the machine to itself (labelled quiet): it makes the machine busy on purpose.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/tolvane_program.h"
#include "tests/support/generated_media.h"
#include "tests/support/private_xvfb.h"

namespace {

using test::Bluish;

namespace fs = std::filesystem;
using namespace std::chrono_literals;


// Two spinning threads per core until the object goes.
class BusyLoops {
 public:
  BusyLoops() {
    const unsigned count = 2 * std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < count; ++i) {
      threads_.emplace_back([this] {
        while (!stop_.load(std::memory_order_relaxed)) {
        }
      });
    }
  }
  ~BusyLoops() {
    stop_ = true;
    for (std::thread& thread : threads_) thread.join();
  }
  BusyLoops(const BusyLoops&) = delete;
  BusyLoops& operator=(const BusyLoops&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

class TolvaneBusyStart : public ::testing::Test {
 protected:
  test::PrivateXvfb x_{1280, 800};
  test::WindowManager wm_;
};

// Each start lasts until its first picture shows or 12 s have passed since its window came,
// longer than the 10 s after which the program once ended itself when no picture had come.
TEST_F(TolvaneBusyStart, TenStartsOnABusyMachineAllLive) {
  const fs::path film = test::GeneratedMedia(
      "tolvane_blue_1080p_4s.mkv",
      {"-f", "lavfi", "-i", "color=c=blue:s=1920x1080:r=25:d=4", "-f", "lavfi", "-i",
       "sine=frequency=440:sample_rate=48000:duration=4", "-af", "volume=0.1", "-c:v", "libx264", "-preset",
       "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac"});
  const BusyLoops busy;
  int pictures = 0;
  for (int start = 1; start <= 10; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    const test::TolvaneHome home;
    std::string window;
    auto run = test::StartWithMainWindow(home, {"--media", film.string()}, window);
    ASSERT_FALSE(window.empty());
    const bool picture = test::WaitUntil(
        [&] {
          const test::WindowGeometry g = test::GeometryOf(window);
          return Bluish(test::Shoot({g.x + g.width / 2, g.y + g.height / 2, 1, 1}).at(0, 0));
        },
        12s, 100ms);
    pictures += picture ? 1 : 0;
    ASSERT_FALSE(run->WaitExit(0ms).has_value()) << "the program lives";
    run->Terminate();
    EXPECT_EQ(run->WaitExit(), 0);
  }
  std::printf("busy starts: the first picture within 12 s in %d of 10\n", pictures);
  RecordProperty("pictures_within_12s", pictures);
}

}  // namespace
