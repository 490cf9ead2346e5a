// The loader is linked straight into this program, so the tools' library it looks for
// beside "its" file is looked for beside this test program, where there is none.
#include "libvlc-additions/media_tools_loader.h"

#include <gtest/gtest.h>
#include <link.h>
#include <unistd.h>
#include <vlc/vlc.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "libvlc-additions/tolvane_media_tools.h"

namespace {

// Pairs the unprefixed name of a tool with the library that must export it. The tests add the
// prefix, so one entry covers both the exported and the forbidden name.
struct EntryPointPlace {
  const char* name;
  const char* library;
};
// The two mixing tools live in a library of their own, because that one pulls in FFmpeg's filter
// library. A new tool needs an entry here to be covered by the export test.
constexpr EntryPointPlace kEntryPoints[] = {
    {"extract_audio_track", TL_MEDIA_TOOLS_LIBRARY},
    {"mux_audio_track", TL_MEDIA_TOOLS_LIBRARY},
    {"analyze_audio_level", TL_MEDIA_TOOLS_LIBRARY},
    {"get_audio_info", TL_MEDIA_TOOLS_LIBRARY},
    {"analyze_audio_profile_segment", TL_MEDIA_TOOLS_LIBRARY},
    {"get_subtitle_stream_index", TL_MEDIA_TOOLS_LIBRARY},
    {"extract_subtitle", TL_MEDIA_TOOLS_LIBRARY},
    {"mix_ai_audio", TL_VOICE_MIX_LIBRARY},
    {"mix_ai_audio_segment", TL_VOICE_MIX_LIBRARY},
    {"concat_ai_audio_chunk_files", TL_MEDIA_TOOLS_LIBRARY},
    {"concat_ai_audio_chunks", TL_MEDIA_TOOLS_LIBRARY},
    {"first_video_time", TL_MEDIA_TOOLS_LIBRARY},
    {"stream_codec_names", TL_MEDIA_TOOLS_LIBRARY}};

// True when an object whose file name contains name is loaded in this process.
bool Loaded(const char* name) {
  bool found = false;
  struct Search {
    const char* name;
    bool* found;
  } search{name, &found};
  // The callback is a plain C function pointer, so the lambda cannot capture and gets its state
  // through the data pointer.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, s->name) != nullptr) {
          *s->found = true;
        }
        // Zero lets the walk go on to the next object; the result stays true once set.
        return 0;
      },
      &search);
  return found;
}

// The library fails to load before a symbol is looked up, so the name "anything" plays no part.
TEST(MediaToolsLoader, MissingLibraryGivesTheLoadersTextNamingIt) {
  const auto entry =
      tl::media_tools::ResolveFrom("/nonexistent/libtolvane_media_tools.so", "anything");
  EXPECT_EQ(entry.address, nullptr);
  EXPECT_NE(entry.error.find("/nonexistent/libtolvane_media_tools.so"), std::string::npos)
      << entry.error;
}

TEST(MediaToolsLoader, LibrariesExportEveryEntryPointOnlyUnderItsOwnName) {
  for (const auto& [name, library] : kEntryPoints) {
    SCOPED_TRACE(name);
    const auto own =
        tl::media_tools::ResolveFrom(library, (std::string("tl_media_tools_") + name).c_str());
    EXPECT_NE(own.address, nullptr) << own.error;
    // A public name there could stand in for the forwarders of the playback library.
    const auto public_name =
        tl::media_tools::ResolveFrom(library, (std::string("libvlc_tolvane_") + name).c_str());
    EXPECT_EQ(public_name.address, nullptr);
    // The error has to name the symbol, which shows that the lookup failed and not the loading of
    // the library.
    EXPECT_NE(public_name.error.find(name), std::string::npos) << public_name.error;
  }
}

// Extraction and subtitles load FFmpeg's format and codec libraries only; the filter
// library and its dependencies would add to every run's start. Checked in a fresh process,
// where nothing loaded them before; the voice mix library shows that the check sees them.
TEST(MediaToolsLoader, OnlyTheVoiceMixLoadsTheFilterLibrary) {
  // The threadsafe style starts the test program afresh for the child. A plain fork would inherit
  // libraries that earlier tests had loaded.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Each step leaves with its own exit code, so a failure tells where it happened: 1 means the
  // filter library was there from the start, 3 that the media tools brought it in, and 5 that the
  // voice mix did not. Codes 2 and 4 mean an entry point could not be resolved. The final 0 proves
  // that Loaded can find the library at all.
  EXPECT_EXIT(
      {
        if (Loaded("libavfilter.so")) std::_Exit(1);
        if (tl::media_tools::ResolveFrom(TL_MEDIA_TOOLS_LIBRARY, "tl_media_tools_extract_subtitle")
                .address == nullptr) {
          std::_Exit(2);
        }
        if (Loaded("libavfilter.so")) std::_Exit(3);
        if (tl::media_tools::ResolveFrom(TL_VOICE_MIX_LIBRARY, "tl_media_tools_mix_ai_audio")
                .address == nullptr) {
          std::_Exit(4);
        }
        std::_Exit(Loaded("libavfilter.so") ? 0 : 5);
      },
      ::testing::ExitedWithCode(0), "");
}

