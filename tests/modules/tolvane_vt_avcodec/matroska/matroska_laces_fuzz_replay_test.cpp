// Every kept Matroska input of the laces fuzzer (a hand-made file and former findings) goes
// once through its harness: each must end cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/modules/tolvane_vt_avcodec/fuzz/matroska_laces_fuzz_harness.h"
#include "tests/support/kept_inputs.h"

namespace {

TEST(MatroskaLacesFuzzReplay, KeptInputsEndCleanly) {
  const std::filesystem::path fixtures = std::string(TL_SOURCE_DIR) + "/tests/modules/tolvane_vt_avcodec/fixtures";
  const auto inputs = test::KeptInputs({fixtures / "matroska-laces", fixtures / "matroska-laces-fuzz"});
  ASSERT_FALSE(inputs.empty());
  test::ReplayEach(inputs, test::RunMatroskaLacesFuzzInput);
}

}  // namespace
