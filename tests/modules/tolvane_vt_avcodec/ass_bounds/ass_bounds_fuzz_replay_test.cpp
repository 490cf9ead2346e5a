// Every kept ASS/SSA input (hand-made scripts, hostile and not, and former fuzz findings) goes
// once through the fuzz harness: each must end cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/modules/tolvane_vt_avcodec/fuzz/ass_bounds_fuzz_harness.h"
#include "tests/support/kept_inputs.h"

namespace {

TEST(AssBoundsFuzzReplay, KeptInputsEndCleanly) {
  const std::filesystem::path fixtures = std::string(TL_SOURCE_DIR) + "/tests/modules/tolvane_vt_avcodec/fixtures";
  const auto inputs = test::KeptInputs({fixtures / "ass", fixtures / "ass-fuzz"});
  ASSERT_FALSE(inputs.empty());
  test::ReplayEach(inputs, test::RunAssBoundsFuzzInput);
}

}  // namespace
