// The rules of the voice insertion and of the export folder and space checks.
#include "lector/voice_insertion_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "lector/movie_export_folder.h"
#include "lector/rozozi_zi_get_worker.h"
#include "lector/voice_insertion.h"
#include "lector/voice_service_protocol.h"
#include "tests/lector/lector_job_fixture.h"

namespace {

using namespace player_core;
using vlc_lib::AudioProfileBlock;

// The 64-bit type matters: 64 * 1024 * MiB is 2^36 and would not fit in 32 bits.
constexpr uint64_t MiB = uint64_t{1} << 20;

TEST(AudioWorkerCount, OnePartPerThirtySecondsWithinCoresAndMemory) {
  // The counts fit the smallest of three limits, but at least 1: whole 30-second stretches,
  // threads minus one, and 96 MiB portions of the memory above 512 MiB. For 600 s on 16 threads
  // that is 20 against 15, so 15. With 600 MiB only 88 MiB lie above the reserve, less than one
  // portion, so 1. Unknown memory sets no limit.
  const struct {
    int64_t seconds;
    unsigned threads;
    std::optional<uint64_t> memory;
    unsigned parts;
  } cases[] = {
      {59, 8, 64 * 1024 * MiB, 1}, {61, 8, 64 * 1024 * MiB, 2}, {600, 2, 64 * 1024 * MiB, 1},
      {600, 1, std::nullopt, 1},   {600, 8, 600 * MiB, 1},       {600, 8, 512 * MiB + 3 * 96 * MiB, 3},
      {600, 16, std::nullopt, 15}, {0, 8, std::nullopt, 1},      {3600, 4, 100 * 1024 * MiB, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AudioWorkerCount(c.seconds * 1000000, c.threads, c.memory), c.parts)
        << c.seconds << " s, " << c.threads << " threads";
  }
}

// Builds evenly loud blocks from from_us up to, but not including, to_us. The step of 21333 us is
// about 1024 samples at 48 kHz, so two seconds give 94 blocks.
std::vector<AudioProfileBlock> Blocks(int64_t from_us, int64_t to_us, double level, double peak) {
  std::vector<AudioProfileBlock> blocks;
  for (int64_t t = from_us; t < to_us; t += 21333) blocks.push_back({t, level, peak});
  return blocks;
}

TEST(FinishAudioProfileLevel, GatesQuietBucketsAwayAndKeepsThePeak) {
  vlc_lib::AudioLevel level;
  // A profile without blocks has no level, and the function says so through its result.
  EXPECT_FALSE(FinishAudioProfileLevel({}, &level));
  ASSERT_TRUE(FinishAudioProfileLevel(Blocks(0, 2000000, -20.0, -10.0), &level));
  EXPECT_NEAR(level.level_db, -20.0, 1e-9);
  EXPECT_EQ(level.peak_db, -10.0);

  // Half the time is at -20 dB and half at -40 dB. Averaging the power of both halves would give
  // about -23 dB, so a result of -20 shows that the quiet half was left out.
  auto mixed = Blocks(0, 2000000, -20.0, -8.0);
  const auto quiet = Blocks(2000000, 4000000, -40.0, -30.0);
  mixed.insert(mixed.end(), quiet.begin(), quiet.end());
  ASSERT_TRUE(FinishAudioProfileLevel(mixed, &level));
  EXPECT_NEAR(level.level_db, -20.0, 0.01) << "the relative gate drops the part 20 dB down";
  EXPECT_EQ(level.peak_db, -8.0);

  EXPECT_FALSE(FinishAudioProfileLevel(Blocks(0, 2000000, -80.0, -70.0), &level)) << "below the absolute gate";
  EXPECT_FALSE(FinishAudioProfileLevel(Blocks(0, 2000000, -20.0, -120.0), &level)) << "no peak above -120 dB";
}

TEST(MixGains, TheMovieIsLoweredAtMostSixDecibelsAndTheVoiceFollowsThePreference) {
  RozoziZIRequest request;
  // The movie is brought down towards -14 dB, by 6 dB at most, and is never raised. At -10 the
  // gain is -4; at -4 it would be -10 but stops at -6; at -20 it stays 0.
  const struct {
    double movie_level;
    double movie_gain_db;
  } movies[] = {{-4.0, -6.0}, {-10.0, -4.0}, {-14.0, 0.0}, {-20.0, 0.0}};
  for (const auto& m : movies) {
    EXPECT_NEAR(ComputeMixGains(request, m.movie_level, -20.0).movie_gain_db, m.movie_gain_db, 1e-9) << m.movie_level;
  }
  // Volumes above 200 gain nothing more: 400 gives the same 9.5 dB as 200.
  const struct {
    double volume;
    double preference;
  } volumes[] = {{0.0, -6.0}, {100.0, 2.0}, {200.0, 9.5}, {400.0, 9.5}};
  for (const auto& v : volumes) {
    request.ai_volume = v.volume;
    const MixGains gains = ComputeMixGains(request, -20.0, -18.0);
    // The voice is matched to the movie's level and then shifted by the preference. At volume 100
    // that is 2 - 20 - (-18 + 3.01), about -3.01 dB. The movie's own gain is 0 at -20 dB, so it
    // plays no part in these figures.
    EXPECT_NEAR(gains.voice_gain_db, v.preference + (-20.0) - (-18.0 + 3.010299956639812), 1e-9) << v.volume;
    EXPECT_NEAR(gains.voice_gain, std::pow(10.0, gains.voice_gain_db / 20.0), 1e-12);
  }
  // Only 6 and 8 channels keep their layout; 1 and 4 are mixed as stereo and take the stereo
  // offset.
  const struct {
    int32_t channels;
    int mixed;
    double offset;
  } layouts[] = {{6, 6, 0.7188200730612544}, {8, 8, 0.7188200730612544}, {2, 2, 3.010299956639812},
                 {1, 2, 3.010299956639812},  {4, 2, 3.010299956639812}};
  for (const auto& l : layouts) {
    request.audio_channels = l.channels;
    const MixGains gains = ComputeMixGains(request, -20.0, -18.0);
    EXPECT_EQ(gains.channels, l.mixed) << l.channels;
    // The offset is compared exactly, not within a tolerance, so it has to be the very same
    // double.
    EXPECT_EQ(gains.channel_offset_db, l.offset) << l.channels;
  }
}

TEST(Iso639_1_To_2_Supported, TrimmedAndLowerCasedTwoLetterCodesOfTheTable) {
  // Tabs and line breaks are trimmed like spaces, but a space inside the code is not removed. "iw"
  // is the former code of Hebrew and gives the same result as "he". Whatever is not a two-letter
  // code of the table gives an empty string.
  const struct {
    const char* code;
    const char* three;
  } cases[] = {{"pl", "pol"}, {" PL ", "pol"}, {"iw", "heb"}, {"he", "heb"}, {"zh", "zho"}, {"\tEn\n", "eng"},
               {"xx", ""},    {"pol", ""},     {"", ""},        {"p", ""},     {"p l", ""}};
  for (const auto& c : cases) EXPECT_EQ(Iso639_1_To_2_Supported(c.code), c.three) << c.code;
}

TEST(MixSplitPoints, SplitsLandInTheQuietestPlaceAndKeepEveryPartLongEnough) {
  AudioAnalysis movie;
  movie.info.duration_us = 600000000;  // 10 minutes
  movie.blocks = Blocks(0, movie.info.duration_us, -20.0, -10.0);
  // A quiet stretch 40 s after the middle.
  for (auto& b : movie.blocks) {
    // The blocks starting within this one second fall 40 dB below the rest, which makes it the
    // only place worth moving the split to.
    if (b.start_us >= 340000000 && b.start_us < 341000000) b = {b.start_us, -60.0, -50.0};
  }
  AudioAnalysis voice;
  voice.info.duration_us = movie.info.duration_us;
  // The voice is equally loud throughout, so the movie alone decides where the quietest place is.
  voice.blocks = Blocks(0, voice.info.duration_us, -30.0, -20.0);
  const MixGains gains = ComputeMixGains(RozoziZIRequest{}, -20.0, -30.0);
  const auto q = MixSplitPoints(movie, voice, gains, 2);
  ASSERT_TRUE(q.has_value());
  ASSERT_EQ(q->size(), 3u);
  // Split points count frames of 1024 samples at 48 kHz, rounded up to cover the end. Ten minutes
  // are 28800000 samples, exactly 28125 frames.
  const int64_t frames = (600000000LL * 48000 / 1000000 + 1023) / 1024;
  EXPECT_EQ(q->front(), 0);
  EXPECT_EQ(q->back(), frames);
  // Back from frames to seconds: the even split would be at 300 s, and the result must lie in the
  // quiet second after 340 s instead.
  const double split_s = static_cast<double>((*q)[1]) * 1024.0 / 48000.0;
  EXPECT_GT(split_s, 339.9);
  EXPECT_LT(split_s, 341.0);

  const auto four = MixSplitPoints(movie, voice, gains, 4);
  ASSERT_TRUE(four.has_value());
  // 30 s are 1406.25 frames, so 1406 is the smallest part length in whole frames.
  for (size_t i = 1; i < four->size(); ++i) EXPECT_GE((*four)[i] - (*four)[i - 1], 1406) << i;

  // Without blocks there is nothing to search, so no split is given even though the duration is
  // long enough.
  AudioAnalysis empty = movie;
  empty.blocks.clear();
  EXPECT_FALSE(MixSplitPoints(empty, voice, gains, 2).has_value());
  AudioAnalysis short_movie = movie;
  short_movie.info.duration_us = 40000000;
  short_movie.blocks = Blocks(0, short_movie.info.duration_us, -20.0, -10.0);
  EXPECT_FALSE(MixSplitPoints(short_movie, voice, gains, 2).has_value()) << "parts of 30 s do not fit";
}

TEST(MovieOutputPaths, StemExtensionVoiceAndCopy) {
  // The stem ends at the last dot, and a name that is only ".mkv" has an empty stem, unlike in
  // std::filesystem, where it would be all stem. A backslash separates folders too, whatever the
  // platform. The voice is always an .mp3, while the copy keeps the movie's extension, or has
  // none.
  const struct {
    const wchar_t* movie;
    const wchar_t* stem;
    const wchar_t* voice;
    const wchar_t* copy;
  } cases[] = {
      {L"/m/Film.2020.mkv", L"Film.2020", L"/m/Film.2020_TolvaneAIVoice.mp3", L"/m/Film.2020_TTS.mkv"},
      {L"/m/film", L"film", L"/m/film_TolvaneAIVoice.mp3", L"/m/film_TTS"},
      {L"/m/.mkv", L"", L"/m/_TolvaneAIVoice.mp3", L"/m/_TTS.mkv"},
      {L"C:\\m\\a.avi", L"a", L"C:\\m\\a_TolvaneAIVoice.mp3", L"C:\\m\\a_TTS.avi"},
      {L"a.mp4", L"a", L"a_TolvaneAIVoice.mp3", L"a_TTS.mp4"},
  };
  for (const auto& c : cases) {
    const auto paths = DeriveMovieOutputPaths(c.movie);
    EXPECT_EQ(paths.stem, c.stem);
    EXPECT_EQ(paths.voice_file, c.voice);
    EXPECT_EQ(paths.output_movie, c.copy);
  }
  // The second argument replaces the movie's folder and is given with its closing slash.
  EXPECT_EQ(DeriveMovieOutputPaths(L"/m/a.mkv", L"/x/a (2)/").output_movie, L"/x/a (2)/a_TTS.mkv");
}

class ExportFolderTest : public lector_test::LectorJobTest {};

TEST_F(ExportFolderTest, AFailedMixPartIsNamedByItsNumberAndTheCount) {
  // The part index counts from 0 and the text from 1, so index 2 of 4 reads 3/4.
  EXPECT_EQ(MixSegmentErrorText(request_, 2, 4), "błąd miksowania dźwięku: część 3/4");
  // A text in the request's table replaces the built-in one; the numbers are still added after it.
  request_.texts["AiMixSegmentError"] = L"mix error: part";
  EXPECT_EQ(MixSegmentErrorText(request_, 0, 2), "mix error: part 1/2");
}

TEST_F(ExportFolderTest, NumberedFoldersSkipTakenNamesAndEmptyOnesGoAway) {
  std::filesystem::create_directory(dir_.path() / "Film");
  std::filesystem::create_directory(dir_.path() / "Film (2)");
  // A plain file takes a name just as a folder does, so the first free number is 4.
  dir_.Write("Film (3)", "a plain file");
  const std::wstring root = lector_test::Wide(dir_.path().string());
  {
    // The inner scope matters: the folder object removes its directory when destroyed, provided
    // that it is still empty.
    MovieExportFolder folder;
    ASSERT_TRUE(folder.Reserve(root, L"Film"));
    EXPECT_EQ(folder.path(), (dir_.path() / "Film (4)").string());
    EXPECT_TRUE(std::filesystem::is_directory(folder.path()));
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "Film (4)")) << "nothing was written into it";
  {
    MovieExportFolder folder;
    ASSERT_TRUE(folder.Reserve(root, L""));
    EXPECT_EQ(folder.path(), (dir_.path() / "Tolvane").string());
    // The temporary stream is closed at the end of this statement, so the file is there before the
    // folder object goes.
    std::ofstream(folder.path() + "/film_TTS.mkv") << "x";
  }
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "Tolvane" / "film_TTS.mkv")) << "a folder with files stays";
  MovieExportFolder missing_root;
  // A missing root is not created; Reserve fails and leaves the path empty.
  EXPECT_FALSE(missing_root.Reserve(root + L"/missing", L"Film"));
  EXPECT_TRUE(missing_root.path().empty());
}

