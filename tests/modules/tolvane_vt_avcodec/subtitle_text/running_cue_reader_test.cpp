// The running cue read from a Matroska file: only the asked track's cues shown at the moment,
// and nothing from a track of another kind or language or from a file that is no Matroska.
#include "modules/tolvane_vt_avcodec/subtitle_text/running_cue_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/generated_media.h"

namespace {

namespace fs = std::filesystem;
using tl::vlc_plugins::ReadRunningCues;

// Video, then a Polish track (a cue from 1 s to 20 s, a gap, a cue from 24 s) and an
// English one (a cue from 2 s to 6 s); a key frame every second.
fs::path TwoTracks() {
  fs::create_directories(TL_TEST_MEDIA_DIR);
  const fs::path pol = fs::path(TL_TEST_MEDIA_DIR) / "running_cue_pol.srt";
  const fs::path eng = fs::path(TL_TEST_MEDIA_DIR) / "running_cue_eng.srt";
  std::ofstream(pol) << "1\n00:00:01,000 --> 00:00:20,000\nDlugi napis\n\n2\n00:00:24,000 --> 00:00:25,000\nPozniej\n\n";
  std::ofstream(eng) << "1\n00:00:02,000 --> 00:00:06,000\nEnglish line\n\n";
  return test::GeneratedMedia("running_cue_two_tracks.mkv",
                              {"-f", "lavfi", "-i", "testsrc2=s=160x90:r=25:d=26", "-i", pol.string(), "-i",
                               eng.string(), "-map", "0", "-map", "1", "-map", "2", "-c:v", "libx264", "-g", "25",
                               "-pix_fmt", "yuv420p", "-c:s", "srt", "-metadata:s:s:0", "language=pol",
                               "-metadata:s:s:1", "language=eng"});
}

TEST(RunningCueReader, ReadsOnlyTheAskedTracksCueShownAtTheMoment) {
  const fs::path clip = TwoTracks();
  struct Case {
    int stream;
    const char* language;
    int64_t time_us;
    const char* text;  // null: nothing found
    const char* what;
  };
  const Case cases[] = {
      {1, "pol", 15'000'000, "Dlugi napis", "inside the long cue, past the key frames after its start"},
      {1, "", 5'000'000, "Dlugi napis", "no language asked"},
      {2, "eng", 5'000'000, "English line", "the other track"},
      {1, "pol", 22'000'000, nullptr, "between cues"},
      {1, "eng", 5'000'000, nullptr, "another language than the track's"},
      {0, "", 5'000'000, nullptr, "the video track"},
      {3, "", 5'000'000, nullptr, "no such track"},
  };
  for (const Case& c : cases) {
    const auto cues = ReadRunningCues(clip.string(), c.stream, c.language, c.time_us);
    if (c.text == nullptr) {
      EXPECT_TRUE(cues.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(cues.size(), 1u) << c.what;
    EXPECT_NE(cues[0].bytes.find(c.text), std::string::npos) << c.what << ": " << cues[0].bytes;
    EXPECT_LE(cues[0].start, c.time_us) << c.what;
    EXPECT_GT(cues[0].start + cues[0].length, c.time_us) << c.what;
  }
  EXPECT_EQ(ReadRunningCues(clip.string(), 1, "pol", 15'000'000)[0].start, 1'000'000);
  EXPECT_TRUE(ReadRunningCues((fs::path(TL_TEST_MEDIA_DIR) / "running_cue_pol.srt").string(), 0, "", 5'000'000).empty())
      << "a file that is no Matroska";
}

}  // namespace
