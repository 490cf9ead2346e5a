/*
 * Runs the mux and extract tools on generated media and on hand-built Matroska bytes, then checks
 * the results with probes, packet hashes and byte comparisons. A call returns 0 on success, -1 on
 * failure and -2 when cancelled; the reason for a failure is found only in libvlc's error text,
 * which belongs to the calling thread. Tests that expect a certain text therefore clear it first.
 * Besides the result, the tests check what is left on disk: sources stay unchanged, and refused or
 * cancelled runs leave no output.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vlc/libvlc.h>

extern "C" {
#include <libavutil/error.h>
}

#include "libvlc-additions/tolvane_media_tools.h"
#include "tests/libvlc-additions/ebml_builder.h"
#include "tests/libvlc-additions/media_probe.h"
#include "tests/libvlc-additions/media_tool_fixtures.h"
#include "tests/support/generated_media.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test::ToolCallbacks;

// Compared in full with the reported text, so a change of wording in the tool has to be made here
// too.
constexpr char kRefusedText[] =
    "Tolvane remux: unsupported Matroska metadata (editions, linking, nested chapters/tags or "
    "track encodings); source unchanged";

// The tool puts its own prefix before FFmpeg's text for the error code; the expected strings are
// built the same way.
std::string RemuxText(int code) { return "Tolvane remux: " + test::FfmpegErrorText(code); }

// Turns the null that libvlc returns for "no error" into an empty string. Tests that must tell the
// two apart call libvlc_errmsg directly.
std::string LastError() {
  const char* text = libvlc_errmsg();
  return text != nullptr ? text : "";
}

// Title and language are fixed here, and the first test looks for them in the output. Without a
// ToolCallbacks object both function pointers are null, so the same helper also covers runs
// without progress or cancellation.
int Mux(const fs::path& src, const fs::path& audio, const fs::path& dst, int64_t offset_us,
        ToolCallbacks* cb = nullptr) {
  return libvlc_tolvane_mux_audio_track(src.c_str(), audio.c_str(), dst.c_str(), offset_us,
                                        "Tolvane VUV", "pol",
                                        cb != nullptr ? ToolCallbacks::Progress : nullptr,
                                        cb != nullptr ? ToolCallbacks::Cancel : nullptr, cb);
}

TEST(RemuxTool, MuxAddsTheVoiceAsFirstDefaultTrackAtItsOffset) {
  test::TempDir dir;
  const auto movie = test::MovieMkv();
  const auto voice = test::VoiceFromHalfSecond();
  const auto out = dir.path() / "out.mkv";
  ToolCallbacks cb;
  ASSERT_EQ(Mux(movie, voice, out, 5000000, &cb), 0) << LastError();
  EXPECT_TRUE(test::IsRisingProgress(cb.progress));

  const auto streams =
      test::Probe(out, {"-show_entries", "stream=index,codec_type,codec_name:stream_tags=title,"
                                         "language:stream_disposition=default"});
  // The movie brings three streams and the voice makes four.
  ASSERT_EQ(streams.size(), 4u);
  auto voice_stream = streams[0];
  EXPECT_EQ(voice_stream["codec_type"], "audio");
  EXPECT_EQ(voice_stream["codec_name"], "flac");
  EXPECT_EQ(voice_stream["disposition:default"], "1");
  EXPECT_EQ(voice_stream["tag:title"], "Tolvane VUV");
  EXPECT_EQ(voice_stream["tag:language"], "pol");
  // Entry 0 stands for the voice, which was checked above, so the loop starts at 1. The movie's
  // streams follow in their old order.
  const char* kKinds[] = {"audio", "video", "audio", "audio"};
  for (size_t i = 1; i < streams.size(); ++i) {
    auto s = streams[i];
    EXPECT_EQ(s["codec_type"], kKinds[i]) << i;
    // The movie's own audio, default before, gives way to the voice.
    if (s["codec_type"] == "audio") {
      EXPECT_EQ(s["disposition:default"], "0") << i;
    }
  }

  // Every stream is copied packet for packet, the voice included.
  auto copied = test::PacketHashes(out);
  auto original = test::PacketHashes(movie);
  // The voice is stream 0 of the output, so it is compared with the only stream of its own file,
  // and movie stream i is found at i + 1.
  EXPECT_EQ(copied[0], test::PacketHashes(voice)[0]);
  for (int i = 0; i < 3; ++i) {
    // Two empty hash lists would also compare equal, so the original must have packets.
    EXPECT_FALSE(original[i].empty()) << i;
    EXPECT_EQ(copied[i + 1], original[i]) << i;
  }

  // The voice starts at 0.5 s in its file and lands at 5 s on the movie's time line.
  const auto voice_packets = test::ProbePackets(out, "a:0");
  ASSERT_FALSE(voice_packets.empty());
  // Matroska timestamps are in milliseconds here. The offset names where the first packet lands
  // and is not added to its own start: 5000000 us gives 5000, not 5500.
  EXPECT_EQ(voice_packets.front().at("pts"), "5000");

  const std::vector<std::string> chapter_entries = {
      "-show_entries", "chapter=start_time,end_time:chapter_tags=title"};
  // Chapters are compared with what the same probe says about the movie, so their times and titles
  // must survive without being spelled out here.
  EXPECT_EQ(test::Probe(out, chapter_entries), test::Probe(movie, chapter_entries));
  auto format = test::Probe(out, {"-show_entries", "format_tags=title"});
  ASSERT_EQ(format.size(), 1u);
  EXPECT_EQ(format[0]["tag:title"], "Fixture movie");
}

TEST(RemuxTool, AContainerAspectThatDiffersFromTheBitstreamsIsWrittenOnce) {
  // A stream copy with another display aspect: the container says 16:9, the video 4:3.
  const auto movie = test::GeneratedMedia(
      "aspect_mismatch.mkv", {"-i", test::MovieMkv().string(), "-map", "0", "-c", "copy", "-aspect", "16:9"});
  test::TempDir dir;
  const auto out = dir.path() / "out.mkv";
  ASSERT_EQ(Mux(movie, test::VoiceFromHalfSecond(), out, 0), 0) << LastError();
  const auto streams = test::Probe(out, {"-show_entries", "stream=codec_type,display_aspect_ratio"});
  // Keeps the test from passing when the probe lists no video stream and the check in the loop is
  // never reached.
  bool video_seen = false;
  for (const auto& stream : streams) {
    if (stream.at("codec_type") != "video") continue;
    video_seen = true;
    EXPECT_EQ(stream.at("display_aspect_ratio"), "16:9");
  }
  EXPECT_TRUE(video_seen);
}

TEST(RemuxTool, ExtractionCopiesExactlyTheChosenAudioStream) {
  test::TempDir dir;
  const auto movie = test::MovieMkv();
  const auto out = dir.path() / "second.mka";
  ToolCallbacks cb;
  // Starts at -1 so that the 0 expected below must have been written by the call.
  int64_t start_us = -1;
  ASSERT_EQ(libvlc_tolvane_extract_audio_track(movie.c_str(), 1, out.c_str(), &start_us,
                                               ToolCallbacks::Progress, ToolCallbacks::Cancel, &cb),
            0)
      << LastError();
  EXPECT_TRUE(test::IsRisingProgress(cb.progress));
  EXPECT_EQ(start_us, 0);
  const auto streams = test::Probe(out, {"-show_entries", "stream=codec_type,channels"});
  ASSERT_EQ(streams.size(), 1u);
  EXPECT_EQ(streams[0].at("channels"), "2");
  // The audio index counts audio streams only: index 1 is the movie's second audio track, which is
  // stream 2 of the file.
  EXPECT_EQ(test::PacketHashes(out)[0], test::PacketHashes(movie)[2]);
}

TEST(RemuxTool, ExtractionReportsTheStreamStartAndAcceptsANullPointer) {
  test::TempDir dir;
  const auto voice = test::VoiceFromHalfSecond();
  int64_t start_us = -1;
  ASSERT_EQ(libvlc_tolvane_extract_audio_track(voice.c_str(), 0, (dir.path() / "a.mka").c_str(),
                                               &start_us, nullptr, nullptr, nullptr),
            0);
  // The voice begins at 0.5 s, reported in microseconds as 500000. The second call shows that a
  // caller who does not need the value may pass null.
  EXPECT_EQ(start_us, 500000);
  EXPECT_EQ(libvlc_tolvane_extract_audio_track(voice.c_str(), 0, (dir.path() / "b.mka").c_str(),
                                               nullptr, nullptr, nullptr, nullptr),
            0);
}

TEST(RemuxTool, UnknownDurationReportsOnlyStartAndEnd) {
  test::TempDir dir;
  ToolCallbacks cb;
  ASSERT_EQ(libvlc_tolvane_extract_audio_track(test::AudioOfUnknownDuration().c_str(), 0,
                                               (dir.path() / "a.mka").c_str(), nullptr,
                                               ToolCallbacks::Progress, nullptr, &cb),
            0);
  // Without a duration there is nothing to work out a percentage from, so no value between 0 and
  // 100 is reported.
  EXPECT_EQ(cb.progress, (std::vector<int>{0, 100}));
}

TEST(RemuxTool, RefusedRequestsFailWithFfmpegText) {
  test::TempDir dir;
  const auto movie = test::MovieMkv();
  const auto voice = test::VoiceFromHalfSecond();
  const auto out = dir.path() / "out.mkv";
  struct Case {
    const char* name;
    std::function<int()> run;
    int code;
  };
  // The same timecode movie fails in two ways: as the movie its data stream is unsupported, as the
  // audio file it has no audio to offer.
  const Case kCases[] = {
      {"audio file holding a video stream too",
       [&] { return Mux(movie, test::AudioWithVideo(), out, 0); }, AVERROR(ENOTSUP)},
      {"movie with a timecode data stream",
       [&] { return Mux(test::MovieWithTimecode(), voice, out, 0); }, AVERROR(ENOTSUP)},
      {"audio file without audio", [&] { return Mux(movie, test::MovieWithTimecode(), out, 0); },
       AVERROR_STREAM_NOT_FOUND},
      {"no such audio stream",
       [&] {
         // The movie has audio streams 0 and 1, so 2 is the first index past the end.
         return libvlc_tolvane_extract_audio_track(movie.c_str(), 2, out.c_str(), nullptr,
                                                   nullptr, nullptr, nullptr);
       },
       AVERROR_STREAM_NOT_FOUND},
      {"negative audio index",
       [&] {
         // A negative index is a bad argument, not a stream that could not be found.
         return libvlc_tolvane_extract_audio_track(movie.c_str(), -1, out.c_str(), nullptr,
                                                   nullptr, nullptr, nullptr);
       },
       AVERROR(EINVAL)},
      {"empty destination",
       [&] {
         return libvlc_tolvane_extract_audio_track(movie.c_str(), 0, "", nullptr, nullptr,
                                                   nullptr, nullptr);
       },
       AVERROR(EINVAL)},
      {"null source",
       [&] {
         return libvlc_tolvane_extract_audio_track(nullptr, 0, out.c_str(), nullptr, nullptr,
                                                   nullptr, nullptr);
       },
       AVERROR(EINVAL)},
      {"empty audio file",
       [&] {
         // What is empty here is the path, which gives a message. A null path, tested further
         // down, gives none.
         return libvlc_tolvane_mux_audio_track(movie.c_str(), "", out.c_str(), 0, "t", "pol",
                                               nullptr, nullptr, nullptr);
       },
       AVERROR(EINVAL)},
  };
  for (const auto& c : kCases) {
    // Cleared for each case, so a text left by the one before cannot satisfy the comparison.
    libvlc_clearerr();
    EXPECT_EQ(c.run(), -1) << c.name;
    EXPECT_EQ(LastError(), RemuxText(c.code)) << c.name;
  }
}

TEST(RemuxTool, MissingMuxTextsFailWithoutMessage) {
  test::TempDir dir;
  const auto movie = test::MovieMkv();
  const auto voice = test::VoiceFromHalfSecond();
  const auto out = (dir.path() / "out.mkv").string();
  // Cleared once for all three calls: the check at the end then covers each of them, because a
  // message set by any one would still be there.
  libvlc_clearerr();
  EXPECT_EQ(libvlc_tolvane_mux_audio_track(movie.c_str(), nullptr, out.c_str(), 0, "t", "pol",
                                           nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(libvlc_tolvane_mux_audio_track(movie.c_str(), voice.c_str(), out.c_str(), 0,
                                           nullptr, "pol", nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(libvlc_tolvane_mux_audio_track(movie.c_str(), voice.c_str(), out.c_str(), 0, "t",
                                           nullptr, nullptr, nullptr, nullptr), -1);
  // Asks libvlc itself, because LastError would turn both null and an empty message into the same
  // string.
  EXPECT_EQ(libvlc_errmsg(), nullptr);
  EXPECT_FALSE(fs::exists(out));
}

// A destination naming the source under another spelling would truncate the source.
TEST(RemuxTool, DestinationThatIsAnInputUnderAnyNameIsRefused) {
  test::TempDir dir;
  const auto movie = dir.path() / "movie.mkv";
  const auto voice = dir.path() / "voice.mka";
  // Works on private copies, since an accepted request would overwrite its input and the generated
  // fixtures serve other tests too.
  fs::copy_file(test::MovieMkv(), movie);
  fs::copy_file(test::VoiceFromHalfSecond(), voice);
  fs::create_symlink(movie, dir.path() / "link.mkv");
  // A hard link is a second name for the same file and has no target to resolve, so comparing
  // cleaned-up paths is not enough to recognise it.
  fs::create_hard_link(movie, dir.path() / "hard.mkv");
  fs::create_symlink(voice, dir.path() / "voice-link.mka");
  const std::string movie_bytes = test::ReadAll(movie);
  const std::string voice_bytes = test::ReadAll(voice);
  // Relative spellings are tried from inside the folder.
  struct WorkingFolder {
    // The initializer runs before the constructor body changes the folder, so this keeps the old
    // one. The object is declared after dir and thus destroyed first, which puts the process back
    // in its old folder before dir goes away, also when an assertion returns early.
    fs::path previous = fs::current_path();
    explicit WorkingFolder(const fs::path& to) { fs::current_path(to); }
    ~WorkingFolder() { fs::current_path(previous); }
  } inside(dir.path());
  const std::string d = dir.path().string();
  const std::string kMovieSpellings[] = {d + "/movie.mkv", "movie.mkv", "./movie.mkv",
                                         d + "/./sub/../movie.mkv", d + "/link.mkv",
                                         d + "/hard.mkv"};
  // The spelling with "sub/.." resolves only if the folder sub exists.
  fs::create_directory(dir.path() / "sub");
  for (const auto& dst : kMovieSpellings) {
    libvlc_clearerr();
    EXPECT_EQ(libvlc_tolvane_extract_audio_track(movie.c_str(), 0, dst.c_str(), nullptr,
                                                 nullptr, nullptr, nullptr), -1) << dst;
    EXPECT_EQ(LastError(), RemuxText(AVERROR(EINVAL))) << dst;
    EXPECT_EQ(Mux(movie, voice, dst, 0), -1) << dst;
    EXPECT_EQ(LastError(), RemuxText(AVERROR(EINVAL))) << dst;
  }
  // The voice file is an input as well, so it gets the same protection as the movie.
  for (const std::string& dst : {voice.string(), std::string("./voice.mka"), d + "/voice-link.mka"}) {
    libvlc_clearerr();
    EXPECT_EQ(Mux(movie, voice, dst, 0), -1) << dst;
    EXPECT_EQ(LastError(), RemuxText(AVERROR(EINVAL))) << dst;
  }
  // The error code alone would not show whether a file was truncated before the refusal, so the
  // contents are compared too.
  EXPECT_EQ(test::ReadAll(movie), movie_bytes);
  EXPECT_EQ(test::ReadAll(voice), voice_bytes);
}

TEST(RemuxTool, MatroskaSourcesACopyWouldChangeAreRefusedBeforeTheDestinationExists) {
  using namespace test::ebml;
  const std::string info_tracks = Info() + Element(kTracks, PcmTrack());
  // Builds a small complete movie with the extra elements placed between the tracks and the
  // cluster. With an empty extra it is the plain file that must be accepted.
  auto movie = [&](const std::string& extra) {
    return Header() + Element(kSegment, info_tracks + extra + PcmCluster());
  };
  const std::string plain = movie("");
  struct Case {
    const char* name;
    std::string bytes;
    int result;
    std::string text;
  };
  // Accepted and refused forms stand side by side. A segment of unknown size passes, a cluster of
  // unknown size does not; its bytes are made by cutting the ID and the eight size bytes from a
  // normal cluster. A 16-byte tail passes when its last eight bytes repeat the first eight of the
  // file, while 16 zero bytes are invalid data, so the length alone does not decide.
  const Case kCases[] = {
      {"plain", plain, 0, ""},
      {"unknown-size segment",
       Header() + Id(kSegment) + UnknownSize() + info_tracks + PcmCluster(), 0, ""},
      {"restored footer", plain + std::string(8, '\x42') + plain.substr(0, 8), 0, ""},
      {"16-byte tail without the restored form", plain + std::string(16, '\0'), -1,
       RemuxText(AVERROR_INVALIDDATA)},
      {"two editions",
       movie(Master(kChapters, {Master(kEditionEntry, {Atom(1, {Display("a")})}),
                                Master(kEditionEntry, {Atom(2, {Display("b")})})})),
       -1, kRefusedText},
      {"ordered chapters",
       movie(Master(kChapters, {Master(kEditionEntry, {Uint(kEditionFlagOrdered, 1),
                                                       Atom(1, {Display("a")})})})),
       -1, kRefusedText},
      {"hidden chapter",
       movie(Master(kChapters, {Master(kEditionEntry, {Atom(1, {Display("a"),
                                                                Uint(kChapterFlagHidden, 1)})})})),
       -1, kRefusedText},
      {"two titles in one chapter",
       movie(Master(kChapters,
                    {Master(kEditionEntry, {Atom(1, {Display("Jeden"), Display("One")})})})),
       -1, kRefusedText},
      {"content encodings",
       Header() + Element(kSegment,
                          Info() +
                              Element(kTracks,
                                      PcmTrack({Master(kContentEncodings,
                                                       {Master(kContentEncoding,
                                                               {Master(kContentCompression,
                                                                       {Uint(kContentCompAlgo, 3),
                                                                        Text(kContentCompSettings,
                                                                             std::string(2, '\0'))})})})})) +
                              PcmCluster()),
       -1, kRefusedText},
      {"unknown-size cluster",
       Header() + Element(kSegment, info_tracks + Id(kCluster) + UnknownSize() +
                                        PcmCluster().substr(Id(kCluster).size() + 8)),
       -1, kRefusedText},
  };
  const auto voice = test::VoiceFromHalfSecond();
  for (const auto& c : kCases) {
    // A new folder for each case, so an output found later can only come from that case.
    test::TempDir dir;
    const auto src = dir.Write("movie.mkv", c.bytes);
    const auto dst = dir.path() / "out.mkv";
    libvlc_clearerr();
    EXPECT_EQ(Mux(src, voice, dst, 0), c.result) << c.name;
    EXPECT_EQ(LastError(), c.text) << c.name;
    // The output exists exactly when the call succeeded.
    EXPECT_EQ(fs::exists(dst), c.result == 0) << c.name;
    EXPECT_EQ(test::ReadAll(src), c.bytes) << c.name;
  }
}

// Cancels at the k-th question for every k a whole run asks: before the inputs open, in
// FFmpeg's blocking I/O, in the Matroska check, before every packet and before the trailer.
void ExpectCancelledEverywhere(const std::function<int(const fs::path& dst, ToolCallbacks*)>& run,
                               const fs::path& src) {
  const std::string src_bytes = test::ReadAll(src);
  test::TempDir dir;
  // A run that is never stopped counts how often the tool asks; that count is the upper limit of
  // the loop below.
  ToolCallbacks whole;
  ASSERT_EQ(run(dir.path() / "whole.mkv", &whole), 0);
  // Guards the loop: with only a few questions, hardly any of the stopping points would be tried.
  ASSERT_GT(whole.cancel_questions, 10);
  for (int k = 1; k <= whole.cancel_questions; ++k) {
    const auto dst = dir.path() / ("cut-" + std::to_string(k) + ".mkv");
    ToolCallbacks cb;
    // Each round moves the stop one question further. This relies on the tool asking equally often
    // each time for the same input.
    cb.cancel_at = k;
    libvlc_clearerr();
    // Cancellation has its own result, -2, so callers can tell it from a failure.
    ASSERT_EQ(run(dst, &cb), -2) << "cancelled at question " << k;
    EXPECT_EQ(cb.cancel_questions, k) << "asked again after a stop, at question " << k;
    // A stop the caller asked for is not an error, so no text is left behind.
    EXPECT_EQ(libvlc_errmsg(), nullptr) << k;
    // The list may be empty when the stop came before the first report, but a cancelled run must
    // not end by claiming 100.
    EXPECT_TRUE(cb.progress.empty() || cb.progress.back() != 100) << k;
    // A cancelled run leaves nothing behind, wherever it stopped.
    EXPECT_FALSE(fs::exists(dst)) << k;
  }
  // Checked once after all rounds, since damage done in any of them would still show.
  EXPECT_EQ(test::ReadAll(src), src_bytes);
}

TEST(RemuxTool, CancelStopsExtractionAtEveryQuestion) {
  const auto movie = test::MovieMkv();
  ExpectCancelledEverywhere(
      [&](const fs::path& dst, ToolCallbacks* cb) {
        return libvlc_tolvane_extract_audio_track(movie.c_str(), 1, dst.c_str(), nullptr,
                                                  ToolCallbacks::Progress, ToolCallbacks::Cancel,
                                                  cb);
      },
      movie);
}

TEST(RemuxTool, CancelStopsMuxAtEveryQuestion) {
  // Made before the runs start, so generating the fixtures plays no part in the counted questions.
  const auto movie = test::MovieMkv();
  const auto voice = test::VoiceFromHalfSecond();
  ExpectCancelledEverywhere(
      [&](const fs::path& dst, ToolCallbacks* cb) { return Mux(movie, voice, dst, 0, cb); },
      movie);
}

TEST(RemuxTool, ErrorTextBelongsToTheCallingThread) {
  test::TempDir dir;
  libvlc_clearerr();
  EXPECT_EQ(libvlc_tolvane_extract_audio_track("", 0, (dir.path() / "x.mka").c_str(), nullptr,
                                               nullptr, nullptr, nullptr), -1);
  // The start value differs from the expected empty string, so the comparison also proves that the
  // thread ran.
  std::string other_thread_text = "unset";
  // The join comes before the string is read, so the two threads never touch it at the same time.
  std::thread([&] {
    const char* text = libvlc_errmsg();
    other_thread_text = text != nullptr ? text : "";
  }).join();
  EXPECT_EQ(other_thread_text, "");
  // The message is still there for the thread whose call failed, even after another thread has
  // asked for its own.
  EXPECT_EQ(LastError(), RemuxText(AVERROR(EINVAL)));
}

}  // namespace
