// The media-tool wrappers over our playback-library additions, on generated files.
#include "playback/vlc_lib/vlc_lib_media_tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/strict_utf8.h"
#include "playback/vlc_lib/vlc_lib.h"
#include "tests/playback/vlc_lib/vlc_lib_test_player.h"
#include "tests/support/generated_media.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace vlc_lib;

// The wrappers take wide strings, so the path's own bytes are read as UTF-8. This relies on a
// platform where a path stores plain char.
std::wstring Wide(const std::filesystem::path& p) { return platform::Utf8ToWide(p.c_str()); }

// A two-second mono tone at 900 Hz stands in for the spoken track. That it is mono matters to the
// mixing test, which expects two channels in the result.
std::filesystem::path Voice() {
  return test::GeneratedMedia("voice.m4a", {"-f", "lavfi", "-i", "sine=frequency=900:sample_rate=48000:duration=2",
                                            "-ac", "1", "-c:a", "aac"});
}

// An ordinal below zero must be brought up to the first stream instead of being refused, so -3 and
// 0 have to report the same duration.
TEST(VlcLibMediaTools, AudioInfoTakesANegativeOrdinalAsTheFirstStream) {
  AudioInfo first;
  ASSERT_TRUE(GetAudioInfo(Wide(vlc_test::MultiTrackClip()), 0, &first));
  AudioInfo negative;
  ASSERT_TRUE(GetAudioInfo(Wide(vlc_test::MultiTrackClip()), -3, &negative));
  EXPECT_EQ(negative.duration_us, first.duration_us);
  // Durations are in microseconds, so this asks for at least 1.9 s. It is a floor because encoded
  // sound need not end exactly where its source did.
  EXPECT_GE(first.duration_us, 1900000);
  EXPECT_GT(first.sample_rate, 0);
  EXPECT_EQ(first.channels, 1);
  // Every field starts at 7, so a failed call that cleared or half filled the result would show in
  // the duration.
  AudioInfo untouched{7, 7, 7};
  EXPECT_FALSE(GetAudioInfo(L"/no/such/file.mkv", 0, &untouched));
  EXPECT_EQ(untouched.duration_us, 7);
  EXPECT_FALSE(GetAudioInfo(Wide(vlc_test::AudioOnlyClip()), 0, nullptr));
  EXPECT_FALSE(GetAudioInfo(L"", 0, &untouched));
}

// One second cut into blocks of 400 ms gives starts at 0, 400000 and 800000 µs. The last block has
// only 200 ms left to cover, and it is still reported, not dropped.
TEST(VlcLibMediaTools, ProfileSegmentFillsBlocksOnlyOnSuccess) {
  const std::wstring tone = Wide(vlc_test::AudioOnlyClip());
  std::vector<AudioProfileBlock> blocks;
  ASSERT_TRUE(AnalyzeAudioProfileSegment(tone, -1, 0, 1000000, 400000, &blocks, nullptr, nullptr));
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[0].start_us, 0);
  EXPECT_EQ(blocks[1].start_us, 400000);
  EXPECT_EQ(blocks[2].start_us, 800000);
  // The levels are decibels below full scale, hence negative for this tone, and a block's peak can
  // never lie under its own level.
  for (const auto& b : blocks) {
    EXPECT_LT(b.level_db, 0.0);
    EXPECT_GE(b.peak_db, b.level_db);
  }
  // The good result is kept for its size: each failing call below gets the same filled vector and
  // must leave its three blocks in place.
  const auto kept = blocks;
  // One row for each way to fail: a missing file, a negative start, a range whose end equals its
  // start, a block of no length, a block count too large for the capacity, and an empty path. The
  // overflow row asks for INT64_MAX blocks of 1 µs, so the count has to be checked before it is
  // narrowed to 32 bits.
  const struct {
    const wchar_t* path;
    int64_t start, end, block;
  } failing[] = {
      {L"/no/such/file.m4a", 0, 1000000, 400000},
      {tone.c_str(), -1, 1000000, 400000},
      {tone.c_str(), 1000000, 1000000, 400000},
      {tone.c_str(), 0, 1000000, 0},
      {tone.c_str(), 0, INT64_MAX, 1},  // more blocks than a 32-bit capacity holds
      {L"", 0, 1000000, 400000},
  };
  for (const auto& f : failing) {
    EXPECT_FALSE(AnalyzeAudioProfileSegment(f.path, 0, f.start, f.end, f.block, &blocks, nullptr, nullptr)) << f.start;
    EXPECT_EQ(blocks.size(), kept.size());
  }
  // The range and block are the ones that succeeded above, so the missing output vector is the
  // only reason left to refuse.
  EXPECT_FALSE(AnalyzeAudioProfileSegment(tone, 0, 0, 1000000, 400000, nullptr, nullptr, nullptr));
}

