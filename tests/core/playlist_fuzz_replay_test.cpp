// Every kept playlist input (hand-made hostile documents and former fuzz crashes) goes
// once through the fuzz harness: each must end cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/core/fuzz/playlist_fuzz_harness.h"
#include "tests/support/kept_inputs.h"

namespace {

TEST(PlaylistFuzzReplay, KeptInputsEndCleanly) {
  const std::filesystem::path fixtures = std::string(TL_SOURCE_DIR) + "/tests/core/fixtures";
  const auto inputs = test::KeptInputs({fixtures / "playlists", fixtures / "fuzz"});
  ASSERT_FALSE(inputs.empty());
  test::ReplayEach(inputs, test::RunPlaylistFuzzInput);
}

}  // namespace
