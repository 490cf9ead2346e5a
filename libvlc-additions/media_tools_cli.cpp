// tolvane-media-tools: runs one media tool of the playback library on given files and
// prints its progress. Ctrl-C cancels extraction and mux through their cancel callback.
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <vlc/vlc.h>

#include "libvlc-additions/tolvane_media_tools.h"

namespace {

// A volatile sig_atomic_t is a type that a signal handler may portably write, so OnInterrupt only
// sets it and AskCancel reads it when the tool next polls.
volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) { g_interrupted = 1; }

void PrintProgress(void*, int percent) {
  std::printf("progress %d\n", percent);
  // Flushed on each line because stdout is fully buffered when it is a pipe, and a program reading
  // it would otherwise get the progress in late bursts.
  std::fflush(stdout);
}

int AskCancel(void*) { return g_interrupted ? 1 : 0; }

constexpr char kUsage[] =
    "usage: tolvane-media-tools COMMAND ARGS...\n"
    "  extract SRC AUDIO_INDEX DST\n"
    "  mux SRC AUDIO DST [--offset-us N] [--title TEXT] [--lang CODE]\n"
    "  level FILE [--window-ms N] [--period-ms N] [--max-loud-blocks N]\n"
    "  info FILE [AUDIO_INDEX]\n"
    "  profile FILE AUDIO_INDEX START_US END_US BLOCK_US\n"
    "  sub-index FILE N\n"
    "  sub-extract FILE N DST\n"
    "  mix MOVIE VOICE OUT [--track N] [--channels N] [--voice-gain G] [--movie-gain G]\n"
    "      [--threshold-db D] [--max-boost-db D] [--lang CODE]\n"
    "      [--segment START_FRAME LENGTH_FRAMES PREROLL_FRAMES]\n"
    "  concat OUT [--lang CODE] CHUNK SKIP COUNT [CHUNK SKIP COUNT...]\n"
    "  concat-list LIST OUT [--lang CODE]\n";

// Carries no detail: main answers it with the usage text and exit status 64.
class UsageError {};

// Converts the whole text or throws UsageError. from_chars takes no leading space or plus sign,
// and empty or out-of-range text sets ec. The range is that of T, so 3000000000 passes as int64_t
// but not as int.
template <typename T>
T Number(const char* text) {
  T value{};
  const char* end = text + std::strlen(text);
  const auto [ptr, ec] = std::from_chars(text, end, value);
  // "12ms" parses as 12 with ptr left at the m, so comparing ptr with end is what rejects trailing
  // characters.
  if (ec != std::errc() || ptr != end) throw UsageError();
  return value;
}

// Positional arguments and "--name value" options (some options take several values).
struct Arguments {
  // These pointers, like the option values, refer to argv, which outlives the run.
  std::vector<const char*> positional;
  std::vector<std::pair<std::string, std::vector<const char*>>> options;

  Arguments(int argc, char** argv, int first) {
    for (int i = first; i < argc; ++i) {
      // Only a double dash marks an option, so a negative number such as -5 can stand as a
      // positional argument.
      if (std::strncmp(argv[i], "--", 2) != 0) {
        positional.push_back(argv[i]);
        continue;
      }
      const std::string name = argv[i] + 2;
      const int values = name == "segment" ? 3 : 1;
      // Refuses an option whose values would run past the end: with argc 5, an option at index 4
      // would need index 5, and 4 + 1 >= 5 throws. Every stored option therefore has its one
      // value, or three for segment, and the code below indexes the list without checking.
      if (i + values >= argc) throw UsageError();
      std::vector<const char*> list(argv + i + 1, argv + i + 1 + values);
      options.emplace_back(name, list);
      // Steps over the values, so that a value beginning with two dashes is not taken for another
      // option.
      i += values;
    }
  }
  // A missing positional argument becomes a UsageError while the call's arguments are still being
  // evaluated, so the tool itself does not start.
  const char* At(size_t i) const {
    if (i >= positional.size()) throw UsageError();
    return positional[i];
  }
  // Returns the first match, so the earliest use of a repeated option counts; null means it was
  // not given. The pointer leads into options and is valid only as long as this object.
  const std::vector<const char*>* Option(std::string_view name) const {
    for (const auto& [n, v] : options) {
      if (n == name) return &v;
    }
    return nullptr;
  }
  template <typename T>
  T Get(std::string_view name, T fallback) const {
    const auto* v = Option(name);
    return v == nullptr ? fallback : Number<T>((*v)[0]);
  }
  const char* Text(std::string_view name, const char* fallback) const {
    const auto* v = Option(name);
    return v == nullptr ? fallback : (*v)[0];
  }
};

