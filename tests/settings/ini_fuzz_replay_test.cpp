// Every kept fuzz input (former crashes and hand-made hostile files) and every fixture
// translation goes once through the fuzz harness: each must end cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/settings/fuzz/ini_fuzz_harness.h"
#include "tests/support/kept_inputs.h"

namespace {

TEST(IniFuzzReplay, KeptInputsEndCleanly) {
  const std::filesystem::path fixtures = std::string(TL_SOURCE_DIR) + "/tests/settings/fixtures";
  const auto inputs = test::KeptInputs({fixtures / "Lang", fixtures / "fuzz"});
  ASSERT_GE(inputs.size(), 2u);
  test::ReplayEach(inputs, test::RunIniFuzzInput);
}

}  // namespace