// libvlc keeps its error text only while an instance exists.
class MediaToolsWithoutLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(instance_, nullptr);
    // The folder of the running program is where the loader searches here. A tools library lying
    // there would be loaded, and the cases would then test the tools and not the missing library.
    const auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    for (const char* library : {"libtolvane_media_tools.so", "libtolvane_voice_mix.so"}) {
      ASSERT_FALSE(std::filesystem::exists(folder / library)) << folder / library;
    }
  }
  void TearDown() override {
    if (instance_ != nullptr) libvlc_release(instance_);
  }

  // Created with the fixture object, before SetUp runs, and released in TearDown.
  libvlc_instance_t* instance_ = libvlc_new(0, nullptr);
};

// Extraction and muxing return -1 and leave a text for libvlc_errmsg. The other tools return
// -ELIBACC, and for them no text is checked.
TEST_F(MediaToolsWithoutLibrary, EveryToolFailsAsItsGroupReportsFailures) {
  float level[2] = {1, 1};
  int64_t us = 0;
  int number = 0;
  libvlc_tolvane_audio_profile_block block{};
  const char* paths[] = {"a.aac"};
  // Stands in for two arrays of one element each in the chunk file case, where the count is 1.
  const int64_t zero = 0;
  struct Case {
    const char* name;
    std::function<int()> run;
    bool reports_text;
  };
  // The file names are placeholders: without the library no tool gets as far as opening them. The
  // lambdas capture by reference, so the variables above must outlive the table.
  const Case kCases[] = {
      {"extract",
       [&] {
         return libvlc_tolvane_extract_audio_track("a", 0, "b", &us, nullptr, nullptr, nullptr);
       },
       true},
      {"mux",
       [&] {
         return libvlc_tolvane_mux_audio_track("a", "b", "c", 0, "t", "und", nullptr, nullptr,
                                               nullptr);
       },
       true},
      {"level",
       [&] { return libvlc_tolvane_analyze_audio_level("a", 0, 0, 0, level, nullptr, nullptr); },
       false},
      {"info", [&] { return libvlc_tolvane_get_audio_info("a", 0, &us, &number, &number); }, false},
      {"profile",
       [&] {
         return libvlc_tolvane_analyze_audio_profile_segment("a", 0, 0, 1000, 100, &block, 1,
                                                             &number, nullptr, nullptr);
       },
       false},
      {"subtitle index", [&] { return libvlc_tolvane_get_subtitle_stream_index("a", 0, &number); },
       false},
      {"subtitle", [&] { return libvlc_tolvane_extract_subtitle("a", 0, "b", &number); }, false},
      {"mix",
       [&] {
         return libvlc_tolvane_mix_ai_audio("a", "b", "c", 0, 2, 1, 1, -30, 0, nullptr, nullptr,
                                            nullptr);
       },
       false},
      {"mix segment",
       [&] {
         return libvlc_tolvane_mix_ai_audio_segment("a", "b", "c", 0, 2, 1, 1, -30, 0, nullptr, -1,
                                                    0, 0, nullptr, nullptr);
       },
       false},
      {"concat",
       [&] {
         return libvlc_tolvane_concat_ai_audio_chunk_files(paths, &zero, &zero, 1, "o", nullptr);
       },
       false},
      {"concat list", [&] { return libvlc_tolvane_concat_ai_audio_chunks("l", "o", nullptr); },
       false},
  };
  // Twice: the first call resolves, later calls reuse what it found.
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + " round " + std::to_string(round));
      // Clears the text left by the case before, which would otherwise satisfy the check below
      // even if this call set none.
      libvlc_clearerr();
      const int result = c.run();
      if (c.reports_text) {
        EXPECT_EQ(result, -1);
        const char* text = libvlc_errmsg();
        ASSERT_NE(text, nullptr);
        EXPECT_NE(std::string(text).find("libtolvane_media_tools.so"), std::string::npos) << text;
      } else {
        EXPECT_EQ(result, -ELIBACC);
      }
    }
  }
}

}  // namespace
