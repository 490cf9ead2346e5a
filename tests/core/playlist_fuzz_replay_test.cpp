// Every kept playlist input (hand-made hostile documents and former fuzz crashes) goes
// once through the fuzz harness: each must end cleanly.
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/core/fuzz/playlist_fuzz_harness.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(PlaylistFuzzReplay, KeptInputsEndCleanly) {
  std::vector<std::filesystem::path> inputs;
  const std::filesystem::path fixtures = std::string(TL_SOURCE_DIR) + "/tests/core/fixtures";
  for (const auto& dir : {fixtures / "playlists", fixtures / "fuzz"}) {
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.is_regular_file()) inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  ASSERT_FALSE(inputs.empty());
  for (const auto& path : inputs) {
    SCOPED_TRACE(path.filename().string());
    const std::string bytes = test::ReadAll(path);
    test::RunPlaylistFuzzInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
}

}  // namespace