// The progress callback is a plain function pointer, which a lambda converts to only when it
// captures nothing, so the percentage travels through the user pointer. It starts at -1, so a
// final 100 shows both that the callback ran and that its last report was completion.
TEST(VlcLibMediaTools, LevelOfATone) {
  AudioLevel level;
  int last_percent = -1;
  ASSERT_TRUE(AnalyzeAudioLevel(Wide(vlc_test::AudioOnlyClip()), 0, 0, 0, &level,
                                [](void* user, int percent) { *static_cast<int*>(user) = percent; }, &last_percent));
  // Digital silence would come out as minus infinity on a logarithmic scale, and that would pass
  // the "below zero" check alone.
  EXPECT_TRUE(std::isfinite(level.level_db));
  EXPECT_LT(level.level_db, 0.0);
  EXPECT_GE(level.peak_db, level.level_db);
  EXPECT_EQ(last_percent, 100);
  EXPECT_FALSE(AnalyzeAudioLevel(Wide(vlc_test::AudioOnlyClip()), 0, 0, 0, nullptr, nullptr, nullptr));
}

// The index returned counts all streams of the container, not just the subtitles. With one video
// stream at 0 and three audio streams at 1 to 3, the subtitle streams sit at 4 and 5.
TEST(VlcLibMediaTools, SubtitlesAreFoundAndExtracted) {
  test::TempDir dir;
  const std::wstring movie = Wide(vlc_test::MultiTrackClip());
  int index = 99;
  ASSERT_TRUE(GetSubtitleStreamIndex(movie, 1, &index));
  EXPECT_EQ(index, 5) << "video, three audio streams, then the second subtitle stream";
  // The index still holds 5 from the call before, so reading 4 proves that the negative ordinal
  // was taken as the first subtitle stream and written out.
  ASSERT_TRUE(GetSubtitleStreamIndex(movie, -4, &index));
  EXPECT_EQ(index, 4);
  EXPECT_FALSE(GetSubtitleStreamIndex(movie, 0, nullptr));
  // Failure writes -1 here, where a failed audio info call leaves its result alone. A caller must
  // not expect the earlier index to survive.
  EXPECT_FALSE(GetSubtitleStreamIndex(L"", 0, &index));
  EXPECT_EQ(index, -1);

  // The name holds a space and a two-byte UTF-8 letter, so the output path has to come through the
  // wide conversion and the tool's argument list unharmed.
  const auto out = dir.path() / "napisy \xC5\xBC.srt";
  ASSERT_TRUE(ExtractSubtitle(movie, 0, Wide(out), nullptr));
  const std::string text = test::ReadAll(out);
  // The line ending belongs to the search: the extracted file must end its lines with CR LF, not
  // with a bare LF.
  EXPECT_NE(text.find("First cue\r\n"), std::string::npos) << text;
  EXPECT_FALSE(ExtractSubtitle(movie, 0, L"", &index));
  EXPECT_EQ(index, -1);
}

