// Every kept Napisy24-side answer (hand-made answers and former fuzz crashes) goes once
// through the fuzz harness: each must end cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/subtitles/fuzz/napisy24_answer_fuzz_harness.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(Napisy24AnswerFuzzReplay, KeptInputsEndCleanly) {
  std::vector<std::filesystem::path> inputs;
  const std::filesystem::path fixtures = std::string(TL_SOURCE_DIR) + "/tests/subtitles/fixtures";
  for (const auto& dir : {fixtures / "answers", fixtures / "answer-fuzz"}) {
    if (!std::filesystem::is_directory(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.is_regular_file()) inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  ASSERT_FALSE(inputs.empty());
  for (const auto& path : inputs) {
    SCOPED_TRACE(path.filename().string());
    const std::string bytes = test::ReadAll(path);
    test::RunNapisy24AnswerFuzzInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  }
}

}  // namespace
