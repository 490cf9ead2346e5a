// Every kept input of the AVI header fuzzer (hand-made files and former findings) goes once
// through its harness: each must end cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/playback/files/fuzz/avi_header_fuzz_harness.h"
#include "tests/support/kept_inputs.h"

namespace {

TEST(AviHeaderFuzzReplay, KeptInputsEndCleanly) {
  const std::filesystem::path fixtures = std::string(TL_SOURCE_DIR) + "/tests/playback/files/fixtures";
  const auto inputs = test::KeptInputs({fixtures / "avi-header", fixtures / "avi-header-fuzz"});
  ASSERT_FALSE(inputs.empty());
  test::ReplayEach(inputs, test::RunAviHeaderFuzzInput);
}

}  // namespace