// The extract and mux calls answer 0 for success, and extraction tells a failure (-1) from a stop
// asked for by the caller (-2). The mix calls answer a plain bool.
TEST(VlcLibMediaTools, ExtractMuxAndMixAVoice) {
  test::TempDir dir;
  const std::wstring movie = Wide(vlc_test::Clip(2));
  // A negative seed makes the later check meaningful: a start of zero or more can only have been
  // written by the call.
  int64_t start_us = -5;
  const auto extracted = dir.path() / "audio.mka";
  EXPECT_EQ(ExtractAudioTrack(movie, 0, Wide(extracted), &start_us, nullptr, nullptr, nullptr), 0);
  EXPECT_GE(start_us, 0);
  EXPECT_GT(std::filesystem::file_size(extracted), 0u);
  EXPECT_EQ(ExtractAudioTrack(L"/no/such.mkv", 0, Wide(dir.path() / "x.mka"), nullptr, nullptr, nullptr, nullptr), -1);
  // The cancel callback answers non-zero from its first call on. The input is the one that worked
  // above, so -2 comes from the callback and not from the file.
  EXPECT_EQ(ExtractAudioTrack(movie, 0, Wide(dir.path() / "y.mka"), nullptr, nullptr,
                              [](void*) { return 1; }, nullptr),
            -2);

  const auto muxed = dir.path() / "muxed.mkv";
  ASSERT_EQ(MuxAudioTrack(movie, Wide(Voice()), Wide(muxed), 500000, "pol", nullptr, nullptr, nullptr), 0);
  // The tags are read back with ffprobe, a separate program, so the title is checked as it stands
  // in the finished file.
  const auto probe = test::RunProcess({"ffprobe", "-v", "error", "-show_entries", "stream_tags=title,language", "-of",
                                       "csv=p=0", muxed.string()});
  EXPECT_NE(probe.output.find("Tolvane VUV"), std::string::npos) << probe.output;

  const auto mixed = dir.path() / "mixed.m4a";
  // The voice is mono, so the two channels checked below show that the requested layout was
  // applied and the voice was not merely passed through.
  EXPECT_TRUE(MixAiAudio(movie, Wide(Voice()), Wide(mixed), -2, 2, 1.0, 0.5, -30.0, 0.0, "pol", nullptr, nullptr));
  AudioInfo info;
  ASSERT_TRUE(GetAudioInfo(Wide(mixed), 0, &info));
  EXPECT_EQ(info.channels, 2);
  EXPECT_FALSE(MixAiAudio(movie, L"", Wide(mixed), 0, 2, 1.0, 0.5, -30.0, 0.0, "", nullptr, nullptr));

  // The first three rows each break one rule: the start may not be negative, the length must be
  // above zero, and the preroll may not be negative. The last row keeps all three and must produce
  // a file.
  const struct {
    int64_t start, length, preroll;
    bool valid;
  } segments[] = {{-1, 10, 0, false}, {0, 0, 0, false}, {0, 10, -1, false}, {10, 20, 5, true}};
  for (const auto& s : segments) {
    // The file is named after the start alone, so the two rows starting at 0 share "segment0.m4a".
    // That works because neither may create it; a valid row with start 0 placed before them would
    // leave a file and break their existence check.
    const auto out = dir.path() / ("segment" + std::to_string(s.start) + ".m4a");
    EXPECT_EQ(MixAiAudioSegment(movie, Wide(Voice()), Wide(out), 0, 2, 1.0, 0.5, -30.0, 0.0, "", s.start, s.length,
                                s.preroll, nullptr, nullptr),
              s.valid)
        << s.start;
    EXPECT_EQ(std::filesystem::exists(out), s.valid) << "an invalid segment never reaches the tool";
  }
}

// The lists run in parallel, one entry per chunk, so two paths with three numbers are refused. So
// are no chunks at all and an empty path among good ones, and none of these may leave an output
// file behind.
TEST(VlcLibMediaTools, ConcatenationChecksItsListsFirst) {
  test::TempDir dir;
  const std::wstring out = Wide(dir.path() / "joined.m4a");
  EXPECT_FALSE(ConcatAiAudioChunks({L"/a.m4a", L"/b.m4a"}, {0, 0, 0}, {1, 1}, out, ""));
  EXPECT_FALSE(ConcatAiAudioChunks({}, {}, {}, out, ""));
  EXPECT_FALSE(ConcatAiAudioChunks({L"/a.m4a", L""}, {0, 0}, {1, 1}, out, ""));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "joined.m4a"));
}

