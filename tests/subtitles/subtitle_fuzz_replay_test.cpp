// Every kept input of the subtitle services' fuzzers (hand-made inputs and former fuzz
// crashes) goes once through its fuzz harness: each must end cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/subtitles/fuzz/napisy24_answer_fuzz_harness.h"
#include "tests/subtitles/fuzz/opensubtitles_reply_fuzz_harness.h"
#include "tests/subtitles/fuzz/subtitle_archive_fuzz_harness.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(SubtitleFuzzReplay, KeptInputsEndCleanly) {
  struct Fuzzer {
    const char* seeds;    // hand-made inputs
    const char* crashes;  // former findings of the fuzzer
    void (*run)(const uint8_t*, size_t);
  };
  const Fuzzer fuzzers[] = {
      {"archives", "fuzz", test::RunSubtitleArchiveFuzzInput},
      {"replies", "reply-fuzz", test::RunOpenSubtitlesReplyFuzzInput},
      {"answers", "answer-fuzz", test::RunNapisy24AnswerFuzzInput},
  };
  const std::filesystem::path fixtures = std::string(TL_SOURCE_DIR) + "/tests/subtitles/fixtures";
  for (const Fuzzer& fuzzer : fuzzers) {
    std::vector<std::filesystem::path> inputs;
    for (const auto& dir : {fixtures / fuzzer.seeds, fixtures / fuzzer.crashes}) {
      if (!std::filesystem::is_directory(dir)) continue;
      for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
    std::sort(inputs.begin(), inputs.end());
    ASSERT_FALSE(inputs.empty()) << fuzzer.seeds;
    for (const auto& path : inputs) {
      SCOPED_TRACE(path.filename().string());
      const std::string bytes = test::ReadAll(path);
      fuzzer.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
  }
}

}  // namespace
