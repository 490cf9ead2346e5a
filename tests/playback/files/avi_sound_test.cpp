/*
 * Builds small AVI files as byte strings and checks when their sound is judged unseekable, in the
 * main when a sound stream's format tag says FLAC or Vorbis. The builders nest: chunks go into
 * lists and lists into a RIFF form, each taking its size from the payload handed to it. The
 * judgement is asked for in three ways: on bytes in memory, through a reader that gives a few
 * bytes at a time, and on a file on disk. The later tests vary where the header list lies and how
 * much may be read to reach it.
 */
#include "playback/files/avi_sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/playback/files/broken_reads.h"
#include "tests/support/temp_dir.h"

namespace {

// Writes the low `bytes` bytes of `value`, least significant first, as RIFF stores its numbers:
// Le(0xF1AC, 2) gives AC F1. Higher bytes are dropped without notice.
std::string Le(uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// The size field counts the payload alone, not the pad byte that keeps the next chunk at an even
// offset. Chunk("JUNK", "abc") is 12 bytes long but tells a size of 3, so a walk has to round up
// to find what follows.
std::string Chunk(const std::string& id, const std::string& payload) {
  std::string out = id + Le(static_cast<uint32_t>(payload.size()), 4) + payload;
  if (payload.size() % 2 == 1) out += '\0';
  return out;
}

// The type is part of the payload: the told size is 4 more than the children take, and the first
// child begins 12 bytes into the list.
std::string List(const std::string& type, const std::vector<std::string>& children) {
  std::string payload = type;
  for (const auto& child : children) payload += child;
  return Chunk("LIST", payload);
}

// Needs no padding of its own, as children made by Chunk or List are of even length already. The
// first child starts at offset 12, a number the tests below count on.
std::string Riff(const std::string& form, const std::vector<std::string>& children) {
  std::string payload = form;
  for (const auto& child : children) payload += child;
  return "RIFF" + Le(static_cast<uint32_t>(payload.size()), 4) + payload;
}

// A stream header of 56 bytes: its type, then scale 1, rate 25, sample size 0.
std::string StreamHeader(const std::string& type) {
  return Chunk("strh", type + std::string(16, '\0') + Le(1, 4) + Le(25, 4) + std::string(28, '\0'));
}

// WAVEFORMATEX for a stereo 44.1 kHz track in `tag`, with no extension.
std::string WaveFormat(uint16_t tag) {
  // The last field, a zero extension size, brings the payload to 18 bytes.
  return Chunk("strf", Le(tag, 2) + Le(2, 2) + Le(44100, 4) + Le(16000, 4) + Le(4, 2) + Le(16, 2) + Le(0, 2));
}

// WAVEFORMATEXTENSIBLE whose sub-format starts with `sub` (then the usual base GUID), its
// extension `extension` bytes long as told.
std::string ExtensibleFormat(uint16_t sub, uint16_t extension = 22) {
  const std::string base = Le(0x0000, 2) + Le(0x0010, 2) + std::string("\x80\x00\x00\xAA\x00\x38\x9B\x71", 8);
  // All 22 extension bytes are written whatever `extension` tells. Told as 2, the sub-format is
  // still there in the chunk but lies beyond the format's own stated end.
  return Chunk("strf", Le(0xFFFE, 2) + Le(6, 2) + Le(44100, 4) + Le(16000, 4) + Le(12, 2) + Le(16, 2) +
                           Le(extension, 2) + Le(16, 2) + Le(0x3F, 4) + Le(sub, 4) + base);
}

std::string VideoStream() {
  return List("strl", {StreamHeader("vids"), Chunk("strf", Le(40, 4) + std::string(36, '\0'))});
}
std::string SoundStream(const std::string& format) { return List("strl", {StreamHeader("auds"), format}); }

// `before` is a finished chunk that goes ahead of the header list; left empty, the header list is
// the first chunk of the form.
std::string Avi(const std::vector<std::string>& streams, const std::string& before = "") {
  std::vector<std::string> header = {Chunk("avih", std::string(56, '\0'))};
  header.insert(header.end(), streams.begin(), streams.end());
  std::vector<std::string> top;
  if (!before.empty()) top.push_back(before);
  top.push_back(List("hdrl", header));
  top.push_back(List("movi", {Chunk("01wb", "abcd")}));
  return Riff("AVI ", top);
}

bool Judge(const std::string& bytes) {
  return media_files::AviHeaderHasUnseekableSound(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(AviSound, FlacOrVorbisSoundIsToldWhereverItsFormatTagSaysSo) {
  const std::string flac = Avi({SoundStream(WaveFormat(0xF1AC))});
  // The cut at "strf" + 6 keeps the chunk's id and two of its four size bytes, and the cut at 11
  // is one byte short of the 12-byte RIFF head. Both have to answer false.
  const struct {
    const char* what;
    std::string bytes;
    bool unseekable;
  } cases[] = {
      {"FLAC", flac, true},
      {"Vorbis", Avi({SoundStream(WaveFormat(0x566F))}), true},
      {"FLAC after a picture", Avi({VideoStream(), SoundStream(WaveFormat(0xF1AC))}), true},
      {"Vorbis after MP3", Avi({SoundStream(WaveFormat(0x0055)), SoundStream(WaveFormat(0x566F))}), true},
      {"FLAC in the extensible format", Avi({SoundStream(ExtensibleFormat(0xF1AC))}), true},
      {"header list after an odd junk chunk, padded", Avi({SoundStream(WaveFormat(0xF1AC))}, Chunk("JUNK", "abc")),
       true},
      // The library reads these without the fault.
      {"MP3", Avi({SoundStream(WaveFormat(0x0055))}), false},
      {"PCM", Avi({VideoStream(), SoundStream(WaveFormat(0x0001))}), false},
      {"a Vorbis mode tag the library names otherwise", Avi({SoundStream(WaveFormat(0x674F))}), false},
      {"PCM in the extensible format", Avi({SoundStream(ExtensibleFormat(0x0001))}), false},
      {"an extension too short for its sub-format", Avi({SoundStream(ExtensibleFormat(0xF1AC, 2))}), false},
      {"the FLAC tag on a picture stream",
       Avi({List("strl", {StreamHeader("vids"), WaveFormat(0xF1AC)})}), false},
      {"a sound stream without a format", Avi({List("strl", {StreamHeader("auds")})}), false},
      {"a WAVE file in FLAC", Riff("WAVE", {WaveFormat(0xF1AC), Chunk("data", "abcd")}), false},
      {"header cut short before the format", flac.substr(0, flac.find("strf") + 6), false},
      {"only the file's start", flac.substr(0, 11), false},
      {"empty", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Judge(c.bytes), c.unseekable) << c.what;
  // A null pointer answers false even with a length beside it.
  EXPECT_FALSE(media_files::AviHeaderHasUnseekableSound(nullptr, 100));
}

// The library's reader finds the header list behind chunks of any size, also after the media
// data; the walk gets there by the chunks' sizes, reading little more than the list itself.
TEST(AviSound, TheHeaderListIsFoundBehindChunksOfAnySizeByTheirHeadersAlone) {
  const std::string sound = SoundStream(WaveFormat(0xF1AC));
  const std::string header = List("hdrl", {Chunk("avih", std::string(56, '\0')), sound});
  const std::string movi = List("movi", {Chunk("01wb", "abcd")});
  const auto junk = [](size_t bytes) { return Chunk("JUNK", std::string(bytes, '\0')); };
  std::string manyChunks;
  // The `<=` makes one chunk more than the walk takes, each a bare head of 8 bytes.
  for (size_t i = 0; i <= media_files::kMostAviChunks; ++i) manyChunks += Chunk("JUNK", "");
  std::string hostileSize = Riff("AVI ", {header, movi});
  // Offset 12 is where the first chunk begins. The inserted head tells 4294967295 bytes, so its
  // end is 12 + 8 + 4294967295, far past the file. In 32-bit arithmetic that sum would wrap to 19,
  // be padded to 20 and land right on the header list, turning the answer to true.
  hostileSize.insert(12, "JUNK\xFF\xFF\xFF\xFF");
  // In the file cut at 500 the junk still tells 1000 bytes and so ends at 1020; the 178-byte
  // header list appended at 500 lies inside it and is stepped over. The cut at 70,030 leaves 10 of
  // the 12 head bytes of the list that starts at 70,020. Behind too many chunks the list is empty,
  // so the answer true can only come from the chunk limit.
  const struct {
    const char* what;
    std::string bytes;
    bool unseekable;
  } cases[] = {
      {"behind 70 KB", Riff("AVI ", {junk(70'000), header, movi}), true},
      {"behind 300 KB", Riff("AVI ", {junk(300'000), header, movi}), true},
      {"behind 1.1 MB", Riff("AVI ", {junk(1'100'000), header, movi}), true},
      {"behind an odd chunk of 1.1 MB, padded", Riff("AVI ", {junk(1'100'001), header, movi}), true},
      {"after the media data", Riff("AVI ", {movi, Chunk("idx1", ""), header}), true},
      {"MP3 behind 1.1 MB", Riff("AVI ", {junk(1'100'000), Avi({SoundStream(WaveFormat(0x0055))}).substr(12)}), false},
      {"behind a chunk that says it runs past the file's end", hostileSize, false},
      {"behind a chunk cut short by the file's end", Riff("AVI ", {junk(1000)}).substr(0, 500) + header, false},
      {"cut in the header list's own head", Riff("AVI ", {junk(70'000), header}).substr(0, 70'030), false},
      // Taken as such a file: opened with FFmpeg's reader, which reads any AVI file.
      {"behind more chunks than the walk takes", Riff("AVI ", {manyChunks, List("hdrl", {})}), true},
  };
  for (const auto& c : cases) {
    uint64_t readBytes = 0;
    const bool judged = media_files::AviHasUnseekableSound([&](uint64_t offset, uint8_t* into, size_t length) {
      // Past the end nothing is given; without this the subtraction below would wrap to a huge
      // count.
      if (offset >= c.bytes.size()) return size_t{0};
      // A few bytes at a time, as a read may come back short.
      const size_t count = std::min<size_t>({length, c.bytes.size() - offset, 7});
      std::memcpy(into, c.bytes.data() + offset, count);
      readBytes += count;
      return count;
    });
    EXPECT_EQ(judged, c.unseekable) << c.what;
    EXPECT_EQ(Judge(c.bytes), c.unseekable) << c.what << ", in memory";
    EXPECT_LT(readBytes, 16'000u) << c.what << ": the chunks' heads and the header list";
  }
}

// A local file is judged on its head read once and, past it, on reads where the header list lies,
// each read first broken by a signal or not.
TEST(AviSound, AFileIsJudgedByItsHeaderListAlsoWhenThatIsLongerThanTheFirstRead) {
  // Padding inside the header list puts the sound stream past the first 64 KiB.
  const std::string padding = Chunk("JUNK", std::string(100 << 10, '\0'));
  const std::string flac = Avi({SoundStream(WaveFormat(0xF1AC))});
  // A JUNK chunk whose end puts the header list's own head across the head's end.
  const std::string across = Chunk("JUNK", std::string(media_files::kLocalFileHeadBytes - 12 - 8 - 6, '\0'));
  // The `across` chunk starts at 12 and ends 6 bytes before the first read does, so the 12-byte
  // head of the list behind it is split in half. Cutting 8 bytes ahead of "movi" also takes off
  // that list's id and size, which leaves just the whole header list. In the last case the junk
  // alone fills the bound, so the sound stream lies beyond it.
  const struct {
    const char* what;
    std::string bytes;
    bool unseekable;
  } cases[] = {
      {"FLAC", flac, true},
      {"FLAC in a file shorter than its first read", flac.substr(0, flac.find("movi") - 8), true},
      {"FLAC behind padding", Avi({VideoStream(), padding, SoundStream(WaveFormat(0xF1AC))}), true},
      {"FLAC behind a chunk that ends past the first read", Avi({SoundStream(WaveFormat(0xF1AC))}, padding), true},
      {"FLAC whose header list begins across the first read's end",
       Avi({SoundStream(WaveFormat(0xF1AC))}, across), true},
      {"MP3 behind padding", Avi({VideoStream(), padding, SoundStream(WaveFormat(0x0055))}), false},
      {"FLAC behind more padding than the bound",
       Avi({Chunk("JUNK", std::string(media_files::kMaxAviHeaderBytes, '\0')), SoundStream(WaveFormat(0xF1AC))}),
       false},
  };
  test::TempDir dir;
  // Each case overwrites the same file. The plain judgement comes first because `broken` breaks
  // the reads of this thread from its construction to the end of the loop's turn.
  for (const auto& c : cases) {
    const auto path = dir.Write("film.avi", c.bytes);
    EXPECT_EQ(media_files::AviSoundIsUnseekable(path.string()), c.unseekable) << c.what;
    const test::BrokenReads broken;
    EXPECT_EQ(media_files::AviSoundIsUnseekable(path.string()), c.unseekable) << c.what << ", reads broken by a signal";
  }
  // A path that gives no file to read counts as having no such sound.
  EXPECT_FALSE(media_files::AviSoundIsUnseekable((dir.path() / "missing.avi").string()));
  EXPECT_FALSE(media_files::AviSoundIsUnseekable(dir.path().string())) << "a folder";
}

}  // namespace
