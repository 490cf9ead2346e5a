// Every kept fuzz input (former crashes and hand-made hostile files) and every fixture
// translation goes once through the fuzz harness: each must end cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/settings/fuzz/ini_fuzz_harness.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(IniFuzzReplay, KeptInputsEndCleanly) {
  const std::filesystem::path fixtures = std::string(TL_SOURCE_DIR) + "/tests/settings/fixtures";
  std::vector<std::filesystem::path> inputs;
  for (const auto& dir : {fixtures / "Lang", fixtures / "fuzz"}) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
  }
  std::sort(inputs.begin(), inputs.end());
  ASSERT_GE(inputs.size(), 2u);
  for (const auto& path : inputs) {
    SCOPED_TRACE(path.filename().string());
    const std::string bytes = test::ReadAll(path);
    test::RunIniFuzzInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
}

}  // namespace