// Exit status: 0 success, 1 failure, 2 cancelled.
int Finish(int result, bool remux) {
  std::printf("result %d\n", result);
  if (remux && result == -1) {
    const char* text = libvlc_errmsg();
    std::printf("error %s\n", text != nullptr ? text : "");
  }
  // The other tools can return negative errno values, such as the loader's -ELIBACC, and there -2
  // would be -ENOENT; without the remux test a missing file could pass for a cancelled run.
  if (remux && result == -2) return 2;
  return result == 0 ? 0 : 1;
}

int Run(int argc, char** argv) {
  if (argc < 2) throw UsageError();
  const std::string_view command = argv[1];
  // Parsed before the command is matched, so an option without its value is a usage error whatever
  // the command.
  const Arguments args(argc, argv, 2);
  if (command == "extract") {
    int64_t start_us = 0;
    const int r = libvlc_tolvane_extract_audio_track(args.At(0), Number<int>(args.At(1)),
                                                     args.At(2), &start_us, PrintProgress,
                                                     AskCancel, nullptr);
    if (r == 0) std::printf("start-us %lld\n", static_cast<long long>(start_us));
    return Finish(r, true);
  }
  if (command == "mux") {
    return Finish(libvlc_tolvane_mux_audio_track(
                      args.At(0), args.At(1), args.At(2), args.Get<int64_t>("offset-us", 0),
                      args.Text("title", "Tolvane VUV"), args.Text("lang", "und"),
                      PrintProgress, AskCancel, nullptr),
                  true);
  }
  if (command == "level") {
    float out[2] = {0, 0};
    const int r = libvlc_tolvane_analyze_audio_level(
        args.At(0), args.Get<int>("window-ms", 0), args.Get<int>("period-ms", 0),
        args.Get<int>("max-loud-blocks", 0), out, PrintProgress, nullptr);
    if (r == 0) std::printf("level-db %.2f\npeak-db %.2f\n", out[0], out[1]);
    return Finish(r, false);
  }
  if (command == "info") {
    int64_t duration_us = 0;
    int rate = 0;
    int channels = 0;
    const int index = args.positional.size() > 1 ? Number<int>(args.At(1)) : 0;
    const int r = libvlc_tolvane_get_audio_info(args.At(0), index, &duration_us, &rate, &channels);
    if (r == 0) {
      std::printf("duration-us %lld\nsample-rate %d\nchannels %d\n",
                  static_cast<long long>(duration_us), rate, channels);
    }
    return Finish(r, false);
  }
  if (command == "profile") {
    const int64_t start_us = Number<int64_t>(args.At(2));
    const int64_t end_us = Number<int64_t>(args.At(3));
    const int64_t block_us = Number<int64_t>(args.At(4));
    // Keeps the division below from dividing by zero and the capacity from going negative.
    if (block_us <= 0 || end_us <= start_us) throw UsageError();
    // Rounds up and leaves one block spare: a range of 1000000 with blocks of 300000 gives 3 + 2 =
    // 5, where three full blocks and a partial one need 4.
    const int64_t capacity = (end_us - start_us) / block_us + 2;
    std::vector<libvlc_tolvane_audio_profile_block> blocks(static_cast<size_t>(capacity));
    int count = 0;
    const int r = libvlc_tolvane_analyze_audio_profile_segment(
        args.At(0), Number<int>(args.At(1)), start_us, end_us, block_us, blocks.data(),
        static_cast<int>(capacity), &count, PrintProgress, nullptr);
    for (int i = 0; r == 0 && i < count; ++i) {
      std::printf("block %lld %.2f %.2f\n", static_cast<long long>(blocks[i].startUs),
                  blocks[i].levelDb, blocks[i].peakDb);
    }
    return Finish(r, false);
  }
  if (command == "sub-index" || command == "sub-extract") {
    int index = -1;
    const int r = command == "sub-index"
                      ? libvlc_tolvane_get_subtitle_stream_index(args.At(0),
                                                                 Number<int>(args.At(1)), &index)
                      : libvlc_tolvane_extract_subtitle(args.At(0), Number<int>(args.At(1)),
                                                        args.At(2), &index);
    // Printed on failure too; the line then shows -1 unless the call had already set the index.
    std::printf("stream-index %d\n", index);
    return Finish(r, false);
  }
  if (command == "mix") {
    // Both forms go through the same segment call; without the option it receives start -1, length
    // 0 and preroll 0.
    const auto* segment = args.Option("segment");
    const int r = libvlc_tolvane_mix_ai_audio_segment(
        args.At(0), args.At(1), args.At(2), args.Get<int>("track", 0),
        args.Get<int>("channels", 2), args.Get<float>("voice-gain", 1.0f),
        args.Get<float>("movie-gain", 1.0f), args.Get<float>("threshold-db", -30.0f),
        args.Get<float>("max-boost-db", 0.0f), args.Text("lang", nullptr),
        segment != nullptr ? Number<int64_t>((*segment)[0]) : -1,
        segment != nullptr ? Number<int64_t>((*segment)[1]) : 0,
        segment != nullptr ? Number<int64_t>((*segment)[2]) : 0, PrintProgress, nullptr);
    return Finish(r, false);
  }
  if (command == "concat") {
    // Counts the single values after OUT, not the groups of three. With no positional argument the
    // unsigned subtraction wraps, which is harmless because the next line tests for empty first.
    const size_t triplets = args.positional.size() - 1;
    if (args.positional.empty() || triplets == 0 || triplets % 3 != 0) throw UsageError();
    std::vector<const char*> paths;
    std::vector<int64_t> skips;
    std::vector<int64_t> counts;
    // For "OUT a 0 100 b 10 50" this builds paths {a, b}, skips {0, 10} and counts {100, 50}; the
    // three lists must stay parallel, since the call gets a single length.
    for (size_t i = 1; i < args.positional.size(); i += 3) {
      paths.push_back(args.At(i));
      skips.push_back(Number<int64_t>(args.At(i + 1)));
      counts.push_back(Number<int64_t>(args.At(i + 2)));
    }
    return Finish(libvlc_tolvane_concat_ai_audio_chunk_files(
                      paths.data(), skips.data(), counts.data(), static_cast<int>(paths.size()),
                      args.At(0), args.Text("lang", nullptr)),
                  false);
  }
  if (command == "concat-list") {
    return Finish(libvlc_tolvane_concat_ai_audio_chunks(args.At(0), args.At(1),
                                                        args.Text("lang", nullptr)),
                  false);
  }
  throw UsageError();
}

}  // namespace

int main(int argc, char** argv) {
  // Zeroed flags leave out SA_RESTART, so a blocking system call hit by Ctrl-C can return with
  // EINTR instead of being resumed.
  struct sigaction action{};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  // libvlc keeps the remux tools' error text only while an instance exists.
  const std::unique_ptr<libvlc_instance_t, decltype(&libvlc_release)> instance(
      libvlc_new(0, nullptr), &libvlc_release);
  if (instance == nullptr) {
    std::fputs("tolvane-media-tools: libvlc could not start\n", stderr);
    return 1;
  }
  try {
    return Run(argc, argv);
  } catch (const UsageError&) {
    std::fputs(kUsage, stderr);
    // Lies outside the 0 to 2 that Finish returns, so a script can tell a bad command line from a
    // failed tool.
    return 64;
  }
}
