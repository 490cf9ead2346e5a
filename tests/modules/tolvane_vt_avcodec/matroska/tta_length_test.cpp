/*
 * Generates small media files from FFmpeg arguments and checks the TTA sample count that
 * MatroskaTtaSamples gives for a path and a sample rate. The first test compares files with one
 * track, several tracks or no TTA at all against counts worked out from duration and rate. The
 * second asks repeatedly about one path while measuring the bytes this thread reads, then replaces
 * the file behind that path to see the count follow it.
 */
#include "modules/tolvane_vt_avcodec/matroska/tta_length.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/generated_media.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using tl::vlc_plugins::MatroskaTtaSamples;

std::vector<std::string> Sine(const std::string& seconds, int rate) {
  return {"-f", "lavfi", "-i", "sine=duration=" + seconds + ":sample_rate=" + std::to_string(rate)};
}

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The count is the file's duration at the track's rate, whatever the track's place among the
// file's tracks: the core numbers its tracks otherwise than FFmpeg's reader does.
TEST(MatroskaTta, TheSampleCountIsTheFilesDurationAtTheTracksRate) {
  const fs::path alone = test::GeneratedMedia("tta_alone.mka", Join(Sine("3", 44100), {"-c:a", "tta"}));
  const fs::path afterPicture = test::GeneratedMedia(
      "tta_after_picture.mkv", Join(Join({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=5:duration=3"}, Sine("3", 44100)),
                                    {"-c:v", "mpeg4", "-c:a", "tta"}));
  // Without the two -map options FFmpeg would pick a single audio stream, and the file would lack
  // one of the two tracks looked up below.
  const fs::path twoRates = test::GeneratedMedia(
      "tta_two_rates.mka", Join(Join(Sine("3", 22050), Sine("3", 48000)), {"-map", "0", "-map", "1", "-c:a", "tta"}));
  const fs::path wavpack = test::GeneratedMedia("wavpack.mka", Join(Sine("3", 44100), {"-c:a", "wavpack"}));
  const fs::path wave = test::GeneratedMedia("tta_none.wav", Sine("3", 44100));
  const struct {
    const char* what;
    fs::path file;
    uint32_t rate;
    // Seconds times rate: 3 s give 66150 at 22050 Hz and 144000 at 48000 Hz. It is nullopt where
    // no TTA track has the rate asked for.
    std::optional<uint32_t> samples;
  } cases[] = {
      {"alone", alone, 44100, 132300},
      {"after a picture track", afterPicture, 44100, 132300},
      {"the first of two", twoRates, 22050, 66150},
      {"the second of two", twoRates, 48000, 144000},
      {"of a rate no track has", alone, 48000, std::nullopt},
      {"WavPack", wavpack, 44100, std::nullopt},
      {"no Matroska file", wave, 44100, std::nullopt},
      {"no file", alone.parent_path() / "missing.mka", 44100, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(MatroskaTtaSamples(c.file.string(), c.rate), c.samples) << c.what;
}

// Each decoder of a file's open asks; the file is read for the first, and again once it changed.
TEST(MatroskaTta, AFileIsReadOnceUntilItChanges) {
  test::TempDir dir;
  const fs::path file = dir.path() / "sound.mka";
  fs::copy_file(test::GeneratedMedia("tta_alone.mka", Join(Sine("3", 44100), {"-c:a", "tta"})), file);
  ASSERT_EQ(MatroskaTtaSamples(file.string(), 44100), 132300u);
  // Taken after the first call, so the difference covers just the two calls below, one of them for
  // a rate the file lacks.
  const uint64_t before = test::BytesReadByThisThread();
  EXPECT_EQ(MatroskaTtaSamples(file.string(), 44100), 132300u);
  EXPECT_EQ(MatroskaTtaSamples(file.string(), 22050), std::nullopt);
  EXPECT_LT(test::BytesReadByThisThread() - before, 4096u) << "read again";

  // The path stays and the content changes: 4 s at 44100 Hz are 176400 samples, so a count kept
  // from the old file would show as 132300.
  fs::copy_file(test::GeneratedMedia("tta_longer.mka", Join(Sine("4", 44100), {"-c:a", "tta"})), file,
                fs::copy_options::overwrite_existing);
  EXPECT_EQ(MatroskaTtaSamples(file.string(), 44100), 176400u);
}

}  // namespace