// A playlist file takes the place of a disc, since the reader accepts a location and lists the
// entries found there.
TEST(VlcLibMediaTools, TracksOfAListAreNumberedInOrder) {
  test::TempDir dir;
  std::ofstream list(dir.path() / "disc.m3u");
  list << "#EXTM3U\n";
  const char* titles[] = {"One", "Two", "Three", "Four"};
  // Each entry points at the same clip, so the tracks differ only by title and place. Numbers 1 to
  // 4 can therefore come only from the order of the list.
  for (const char* title : titles) {
    list << "#EXTINF:2," << title << "\n" << vlc_test::AudioOnlyClip().string() << "\n";
  }
  // The text may still sit in the stream's buffer, so the file is closed before the library opens
  // it; otherwise the list could be read short.
  list.close();
  libvlc_instance_t* instance = vlc_test::NewTestInstance();
  // Two stale entries go in. Four afterwards means the list was replaced; appending would give
  // six.
  std::vector<AudioCdTrackInfo> tracks(2);
  const std::wstring location = L"file://" + Wide(dir.path() / "disc.m3u");
  ASSERT_TRUE(ReadAudioCdTracks(instance, location, &tracks, 5000));
  ASSERT_EQ(tracks.size(), 4u);
  for (size_t i = 0; i < tracks.size(); ++i) {
    EXPECT_EQ(tracks[i].number, static_cast<int>(i + 1));
    EXPECT_EQ(tracks[i].title, platform::Utf8ToWide(titles[i]));
  }
  // An empty location fails and also empties the list, so the four tracks read before are gone.
  EXPECT_FALSE(ReadAudioCdTracks(instance, L"", &tracks, 1000));
  EXPECT_TRUE(tracks.empty());
  EXPECT_FALSE(ReadAudioCdTracks(nullptr, location, &tracks, 1000));
  ReleaseInstance(instance);
}

}  // namespace

