// Every kept text subtitle input (hand-made styled SubRip, MicroDVD and MPL2 files, hostile and
// not, and former fuzz findings) goes once through the fuzz harness: each must end cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/modules/tolvane_vt_avcodec/fuzz/cue_text_bounds_fuzz_harness.h"
#include "tests/support/kept_inputs.h"

namespace {

TEST(CueTextBoundsFuzzReplay, KeptInputsEndCleanly) {
  const std::filesystem::path fixtures = std::string(TL_SOURCE_DIR) + "/tests/modules/tolvane_vt_avcodec/fixtures";
  const auto inputs = test::KeptInputs({fixtures / "cue-text", fixtures / "cue-text-fuzz"});
  ASSERT_FALSE(inputs.empty());
  test::ReplayEach(inputs, test::RunCueTextBoundsFuzzInput);
}

}  // namespace
