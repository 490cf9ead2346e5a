// Every tool on inputs that are missing, empty, cut short, garbage, a folder or a FIFO:
// a negative result, never a crash or a hang, and the input left as it was.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vlc/libvlc.h>

extern "C" {
#include <libavutil/error.h>
}

#include "libvlc-additions/tolvane_media_tools.h"
#include "tests/libvlc-additions/media_probe.h"
#include "tests/libvlc-additions/media_tool_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Positive, so it can't be mistaken for a real expected code, all of which are negative.
constexpr int kAnyNegative = 1;  // stands for "some negative code" in the tables

struct BadInput {
  std::string name;
  fs::path path;
  int code;  // the expected negative code, or kAnyNegative
};

std::vector<BadInput> MakeBadInputs(const test::TempDir& dir) {
  // The fixed seed gives the same 4096 bytes in each run, so a failure can be repeated.
  std::string garbage(4096, '\0');
  std::mt19937 rng(11);
  for (char& c : garbage) c = static_cast<char>(rng());
  const auto fifo = dir.path() / "fifo.mkv";
  // Nothing opens this FIFO for writing, so a tool that opens it for reading in the ordinary
  // blocking way would wait forever; the timeout in the test exists for that.
  EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(dir.path() / "folder.mkv");
  // Exact codes are listed where the kind of path decides the outcome. Where a regular file's
  // contents are at fault, the code depends on how far parsing gets, so any negative one will do.
  return {
      {"missing", dir.path() / "missing.mkv", AVERROR(ENOENT)},
      {"zero bytes", dir.Write("empty.mkv", ""), kAnyNegative},
      {"cut short", dir.Write("cut.mkv", test::ReadAll(test::MovieMkv()).substr(0, 300)),
       kAnyNegative},
      {"garbage", dir.Write("garbage.mkv", garbage), kAnyNegative},
      {"folder", dir.path() / "folder.mkv", AVERROR(EINVAL)},
      {"FIFO", fifo, AVERROR(EINVAL)},
  };
}

// One entry per input position of a tool: those with two inputs appear twice, with the bad path in
// one slot and a good file in the other. The remux flag chooses how the test reads the result.
struct Tool {
  const char* name;
  bool remux;  // result -1 with the code in the error text
  std::function<int(const char* bad, const fs::path& out)> run;
};

std::vector<Tool> Tools() {
  // Held as strings and captured by value, so the c_str() pointers stay valid when the lambdas run
  // after this function has returned.
  const std::string movie = test::MovieMkv().string();
  const std::string voice = test::VoiceFromHalfSecond().string();
  return {
      {"extract", true,
       [](const char* bad, const fs::path& out) {
         return libvlc_tolvane_extract_audio_track(bad, 0, out.c_str(), nullptr, nullptr, nullptr,
                                                   nullptr);
       }},
      {"mux movie", true,
       [voice](const char* bad, const fs::path& out) {
         return libvlc_tolvane_mux_audio_track(bad, voice.c_str(), out.c_str(), 0, "t", "pol",
                                               nullptr, nullptr, nullptr);
       }},
      {"mux audio", true,
       [movie](const char* bad, const fs::path& out) {
         return libvlc_tolvane_mux_audio_track(movie.c_str(), bad, out.c_str(), 0, "t", "pol",
                                               nullptr, nullptr, nullptr);
       }},
      {"level", false,
       [](const char* bad, const fs::path&) {
         // The results are left uninitialised here and in the similar entries below, because the
         // call is expected to fail and nothing reads them.
         float out[2];
         return libvlc_tolvane_analyze_audio_level(bad, 0, 0, 0, out, nullptr, nullptr);
       }},
      {"info", false,
       [](const char* bad, const fs::path&) {
         int64_t d;
         int r, c;
         return libvlc_tolvane_get_audio_info(bad, 0, &d, &r, &c);
       }},
      {"profile", false,
       [](const char* bad, const fs::path&) {
         libvlc_tolvane_audio_profile_block blocks[4];
         int count;
         return libvlc_tolvane_analyze_audio_profile_segment(bad, 0, 0, 1000000, 400000, blocks, 4,
                                                             &count, nullptr, nullptr);
       }},
      {"subtitle index", false,
       [](const char* bad, const fs::path&) {
         int index;
         return libvlc_tolvane_get_subtitle_stream_index(bad, 0, &index);
       }},
      {"subtitle extraction", false,
       [](const char* bad, const fs::path& out) {
         return libvlc_tolvane_extract_subtitle(bad, 0, out.c_str(), nullptr);
       }},
      {"mix movie", false,
       [voice](const char* bad, const fs::path& out) {
         return libvlc_tolvane_mix_ai_audio(bad, voice.c_str(), out.c_str(), 0, 2, 1, 1, -30, 0,
                                            nullptr, nullptr, nullptr);
       }},
      {"mix voice", false,
       [movie](const char* bad, const fs::path& out) {
         return libvlc_tolvane_mix_ai_audio(movie.c_str(), bad, out.c_str(), 0, 2, 1, 1, -30, 0,
                                            nullptr, nullptr, nullptr);
       }},
      {"concat", false,
       [](const char* bad, const fs::path& out) {
         // A single chunk needs no arrays: the addresses of the path, skip and count act as arrays
         // of length 1. Both numbers are valid, which leaves the path as the only reason to fail.
         const int64_t skip = 0;
         const int64_t count = 1;
         return libvlc_tolvane_concat_ai_audio_chunk_files(&bad, &skip, &count, 1, out.c_str(),
                                                           nullptr);
       }},
  };
}