// A platform whose volumes have the free space the test gives.
class FakedSpaceWorker : public tl::PosixLectorWorker {
 public:
  using tl::PosixLectorWorker::PosixLectorWorker;
  uint64_t GetDiskFreeBytesForFile(const std::wstring& path) override {
    tl::PosixLectorWorker::GetDiskFreeBytesForFile(path);  // the real checks of the path
    // The real figure is dropped, but the call before it stays so that whatever it throws for a
    // bad path still reaches the caller.
    return free_bytes;
  }
  uint64_t free_bytes = 0;
};

class SpaceCheckTest : public lector_test::LectorJobTest {
 protected:
  // The order of the members matters: faked_ must exist before it is installed, and the
  // installation must end before faked_ does. The checks take no worker argument, so they reach
  // the faked free space through this installation.
  SpaceCheckTest() : faked_(controller_, {}, {}, scope_, {}, L""), installed_faked_(faked_) {}
  FakedSpaceWorker faked_;
  WorkerPlatformInstallation installed_faked_;
};

TEST_F(SpaceCheckTest, TheInitialCheckWantsTheMovieAndHalfAGibibyte) {
  const auto movie = dir_.Write("film.mkv", std::string(1000, 'm'));
  const std::wstring output = lector_test::Wide((dir_.path() / "film_TTS.mkv").string());
  const std::wstring wide_movie = lector_test::Wide(movie.string());
  // The check asks for the movie's 1000 bytes and 512 MiB on top, and having exactly that much is
  // enough.
  faked_.free_bytes = 1000 + 512 * MiB;
  EXPECT_NO_THROW(CheckInitialMuxSpace(request_, wide_movie, output)) << "exactly enough";
  faked_.free_bytes = 1000 + 512 * MiB - 1;
  try {
    CheckInitialMuxSpace(request_, wide_movie, output);
    ADD_FAILURE() << "one byte short";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Za mało miejsca na plik wynikowy. Brakujące miejsce: 0.0 GB");
  }
  dir_.Write("film_TTS.mkv", "old copy");
  // Still one byte short, but the 8 bytes of the old copy now make up for it.
  EXPECT_NO_THROW(CheckInitialMuxSpace(request_, wide_movie, output)) << "an older copy will be replaced";
  // The old copy is still there, so this throw comes from the missing movie and not from the
  // space.
  EXPECT_THROW(CheckInitialMuxSpace(request_, lector_test::Wide((dir_.path() / "gone.mkv").string()), output),
               std::runtime_error);

  const auto mixed = dir_.Write("mixed.mka", std::string(24, 'a'));
  // Once the mixed audio exists its 24 bytes are counted as well, and the reserve drops to 256
  // MiB.
  faked_.free_bytes = 1000 + 24 + 256 * MiB;
  EXPECT_NO_THROW(PrepareMuxOutputFile(request_, wide_movie, lector_test::Wide(mixed.string()), output));
  faked_.free_bytes -= 1;
  EXPECT_THROW(PrepareMuxOutputFile(request_, wide_movie, lector_test::Wide(mixed.string()), output),
               std::runtime_error);

  try {
    // 3 * 2^29 bytes are 1.5 * 2^30, so the message counts a GB as 2^30 bytes.
    ThrowInsufficientMuxSpace(request_, 3 * (uint64_t{1} << 29));
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Za mało miejsca na plik wynikowy. Brakujące miejsce: 1.5 GB");
  }
}

TEST(StripServerAudioPrefix, OnlyAReadyReplyLosesItsPrefix) {
  const auto bytes = [](std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  using lector_protocol::StripServerAudioPrefix;
  // The bar belongs to the prefix: "OK-2" without it is left alone, and "OK-2|" with nothing
  // behind it becomes empty.
  EXPECT_EQ(StripServerAudioPrefix(bytes("OK-2|ID3")), bytes("ID3"));
  EXPECT_EQ(StripServerAudioPrefix(bytes("OK-2|")), bytes(""));
  EXPECT_EQ(StripServerAudioPrefix(bytes("OK-2")), bytes("OK-2"));
  EXPECT_EQ(StripServerAudioPrefix(bytes("ID3 voice file")), bytes("ID3 voice file"));
}

}  // namespace