// Where a file's pictures begin, as far as the look may read: a film whose picture comes
// after its sound is not taken for one without pictures, and a cover picture is no picture.
TEST(VlcLibMediaTools, VideoStartIsFoundWhereThePicturesBegin) {
  // The offset applies to the input that follows it, the blue picture, so sound runs from 0 to 9 s
  // and pictures from 6 to 9 s. The sound is mapped first, which makes it the first stream of the
  // file.
  const std::filesystem::path late = test::GeneratedMedia(
      "video_start_at_6s.mkv", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=9", "-itsoffset",
                                "6", "-f", "lavfi", "-i", "color=c=blue:s=160x90:r=10:d=3", "-map", "0:a", "-map",
                                "1:v", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-c:a", "aac"});
  // The container lists the cover as a video stream like any other; the attached picture
  // disposition is what sets it apart. Without that flag the case would no longer test a cover.
  const std::filesystem::path covered = test::GeneratedMedia(
      "video_start_cover.mp3", {"-f", "lavfi", "-i", "sine=duration=2", "-f", "lavfi", "-i",
                                "color=c=red:s=64x64:d=1", "-map", "0:a", "-map", "1:v", "-frames:v", "1", "-c:a",
                                "libmp3lame", "-c:v", "png", "-disposition:v", "attached_pic"});
  test::TempDir folder;
  const std::filesystem::path garbage = folder.path() / "garbage.mkv";
  // The stream is a temporary, closed at the end of the statement, so all 4096 bytes are on disk
  // before the file is looked at. Only the extension suggests Matroska.
  std::ofstream(garbage) << std::string(4096, 'x');
  using Kind = VideoStart::Kind;
  // The two bounds are read only for the kinds that carry a time; in the other rows the zeros are
  // filler.
  const struct {
    const char* what;
    std::filesystem::path file;
    int64_t limit_ms;
    Kind kind;
    int64_t min_ms, max_ms;
  } cases[] = {
      {"pictures from the start", vlc_test::MultiTrackClip(), 60000, Kind::kAt, 0, 100},
      {"pictures 6 s after the sound", late, 60000, Kind::kAt, 5900, 6100},
      {"not read as far as the pictures", late, 2000, Kind::kNotBefore, 2000, 5900},
      {"sound alone", vlc_test::AudioOnlyClip(), 60000, Kind::kNone, 0, 0},
      {"sound with a cover picture", covered, 60000, Kind::kNone, 0, 0},
      {"no media", garbage, 60000, Kind::kUnreadable, 0, 0},
      {"no file", folder.path() / "none.mkv", 60000, Kind::kUnreadable, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const VideoStart start = FindVideoStart(c.file.string(), c.limit_ms);
    EXPECT_EQ(start.kind, c.kind);
    // With a limit of 2000 ms and pictures at 6000 ms, the reader may overshoot the limit a little
    // before it stops. Anything from 2000 to 5900 ms is accepted, but the answer may not reach the
    // pictures themselves.
    if (c.kind == Kind::kAt || c.kind == Kind::kNotBefore) {
      EXPECT_GE(start.ms, c.min_ms);
      EXPECT_LE(start.ms, c.max_ms);
    }
  }
}

// The codecs a file holds, in words: a codec FFmpeg knows by its name, one it does not by the
// code the file gives it, and none where the file does not say (a raw picture without a code,
// a Matroska codec name no reader knows); never a guess.
TEST(VlcLibMediaTools, StreamCodecNamesAreTheFilesOwn) {
  // The caller's arguments follow both inputs, so FFmpeg applies them to the output, where they
  // choose the codecs. Picture and sound last one second each.
  const auto film = [](const std::string& name, const std::vector<std::string>& video) {
    std::vector<std::string> arguments = {"-f", "lavfi", "-i", "testsrc2=s=48x48:r=10:d=1", "-f", "lavfi", "-i",
                                          "sine=frequency=440:sample_rate=48000:d=1"};
    arguments.insert(arguments.end(), video.begin(), video.end());
    return test::GeneratedMedia(name, arguments);
  };
  test::TempDir folder;
  // No encoder writes an unknown codec name, so one is made by changing a single letter in a good
  // file.
  const std::filesystem::path renamed = folder.path() / "avx.mkv";
  {
    // The block closes the input before the table is built. Binary mode keeps the bytes as they
    // are, and the extra parentheses stop the line from being parsed as a function declaration.
    std::ifstream in(film("names_avc.mkv", {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"}), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = bytes.find("V_MPEG4/ISO/AVC");
    // Without this stop, replacing at npos would throw, and the test would end with an exception
    // instead of a clear failure.
    ASSERT_NE(at, std::string::npos);
    // Both names are 15 bytes long, so the sizes and offsets stored in the container stay true and
    // only the codec name becomes unknown.
    bytes.replace(at, 15, "V_MPEG4/ISO/AVX");
    std::ofstream(renamed, std::ios::binary) << bytes;
  }
  // An empty name alone does not mean failure: a file that was read may have no video, or a codec
  // it does not name. The read flag is what separates those rows from the missing file.
  const struct {
    const char* what;
    std::filesystem::path file;
    bool read;
    const char* video;
    const char* audio;
  } cases[] = {
      {"named codecs", film("names_magicyuv.mkv", {"-c:v", "magicyuv", "-c:a", "pcm_s16le"}), true, "MagicYUV video",
       "PCM signed 16-bit little-endian"},
      {"sound alone", vlc_test::AudioOnlyClip(), true, "", "AAC (Advanced Audio Coding)"},
      {"a code FFmpeg does not know", test::UndecodableVideoClip(), true, "ZQXW", "MP2 (MPEG audio layer 2)"},
      {"a raw picture without a code",
       film("names_xface.avi", {"-c:v", "xface", "-pix_fmt", "monob", "-c:a", "pcm_s16le"}), true, "",
       "PCM signed 16-bit little-endian"},
      {"a Matroska codec name no reader knows", renamed, true, "", "AAC (Advanced Audio Coding)"},
      {"no file", folder.path() / "none.mkv", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const StreamCodecNames names = FindStreamCodecNames(c.file.string());
    EXPECT_EQ(names.read, c.read);
    EXPECT_EQ(names.video, c.video);
    EXPECT_EQ(names.audio, c.audio);
  }
}
