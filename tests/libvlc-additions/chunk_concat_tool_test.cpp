/*
 * Tests the joining of AAC chunk files into one audio track by copying packets, through both entry
 * points: one takes arrays of paths, skips and counts, the other a text file listing them. Chunk
 * makes sine-tone inputs and Concat turns C++ vectors into the arrays the C function takes.
 * Results are judged by the return code, by packet times and hashes probed from the output, and by
 * whether an output file exists or an older one is unchanged.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/error.h>
}

#include "libvlc-additions/tolvane_media_tools.h"
#include "tests/libvlc-additions/media_probe.h"
#include "tests/support/generated_media.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// 3 s AAC chunks; the same encoder settings give the same codec extra data.
fs::path Chunk(int hz, int rate = 48000, int channels = 2) {
  // An AAC packet holds 1024 samples, so 3 s at 48 kHz is 144000 / 1024, or about 141 packets; the
  // skips and counts in the tests are chosen against that.
  return test::GeneratedMedia("chunk.mka", {"-f", "lavfi", "-i",
                                            "sine=f=" + std::to_string(hz) + ":r=" +
                                                std::to_string(rate) + ":d=3",
                                            "-ac", std::to_string(channels), "-c:a", "aac"});
}

// The chunk count passed on is the number of paths, so skips and counts need an entry for each
// path.
int Concat(const std::vector<fs::path>& chunks, const std::vector<int64_t>& skips,
           const std::vector<int64_t>& counts, const fs::path& out, const char* language) {
  std::vector<std::string> names;
  for (const auto& c : chunks) names.push_back(c.string());
  // Pointers are taken only once names is complete: a later push_back could move the strings and
  // leave the earlier pointers dangling.
  std::vector<const char*> paths;
  for (const auto& n : names) paths.push_back(n.c_str());
  return libvlc_tolvane_concat_ai_audio_chunk_files(paths.data(), skips.data(), counts.data(),
                                                    static_cast<int>(paths.size()), out.c_str(),
                                                    language);
}

TEST(ChunkConcatTool, PacketsAreCopiedAndStampedBackToBack) {
  test::TempDir dir;
  const auto a = Chunk(300);
  const auto b = Chunk(400);
  const auto out = dir.path() / "joined.m4a";
  // Takes packets 0 to 2 of the first chunk, then skips 97 of the second and takes its packets 97
  // and 98.
  ASSERT_EQ(Concat({a, b}, {0, 97}, {3, 2}, out, "pol"), 0);
  const auto packets = test::ProbePackets(out, "a:0");
  ASSERT_EQ(packets.size(), 5u);
  // Times step by 1024 samples from -1024, the encoder's priming packet. The second chunk's first
  // packet lands at -1024 + 3 * 1024 = 2048, whatever its time was in its own file.
  const char* kPts[] = {"-1024", "0", "1024", "2048", "3072"};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(packets[i].at("pts"), kPts[i]) << i;
  const auto from_a = test::PacketHashes(a)[0];
  const auto from_b = test::PacketHashes(b)[0];
  // Equal hashes in this order show that the payloads were copied and not encoded again.
  const std::vector<std::string> want = {from_a[0], from_a[1], from_a[2], from_b[97], from_b[98]};
  std::vector<std::string> got;
  for (const auto& p : packets) got.push_back(p.at("data_hash"));
  EXPECT_EQ(got, want);
  // MPEG-4 keeps no stream title: the tags are read back from Matroska.
  const auto tagged = dir.path() / "joined.mka";
  ASSERT_EQ(Concat({a, b}, {0, 97}, {3, 2}, tagged, "pol"), 0);
  auto streams = test::Probe(tagged, {"-show_entries", "stream_tags=title,language"});
  ASSERT_EQ(streams.size(), 1u);
  // The title comes from the tool, as Concat passes it only a language.
  EXPECT_EQ(streams[0]["tag:title"], "Tolvane VUV");
  EXPECT_EQ(streams[0]["tag:language"], "pol");
}

TEST(ChunkConcatTool, ChunksThatDoNotFitAreRefused) {
  struct Case {
    const char* name;
    std::vector<fs::path> chunks;
    std::vector<int64_t> skips, counts;
    int result;
  };
  // Chunks whose contents don't fit give AVERROR_INVALIDDATA; numbers that are wrong in themselves
  // give EINVAL. Skipping 100 and asking for 100 more needs 200 packets, which a chunk of about
  // 141 can't supply.
  const Case kCases[] = {
      {"other extra data (mono after stereo)", {Chunk(300), Chunk(300, 48000, 1)}, {0, 0},
       {3, 3}, AVERROR_INVALIDDATA},
      {"44.1 kHz first", {Chunk(300, 44100)}, {0}, {3}, AVERROR_INVALIDDATA},
      {"44.1 kHz later", {Chunk(300), Chunk(300, 44100)}, {0, 0}, {3, 3}, AVERROR_INVALIDDATA},
      {"not AAC", {test::GeneratedMedia("chunk.wav", {"-f", "lavfi", "-i", "sine=r=48000:d=1"})},
       {0}, {3}, AVERROR_INVALIDDATA},
      {"chunk ends before its count", {Chunk(300)}, {100}, {100}, AVERROR_INVALIDDATA},
      {"count 0", {Chunk(300)}, {0}, {0}, AVERROR(EINVAL)},
      {"negative skip", {Chunk(300)}, {-1}, {3}, AVERROR(EINVAL)},
  };
  for (const auto& c : kCases) {
    // A new folder for each case, so no output of an earlier one can affect the check that the
    // file is absent.
    test::TempDir dir;
    const auto out = dir.path() / "joined.mka";
    EXPECT_EQ(Concat(c.chunks, c.skips, c.counts, out, nullptr), c.result) << c.name;
    // A refused join leaves no partial output, whether it had begun writing or not.
    EXPECT_FALSE(fs::exists(out)) << c.name;
  }
  // An output the run never reached stays as it was.
  test::TempDir dir;
  const auto out = dir.Write("joined.mka", "kept");
  EXPECT_EQ(Concat({Chunk(300)}, {-1}, {3}, out, nullptr), AVERROR(EINVAL));
  EXPECT_EQ(test::ReadAll(out), "kept");
}

TEST(ChunkConcatTool, BadArgumentsAreRefused) {
  test::TempDir dir;
  const auto out = dir.path() / "joined.mka";
  const std::string chunk = Chunk(300).string();
  // The null second entry matters only to the call below that passes a count of 2; the others stop
  // at one chunk or none.
  const char* paths[] = {chunk.c_str(), nullptr};
  const int64_t skips[] = {0, 0};
  const int64_t counts[] = {3, 3};
  // Each of these five calls spoils one argument and keeps the rest valid, so the error can be put
  // down to that argument.
  EXPECT_EQ(libvlc_tolvane_concat_ai_audio_chunk_files(paths, skips, counts, 0, out.c_str(), nullptr),
            AVERROR(EINVAL));
  EXPECT_EQ(libvlc_tolvane_concat_ai_audio_chunk_files(nullptr, skips, counts, 1, out.c_str(), nullptr),
            AVERROR(EINVAL));
  EXPECT_EQ(libvlc_tolvane_concat_ai_audio_chunk_files(paths, nullptr, counts, 1, out.c_str(), nullptr),
            AVERROR(EINVAL));
  EXPECT_EQ(libvlc_tolvane_concat_ai_audio_chunk_files(paths, skips, nullptr, 1, out.c_str(), nullptr),
            AVERROR(EINVAL));
  EXPECT_EQ(libvlc_tolvane_concat_ai_audio_chunk_files(paths, skips, counts, 1, nullptr, nullptr),
            AVERROR(EINVAL));
  // Checked before the next call, which does start writing to this path.
  EXPECT_FALSE(fs::exists(out));
  // A null path after a good chunk fails after that chunk was copied; no trailer follows.
  EXPECT_EQ(libvlc_tolvane_concat_ai_audio_chunk_files(paths, skips, counts, 2, out.c_str(), nullptr),
            AVERROR(EINVAL));
  // Creating the output over a chunk would truncate that chunk.
  const auto copy = dir.path() / "chunk.mka";
  // Works on a copy, so that a failure damages this file and not the generated one other tests
  // use.
  fs::copy_file(chunk, copy);
  const std::string bytes = test::ReadAll(copy);
  // The output is spelled with an extra "./", so comparing path strings would not find the clash,
  // and it matches the second chunk rather than the first.
  EXPECT_EQ(Concat({Chunk(300), copy}, {0, 0}, {3, 3}, dir.path() / "./chunk.mka", nullptr),
            AVERROR(EINVAL));
  EXPECT_EQ(test::ReadAll(copy), bytes);
}

TEST(ChunkConcatTool, ListFileNamesTheChunks) {
  test::TempDir dir;
  const std::string a = Chunk(300).string();
  const std::string b = Chunk(400).string();
  struct Case {
    const char* name;
    std::string list;
    int result;
    size_t packets;  // in the output; 0: no output file
  };
  // A list line is the path, the skip and the count, separated by tabs. The first list takes 3 + 2
  // = 5 packets, with its blank lines ignored.
  const Case kCases[] = {
      {"CR LF lines and blank lines", "\r\n" + a + "\t0\t3\r\n\n" + b + "\t97\t2\r\n\r\n", 0, 5},
      {"one number only", a + "\t0\t3\n" + b + "\t97\n", AVERROR_INVALIDDATA, 0},
      {"only empty lines", "\n\r\n\n", AVERROR_INVALIDDATA, 0},
      {"no lines", "", AVERROR_INVALIDDATA, 0},
  };
  for (const auto& c : kCases) {
    const auto list = dir.Write("chunks.txt", c.list);
    const auto out = dir.path() / "joined.m4a";
    // The cases share one folder, so the output of the one before has to go first.
    fs::remove(out);
    EXPECT_EQ(libvlc_tolvane_concat_ai_audio_chunks(list.c_str(), out.c_str(), "pol"), c.result)
        << c.name;
    if (c.packets > 0) {
      EXPECT_EQ(test::ProbePackets(out, "a:0").size(), c.packets) << c.name;
    } else if (c.result != AVERROR_INVALIDDATA || c.list.find('\t') == std::string::npos) {
      // Reached by the two lists that have no tab: the one with only empty lines and the one with
      // no lines.
      EXPECT_FALSE(fs::exists(out)) << c.name;
    }
  }
  // A list that can't be opened reports the system's own error, unlike one that opens but names no
  // chunks.
  EXPECT_EQ(libvlc_tolvane_concat_ai_audio_chunks((dir.path() / "missing.txt").c_str(),
                                                  (dir.path() / "x.m4a").c_str(), nullptr),
            AVERROR(ENOENT));
  EXPECT_EQ(libvlc_tolvane_concat_ai_audio_chunks(nullptr, "x.m4a", nullptr), AVERROR(EINVAL));
}

}  // namespace