// A reader blocked in opening the FIFO is released by a writer that opens it.
void ReleaseFifo(const fs::path& fifo) {
  // With O_NONBLOCK, opening a FIFO that has no reader fails at once instead of blocking in turn.
  // Without O_CREAT or O_TRUNC, a missing path stays missing and a regular file keeps its bytes.
  const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  if (fd >= 0) close(fd);
}

TEST(BadInput, EveryToolFailsCleanlyAndLeavesTheInputAlone) {
  test::TempDir dir;
  const auto inputs = MakeBadInputs(dir);
  for (const auto& tool : Tools()) {
    for (const auto& input : inputs) {
      const std::string what = std::string(tool.name) + " on " + input.name;
      // Only regular files are read for the comparison; reading the FIFO here would block the test
      // itself.
      const bool regular = fs::is_regular_file(input.path);
      const bool existed = fs::exists(input.path);
      const std::string before = regular ? test::ReadAll(input.path) : "";
      const auto out = dir.path() / "out.mka";
      libvlc_clearerr();
      // The tool runs on its own thread so that a hang can be noticed by the timed wait and
      // reported, rather than stalling the whole test.
      auto run = std::async(std::launch::async, [&] {
        const int result = tool.run(input.path.c_str(), out);
        const char* text = libvlc_errmsg();  // per thread: read it here
        return std::make_pair(result, std::string(text != nullptr ? text : ""));
      });
      if (run.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        // The release has to come before the wait: run.wait(), and the future's destructor too,
        // block until the tool returns. The result of such a run is not checked.
        ReleaseFifo(input.path);
        ADD_FAILURE() << what << ": hangs";
        run.wait();
        continue;
      }
      const auto [result, text] = run.get();
      if (tool.remux) {
        // These tools return a bare -1, so the particular error can be told only from the message.
        EXPECT_EQ(result, -1) << what;
        if (input.code == kAnyNegative) {
          // rfind with position 0 matches at the start or not at all, which makes it a prefix
          // test.
          EXPECT_EQ(text.rfind("Tolvane remux: ", 0), 0u) << what << ": " << text;
        } else {
          EXPECT_EQ(text, "Tolvane remux: " + test::FfmpegErrorText(input.code)) << what;
        }
      } else if (input.code == kAnyNegative) {
        EXPECT_LT(result, 0) << what;
      } else {
        EXPECT_EQ(result, input.code) << what;
      }
      if (regular) {
        EXPECT_EQ(test::ReadAll(input.path), before) << what;
      }
      // Covers the inputs that have no bytes to compare: the missing file must not be created, and
      // the folder and FIFO must still be there for the next tool.
      EXPECT_EQ(fs::exists(input.path), existed) << what;
      // All runs share one output path, so whatever this one left is cleared; removing an absent
      // file is not an error.
      fs::remove(out);
    }
  }
}

}  // namespace
