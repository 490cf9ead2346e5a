// Every kept ASS/SSA input (hand-made scripts, hostile and not, and former fuzz findings) goes
// once through the fuzz harness: each must end cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/modules/fuzz/ass_bounds_fuzz_harness.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(AssBoundsFuzzReplay, KeptInputsEndCleanly) {
  std::vector<std::filesystem::path> inputs;
  const std::filesystem::path fixtures = std::string(TL_SOURCE_DIR) + "/tests/modules/fixtures";
  for (const auto& dir : {fixtures / "ass", fixtures / "ass-fuzz"}) {
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.is_regular_file()) inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  ASSERT_FALSE(inputs.empty());
  for (const auto& path : inputs) {
    SCOPED_TRACE(path.filename().string());
    const std::string bytes = test::ReadAll(path);
    test::RunAssBoundsFuzzInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
}

}  // namespace
