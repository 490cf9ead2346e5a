/*
 * Checks the route from raw ZIP bytes to one subtitle entry: choosing an entry, inflating it, and
 * judging whether the result is text. Whole archives come from the generated fixtures, while the
 * text probe, the extension check and the inflater are also tested alone with small inputs. Failed
 * reads must leave the output empty, and a costly archive must be given up within a limit of
 * processor time.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "subtitles/subtitle_archive.h"
#include "subtitles/subtitle_text_probe.h"
#include "tests/subtitles/subtitle_archive_fixtures.h"
#include "tests/support/thread_cpu_time.h"

namespace player::core::subtitle_services {
namespace {

bool Read(const std::vector<uint8_t>& archive, SubtitleArchiveEntry* out, const std::atomic<bool>* cancel = nullptr) {
  return ReadSubtitleArchive(archive.data(), archive.size(), cancel, out);
}

TEST(SubtitleArchive, FixtureTable) {
  const std::vector<uint8_t> srt = test::FixtureSubtitle();
  // One byte longer than the usual subtitle, so the "last_wins" row can tell which entry was
  // returned.
  std::vector<uint8_t> srt_b = srt;
  srt_b.push_back('b');
  struct Case {
    const char* fixture;
    const wchar_t* extension;  // null: the archive fails
    const std::vector<uint8_t>* data;
  };
  const Case cases[] = {
      {"comment100", L".srt", &srt},
      {"end_70k_back", nullptr, nullptr},
      {"only_nfo", nullptr, nullptr},
      {"upper_srt", L".srt", &srt},
      {"no_dot", nullptr, nullptr},
      {"last_wins", L".sub", &srt_b},
      {"broken_after_valid", nullptr, nullptr},
      {"stored_sizes_differ", L".txt", &srt},
      {"short_inflate", L".txt", &srt},
      {"bad_crc", L".txt", &srt},
      {"encrypted", L".txt", &srt},
      {"over_ratio", L".txt", &srt},
      {"data_past_the_end", L".txt", &srt},
      {"no_entries", nullptr, nullptr},
      {"not_zip", nullptr, nullptr},
      {"nul_before_other_extension", nullptr, nullptr},
      {"hostile_names", L".srt", &srt},
      // Entries that check out but are no text are passed by.
      {"zeros_after_text", L".srt", &srt},
      {"only_zeros", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SubtitleArchiveEntry entry;
    // Filled beforehand, so a failed read has to clear it to pass.
    entry.extension = L"stale";
    const bool ok = Read(test::SubtitleArchive(c.fixture), &entry);
    EXPECT_EQ(ok, c.extension != nullptr) << c.fixture;
    if (c.extension == nullptr) {
      EXPECT_TRUE(entry.extension.empty() && entry.data.empty()) << c.fixture;
      // The data pointer is null in these rows and must not be followed below.
      continue;
    }
    EXPECT_EQ(entry.extension, c.extension) << c.fixture;
    EXPECT_EQ(entry.data, *c.data) << c.fixture;
  }
}

TEST(SubtitleArchive, ShortOrMissingInput) {
  SubtitleArchiveEntry entry;
  const std::vector<uint8_t> archive = test::SubtitleArchive("upper_srt");
  EXPECT_FALSE(ReadSubtitleArchive(nullptr, 0, nullptr, &entry));
  // A ZIP end record takes at least 22 bytes, so 21 cannot hold one.
  EXPECT_FALSE(ReadSubtitleArchive(archive.data(), 21, nullptr, &entry));
  // Losing a single byte at the end is enough to refuse the archive.
  EXPECT_FALSE(ReadSubtitleArchive(archive.data(), archive.size() - 1, nullptr, &entry));
  EXPECT_FALSE(ReadSubtitleArchive(archive.data(), archive.size(), nullptr, nullptr));
}

// Thousands of directory entries sharing one 16 MiB stream, each with a wrong CRC: the
// read stops at its work limit instead of inflating every one.
TEST(SubtitleArchive, SharedStreamAndCancelReturnAtOnce) {
  const std::vector<uint8_t> archive = test::SubtitleArchive("shared_stream");
  SubtitleArchiveEntry entry;
  // Processor time, not wall time, so that a busy machine cannot make a quick refusal look slow.
  const auto start = test::ThreadCpuTime();
  EXPECT_FALSE(Read(archive, &entry));
  EXPECT_LT(test::ThreadCpuTime() - start, std::chrono::seconds(5));

  // Set before the read begins. The same archive succeeds once the flag is cleared, so the flag
  // alone caused the refusal.
  std::atomic<bool> cancel{true};
  EXPECT_FALSE(Read(test::SubtitleArchive("upper_srt"), &entry, &cancel));
  cancel = false;
  EXPECT_TRUE(Read(test::SubtitleArchive("upper_srt"), &entry, &cancel));
}

TEST(SubtitleArchive, OnlyTextCountsAsASubtitle) {
  const auto bytes = [](const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); };
  // Zero bytes are allowed as halves of UTF-16 characters after the FF FE mark, but not as whole
  // characters, and a single NUL in plain text is enough to refuse it. One control byte after 200
  // letters is tolerated, whereas a run of them is not. The split literals keep a hex escape from
  // swallowing the letter that follows it.
  const struct {
    const char* what;
    std::vector<uint8_t> data;
    bool text;
  } cases[] = {
      {"SubRip in UTF-8", test::FixtureSubtitle(), true},
      {"MicroDVD in Windows-1250", bytes("{1}{50}\xa3\xf3" "d\x9f|Krak\xf3w\r\n"), true},
      {"UTF-16 with its mark", {0xFF, 0xFE, '1', 0, '\n', 0, 'A', 0}, true},
      {"a stray end-of-file mark", bytes(std::string(200, 'a') + "\x1a"), true},
      {"zeros", std::vector<uint8_t>(4096, 0), false},
      {"one NUL in text", bytes(std::string("1\r\nab") + '\0' + "cd"), false},
      {"binary", bytes("\x01\x02\x03\x04\x05\x06\x07\x08" "abc"), false},
      {"white space only", bytes(" \r\n\t "), false},
      {"empty", {}, false},
      {"UTF-16 zeros", {0xFF, 0xFE, 0, 0, 0, 0}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(LooksLikeSubtitleText(c.data), c.text) << c.what;
}

TEST(SubtitleArchive, SupportedExtensionsAreExactAndLowerCase) {
  // No case folding or trimming happens here, so a caller has to lower the extension first and
  // keep its dot.
  for (const wchar_t* yes : {L".txt", L".sub", L".srt", L".ssa", L".smi", L".ass"}) {
    EXPECT_TRUE(SupportedSubtitleExtension(yes)) << yes;
  }
  for (const wchar_t* no : {L".SRT", L"srt", L".srt ", L".nfo", L"", L".", L".vtt"}) {
    EXPECT_FALSE(SupportedSubtitleExtension(no)) << no;
  }
}

TEST(SubtitleArchive, InflateRawNeedsTheWholeStreamOfTheDeclaredSize) {
  // "abc" as one fixed-Huffman deflate block.
  const std::vector<uint8_t> abc = {0x4b, 0x4c, 0x4a, 0x06, 0x00};
  // A complete stream that holds no bytes, which is why a declared size of 0 succeeds.
  const std::vector<uint8_t> empty = {0x03, 0x00};
  std::vector<uint8_t> out;
  EXPECT_TRUE(InflateRaw(abc.data(), abc.size(), 3, &out));
  EXPECT_EQ(out, (std::vector<uint8_t>{'a', 'b', 'c'}));
  EXPECT_TRUE(InflateRaw(empty.data(), empty.size(), 0, &out));
  EXPECT_TRUE(out.empty());
  // One byte too few and one too many both fail, and the output left by the call before is
  // cleared.
  for (size_t declared : {size_t{2}, size_t{4}}) {
    EXPECT_FALSE(InflateRaw(abc.data(), abc.size(), declared, &out)) << declared;
    EXPECT_TRUE(out.empty());
  }
  EXPECT_FALSE(InflateRaw(abc.data(), abc.size() - 2, 3, &out)) << "cut stream";
  // Even for an empty result there must be a stream to read.
  EXPECT_FALSE(InflateRaw(nullptr, 0, 0, &out));
}

}  // namespace
}  // namespace player::core::subtitle_services
