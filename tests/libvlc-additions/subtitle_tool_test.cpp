/*
 * Generates small movies with text or bitmap subtitles and runs the two C calls that find a
 * subtitle stream and write it out as SubRip. The cue texts below go into a Matroska file, and
 * several tests compare the written file byte for byte with the cues expected from them. A caller
 * names a subtitle by its ordinal among the subtitle streams and gets back its index among all
 * streams, so the tests start the index at a value that cannot be right and check what replaces
 * it. Failed calls are checked for their FFmpeg error code and for what they leave on disk.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>

extern "C" {
#include <libavutil/error.h>
}

#include "libvlc-additions/tolvane_media_tools.h"
#include "tests/libvlc-additions/ebml_builder.h"
#include "tests/libvlc-additions/media_probe.h"
#include "tests/support/generated_media.h"
#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Each cue covers one cleaning rule: a text of two lines, a cue of spaces only that must vanish,
// markup to strip, and an hour of three digits. A change here has to be carried into the output
// that the SubRip test expects.
constexpr char kSubRip[] =
    "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello\r\nworld\r\n\r\n"
    "2\r\n00:00:03,000 --> 00:00:04,000\r\n   \r\n\r\n"
    "3\r\n01:02:03,004 --> 01:02:04,000\r\n<i>Styled</i> line\r\n\r\n"
    "4\r\n100:00:00,000 --> 100:00:01,500\r\nLate\r\n\r\n";

// Text is the last of the ten fields in the Format line, so the comma in the second event belongs
// to the text and must survive. The third event holds only an override tag and two spaces, so it
// is blank once the tag is gone. Both line break forms and the hard space appear once each.
constexpr char kAss[] =
    "[Script Info]\nScriptType: v4.00+\nPlayResX: 384\nPlayResY: 288\n\n"
    "[V4+ Styles]\n"
    "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
    "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, "
    "BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
    "Style: Default,Arial,16,&Hffffff,&Hffffff,&H0,&H0,0,0,0,0,100,100,0,0,1,1,0,2,10,10,10,0\n\n"
    "[Events]\n"
    "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
    "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,{\\i1}Hello\\Nworld\n"
    "Dialogue: 0,0:00:03.00,0:00:04.00,Default,,0,0,0,,non\\hbreaking, with comma\n"
    "Dialogue: 0,0:00:05.00,0:00:06.00,Default,,0,0,0,,{\\pos(10,10)}  \n"
    "Dialogue: 0,0:00:07.00,0:00:08.50,Default,,0,0,0,,{\\b1}last{\\b0}\\nline\n";

// A video stream, then the SubRip stream, then the ASS stream.
fs::path MovieWithSubtitles() {
  const auto srt = test::InputFile("cues.srt", kSubRip);
  const auto ass = test::InputFile("cues.ass", kAss);
  // The inputs are mapped in order, so the container indexes are 0 for the video, 1 for SubRip and
  // 2 for ASS, while the subtitle ordinals are 0 and 1. The expected indexes in the tests rest on
  // this offset of one.
  return test::GeneratedMedia(
      "subtitled.mkv", {"-f", "lavfi", "-i", "testsrc2=s=64x48:r=5:d=1", "-i", srt.string(), "-i",
                        ass.string(), "-map", "0", "-map", "1", "-map", "2", "-c:v", "mpeg4",
                        "-c:s:0", "srt", "-c:s:1", "ass"});
}

// A Matroska file with one DVD (bitmap) subtitle: a 2 x 2 picture at 1 s.
std::string BitmapSubtitleMovie() {
  using namespace test::ebml;
  const std::string idx =
      "size: 720x480\npalette: 000000, ffffff, 808080, 000000, 000000, 000000, 000000, 000000, "
      "000000, 000000, 000000, 000000, 000000, 000000, 000000, 000000\n";
  // Type 0x11 marks a subtitle track in Matroska. The track number 1 must agree with the one in
  // the block header below, or the picture would belong to no track.
  const std::string track =
      Master(kTrackEntry, {Uint(kTrackNumber, 1), Uint(kTrackUid, 1), Uint(kTrackType, 0x11),
                           Text(kCodecId, "S_VOBSUB"), Text(kCodecPrivate, idx)});
  // SPU: size, control offset, two run-length lines of colour 1, then one control sequence
  // (start display, palette, alpha, area 0..1 x 0..1, line offsets, end).
  const std::string spu(
      "\x00\x1E\x00\x06\x90\x90"
      "\x00\x00\x00\x06\x01\x03\x01\x23\x04\xFF\xFF\x05\x00\x00\x01\x00\x00\x01\x06\x00\x04\x00\x05\xFF",
      30);
  // The block header names track 1, a time of 0x03E8 = 1000 ticks after the cluster's 0, and the
  // key frame flag. The SPU is built with an explicit length of 30, equal to its size field
  // 0x001E, because its first byte is zero and a plain C string would end there.
  const std::string block = std::string("\x81\x03\xE8\x80", 4) + spu;
  return Header() + Element(kSegment, Info() + Element(kTracks, track) +
                                          Master(kCluster, {Uint(kTimestamp, 0),
                                                            Element(kSimpleBlock, block)}));
}

TEST(SubtitleTool, SubRipStreamIsRewrittenWithCrLfAndCleanText) {
  test::TempDir dir;
  const auto out = dir.path() / "out.srt";
  int index = -5;
  ASSERT_EQ(libvlc_tolvane_extract_subtitle(MovieWithSubtitles().c_str(), 0, out.c_str(), &index),
            0);
  // Ordinal 0 among the subtitles is stream 1 of the file, behind the video.
  EXPECT_EQ(index, 1);
  // The blank cue takes no number; hours are not cut to two digits.
  EXPECT_EQ(test::ReadAll(out),
            "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello\r\nworld\r\n\r\n"
            "2\r\n01:02:03,004 --> 01:02:04,000\r\nStyled line\r\n\r\n"
            "3\r\n100:00:00,000 --> 100:00:01,500\r\nLate\r\n\r\n");
}

TEST(SubtitleTool, AssStreamLosesFieldsAndOverrideTags) {
  test::TempDir dir;
  const auto out = dir.path() / "out.srt";
  // A null index pointer is accepted here, unlike in the lookup call, which refuses it.
  ASSERT_EQ(libvlc_tolvane_extract_subtitle(MovieWithSubtitles().c_str(), 1, out.c_str(), nullptr),
            0);
  // The event at 5 s is left out as blank, so the one at 7 s takes number 3. Hundredths of a
  // second become milliseconds: 8.50 is written as 08,500.
  EXPECT_EQ(test::ReadAll(out),
            "1\r\n00:00:01,000 --> 00:00:02,000\r\nHello\r\nworld\r\n\r\n"
            "2\r\n00:00:03,000 --> 00:00:04,000\r\nnon breaking, with comma\r\n\r\n"
            "3\r\n00:00:07,000 --> 00:00:08,500\r\nlast\r\nline\r\n\r\n");
}

TEST(SubtitleTool, ExtractionTruncatesAnExistingFile) {
  test::TempDir dir;
  // The old 5000 bytes are far longer than the three cues, so a write that did not cut the file
  // would leave a tail of x. No cue text contains that letter.
  const auto out = dir.Write("out.srt", std::string(5000, 'x'));
  ASSERT_EQ(libvlc_tolvane_extract_subtitle(MovieWithSubtitles().c_str(), 1, out.c_str(), nullptr),
            0);
  EXPECT_EQ(test::ReadAll(out).find('x'), std::string::npos);
}

TEST(SubtitleTool, LookupGivesTheContainerIndex) {
  const auto movie = MovieWithSubtitles();
  struct Case {
    int n;
    int result;
    int index;
  };
  // The file has two subtitle streams, so ordinal 2 is one past the end. It gives a different
  // error from a negative ordinal, and in both cases the index becomes -1 rather than staying at
  // 99.
  const Case kCases[] = {{0, 0, 1},
                         {1, 0, 2},
                         {2, AVERROR_STREAM_NOT_FOUND, -1},
                         {-1, AVERROR(EINVAL), -1}};
  for (const auto& c : kCases) {
    int index = 99;
    EXPECT_EQ(libvlc_tolvane_get_subtitle_stream_index(movie.c_str(), c.n, &index), c.result)
        << c.n;
    EXPECT_EQ(index, c.index) << c.n;
  }
  EXPECT_EQ(libvlc_tolvane_get_subtitle_stream_index(movie.c_str(), 0, nullptr), AVERROR(EINVAL));
  EXPECT_EQ(libvlc_tolvane_get_subtitle_stream_index(nullptr, 0, nullptr), AVERROR(EINVAL));
}

TEST(SubtitleTool, BitmapStreamGivesInvalidDataAndNoFile) {
  test::TempDir dir;
  const auto movie = dir.Write("bitmap.mkv", BitmapSubtitleMovie());
  // The stream decodes to one picture, so the text is missing for that reason only.
  const auto frames = test::Probe(movie, {"-show_frames"});
  // This has to stop the test when it fails, since frames[0] is read next.
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].at("num_rects"), "1");
  const auto out = dir.path() / "out.srt";
  int index = -5;
  EXPECT_EQ(libvlc_tolvane_extract_subtitle(movie.c_str(), 0, out.c_str(), &index),
            AVERROR_INVALIDDATA);
  // The index is reported although the call fails: the stream was found, only its text could not
  // be produced. It is 0 because the file has just this one track.
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(fs::exists(out));  // a failed run leaves no partial output
  // A file the failed run overwrote goes too; one it never reached stays.
  const auto old_file = dir.Write("old.srt", "old");
  EXPECT_EQ(libvlc_tolvane_extract_subtitle(movie.c_str(), 0, old_file.c_str(), &index), AVERROR_INVALIDDATA);
  EXPECT_FALSE(fs::exists(old_file));
  const auto kept = dir.Write("kept.srt", "kept");
  // With no movie to open, the call must fail before it touches the destination. Any negative code
  // will do.
  EXPECT_LT(libvlc_tolvane_extract_subtitle((dir.path() / "missing.mkv").c_str(), 0, kept.c_str(), &index), 0);
  EXPECT_EQ(test::ReadAll(kept), "kept");
}

// A film whose headers name every stream, one of them a font attached in a kind FFmpeg
// does not know (as fonts of ASS subtitles often are): the lookup reads the headers, not
// the frames that probing the video would read, and extraction gives the same cues.
TEST(SubtitleTool, AFilmsHeadersAreEnoughToFindItsSubtitles) {
  const auto font = test::InputFile("font.ttf", std::string(4000, 'f'));
  const auto ass = test::InputFile("cues.ass", kAss);
  // Video at -q:v 1 makes the file large next to its headers, which gives the limit of one tenth
  // below its meaning. The streams are numbered video 0, audio 1, ASS 2.
  const auto film = test::GeneratedMedia(
      "film_with_font.mkv",
      {"-f", "lavfi", "-i", "testsrc2=s=640x360:r=25:d=4", "-f", "lavfi", "-i",
       "anoisesrc=d=4:r=48000", "-i", ass.string(), "-map", "0", "-map", "1", "-map", "2",
       "-c:v", "mpeg4", "-q:v", "1", "-c:a", "aac", "-c:s", "ass", "-attach", font.string(),
       "-metadata:s:t", "mimetype=font/ttf"});
  int index = -5;
  ASSERT_EQ(libvlc_tolvane_get_subtitle_stream_index(film.c_str(), 0, &index), 0);  // loads
  // The counter covers the whole process, so a first lookup runs outside the measured span: what
  // it loads would otherwise count as reading of the film.
  const uint64_t before = test::BytesReadByProcess();
  EXPECT_EQ(libvlc_tolvane_get_subtitle_stream_index(film.c_str(), 0, &index), 0);
  const uint64_t read = test::BytesReadByProcess() - before;
  EXPECT_EQ(index, 2);
  EXPECT_LT(read, fs::file_size(film) / 10);
  test::TempDir dir;
  const auto out = dir.path() / "out.srt";
  index = -5;
  ASSERT_EQ(libvlc_tolvane_extract_subtitle(film.c_str(), 0, out.c_str(), &index), 0);
  EXPECT_EQ(index, 2);
  const std::string cues = test::ReadAll(out);
  // The timing lines are left out of these pieces. The numbers 2 and 3 inside them still prove the
  // order of the cues and that the blank one took no number.
  for (const char* text : {"1\r\n", "\r\nHello\r\nworld\r\n\r\n2\r\n",
                           "\r\nnon breaking, with comma\r\n\r\n3\r\n",
                           "\r\nlast\r\nline\r\n\r\n"}) {
    EXPECT_NE(cues.find(text), std::string::npos) << text << " in " << cues;
  }
}

// An MPEG program stream declares its streams only as their packets come: the subtitle
// stream is found by reading the file, not from headers.
TEST(SubtitleTool, StreamsThatShowOnlyWhileReadingAreFound) {
  test::TempDir dir;
  const auto bitmap = dir.Write("bitmap.mkv", BitmapSubtitleMovie());
  const auto vob = dir.path() / "movie.vob";
  ASSERT_EQ(test::RunProcess({"ffmpeg", "-y", "-hide_banner", "-loglevel", "error", "-f", "lavfi",
                              "-i", "testsrc2=s=64x48:r=5:d=2", "-i", bitmap.string(), "-map", "0",
                              "-map", "1", "-c:v", "mpeg2video", "-c:s", "copy", "-f", "vob",
                              vob.string()})
                .exit_code,
            0);
  const auto streams = test::Probe(vob, {"-show_entries", "stream=index,codec_type"});
  int expected = -1;
  // The expected index comes from a probe, since in this format the order of the streams follows
  // the arrival of their packets. Starting at -1 lets the assertion below catch a file in which no
  // subtitle showed up.
  for (const auto& stream : streams) {
    if (stream.at("codec_type") == "subtitle") expected = std::stoi(stream.at("index"));
  }
  ASSERT_GE(expected, 0);
  int index = -5;
  EXPECT_EQ(libvlc_tolvane_get_subtitle_stream_index(vob.c_str(), 0, &index), 0);
  EXPECT_EQ(index, expected);
  index = -5;
  EXPECT_EQ(libvlc_tolvane_extract_subtitle(vob.c_str(), 0, (dir.path() / "out.srt").c_str(),
                                            &index),
            AVERROR_INVALIDDATA);
  EXPECT_EQ(index, expected);
}

TEST(SubtitleTool, RefusedRequests) {
  test::TempDir dir;
  const auto movie = MovieWithSubtitles();
  const auto out = dir.path() / "out.srt";
  struct Case {
    const char* name;
    const char* path;
    int n;
    const char* dst;
    int result;
    int index;
  };
  // The rows hold raw pointers into movie and out, so both must outlive the loop. The last row
  // expects index 1, not -1: the stream has been found by the time the destination is refused.
  const Case kCases[] = {
      {"null path", nullptr, 0, out.c_str(), AVERROR(EINVAL), -1},
      {"null destination", movie.c_str(), 0, nullptr, AVERROR(EINVAL), -1},
      {"negative ordinal", movie.c_str(), -1, out.c_str(), AVERROR(EINVAL), -1},
      {"no such stream", movie.c_str(), 2, out.c_str(), AVERROR_STREAM_NOT_FOUND, -1},
      // Writing the SubRip text over the movie would destroy it.
      {"destination is the movie", movie.c_str(), 0, movie.c_str(), AVERROR(EINVAL), 1},
  };
  const std::string movie_bytes = test::ReadAll(movie);
  for (const auto& c : kCases) {
    int index = -5;
    EXPECT_EQ(libvlc_tolvane_extract_subtitle(c.path, c.n, c.dst, &index), c.result) << c.name;
    EXPECT_EQ(index, c.index) << c.name;
  }
  // A refused call must not create its destination, not even as an empty file.
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(test::ReadAll(movie), movie_bytes);
}

}  // namespace
