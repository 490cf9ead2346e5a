// Every kept input of the subtitle services' fuzzers (hand-made inputs and former fuzz
// crashes) goes once through its fuzz harness: each must end cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/subtitles/fuzz/napisy24_answer_fuzz_harness.h"
#include "tests/subtitles/fuzz/opensubtitles_reply_fuzz_harness.h"
#include "tests/subtitles/fuzz/subtitle_archive_fuzz_harness.h"
#include "tests/support/kept_inputs.h"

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
    const auto inputs = test::KeptInputs({fixtures / fuzzer.seeds, fixtures / fuzzer.crashes});
    ASSERT_FALSE(inputs.empty()) << fuzzer.seeds;
    test::ReplayEach(inputs, fuzzer.run);
  }
}

}  // namespace
