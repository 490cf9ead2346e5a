/*
 * Feeds hand-built byte strings, mostly a run of text followed by MPEG program stream units, to
 * MpegPsTextPrefixSize and checks the number of text bytes it reports. The first test joins the
 * unit constants with Cat and varies which units follow the same text. The second keeps the units
 * fixed and moves them against the end of a 64 KiB window. A result of 0 covers both input with no
 * text in front and input where no stream is recognised.
 */
#include "playback/files/mpeg_ps_text_prefix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Parts are appended in order with nothing between them, so the size of a leading text part is
// also the offset of the first unit.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The top bits 01 of the fifth byte mark MPEG-2. The low three bits of the fourteenth byte give
// the stuffing length: 0xF8 gives 0, so this pack ends there.
const Bytes kMpeg2Pack = {0x00, 0x00, 0x01, 0xBA, 0x44, 0x00, 0x04, 0x00, 0x04,
                          0x01, 0x01, 0x89, 0xC3, 0xF8};
// 0xFA has 2 in its low three bits, so two 0xFF bytes belong to the pack and it is 16 bytes long.
const Bytes kMpeg2PackStuffed = {0x00, 0x00, 0x01, 0xBA, 0x44, 0x00, 0x04, 0x00, 0x04, 0x01,
                                 0x01, 0x89, 0xC3, 0xFA, 0xFF, 0xFF};
const Bytes kMpeg2PackBadStuffing = {0x00, 0x00, 0x01, 0xBA, 0x44, 0x00, 0x04, 0x00, 0x04, 0x01,
                                     0x01, 0x89, 0xC3, 0xFA, 0xFF, 0x00};
// An MPEG-1 pack is 12 bytes long and has 0010 in the top four bits of its fifth byte.
const Bytes kMpeg1Pack = {0x00, 0x00, 0x01, 0xBA, 0x21, 0x00, 0x01, 0x00, 0x01, 0x80, 0x00, 0x01};
// Differs from kMpeg1Pack in the seventh byte alone, where 0x00 instead of 0x01 clears a marker
// bit.
const Bytes kMpeg1PackNoMarker = {0x00, 0x00, 0x01, 0xBA, 0x21, 0x00, 0x00, 0x00, 0x01, 0x80, 0x00, 0x01};
// The two bytes after the start code are a big-endian length that counts what follows them: 6
// here, so the unit takes 12 bytes.
const Bytes kSystemHeader = {0x00, 0x00, 0x01, 0xBB, 0x00, 0x06, 1, 2, 3, 4, 5, 6};
const Bytes kShortSystemHeader = {0x00, 0x00, 0x01, 0xBB, 0x00, 0x02, 1, 2};
const Bytes kVideoPacket = {0x00, 0x00, 0x01, 0xE0, 0x00, 0x04, 9, 9, 9, 9};
const Bytes kPrivateStream1 = {0x00, 0x00, 0x01, 0xBD, 0x00, 0x02, 7, 7};
const Bytes kPadding = {0x00, 0x00, 0x01, 0xBE, 0x00, 0x03, 0xFF, 0xFF, 0xFF};
const Bytes kEmptyPacket = {0x00, 0x00, 0x01, 0xE0, 0x00, 0x00};
const Bytes kEndCode = {0x00, 0x00, 0x01, 0xB9, 0x00, 0x00};

TEST(MpegPsTextPrefixSize, DecidesFromTheThreeUnitsAfterTheText) {
  const Bytes header = Text("TITLE: holiday\r\n");
  struct Case {
    const char* what;
    Bytes bytes;
    size_t want;
  } cases[] = {
      {"MPEG-2 pack, system header, video", Cat({header, kMpeg2Pack, kSystemHeader, kVideoPacket}), header.size()},
      {"MPEG-1 pack, system header, video", Cat({header, kMpeg1Pack, kSystemHeader, kVideoPacket}), header.size()},
      {"stuffed pack, private stream 1", Cat({header, kMpeg2PackStuffed, kPrivateStream1, kPadding}), header.size()},
      {"a second pack counts as a unit", Cat({header, kMpeg2Pack, kMpeg2Pack, kVideoPacket}), header.size()},
      {"only padding carries no media", Cat({header, kMpeg2Pack, kPadding, kPadding}), 0},
      {"stuffing that is not 0xFF", Cat({header, kMpeg2PackBadStuffing, kVideoPacket, kVideoPacket}), 0},
      {"MPEG-1 marker bit missing", Cat({header, kMpeg1PackNoMarker, kVideoPacket, kVideoPacket}), 0},
      {"first unit is not a pack", Cat({header, kSystemHeader, kMpeg2Pack, kVideoPacket}), 0},
      {"system header shorter than 6", Cat({header, kMpeg2Pack, kShortSystemHeader, kVideoPacket}), 0},
      {"zero-length packet", Cat({header, kMpeg2Pack, kEmptyPacket, kVideoPacket}), 0},
      {"stream byte outside the accepted range", Cat({header, kMpeg2Pack, kEndCode, kVideoPacket}), 0},
      {"only two units", Cat({header, kMpeg2Pack, kVideoPacket}), 0},
      {"third unit runs past the data", Cat({header, kMpeg2Pack, kSystemHeader, Bytes(kVideoPacket.begin(), kVideoPacket.end() - 1)}), 0},
      {"no start code after the text", Cat({header, Bytes{0x00, 0x01, 0xBA}, kMpeg2Pack, kVideoPacket, kVideoPacket}), 0},
      {"pack header right at the start", Cat({kMpeg2Pack, kSystemHeader, kVideoPacket}), 0},
      {"all text", Text("just some words\n"), 0},
      {"empty", Bytes{}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(player_core::MpegPsTextPrefixSize(c.bytes.data(), c.bytes.size()), c.want) << c.what;
  }
  // A null pointer has to give 0 even when the length claims there is data.
  EXPECT_EQ(player_core::MpegPsTextPrefixSize(nullptr, 100), 0u);
}

TEST(MpegPsTextPrefixSize, LooksOnlyAtTheFirst64KiB) {
  const Bytes tail = Cat({kMpeg2Pack, kSystemHeader, kVideoPacket});
  // The three units take 14 + 12 + 10 = 36 bytes, so 65500 letters put the end of the last packet
  // exactly at 65536.
  Bytes fits = Cat({Bytes(65536 - tail.size(), 'a'), tail});
  EXPECT_EQ(player_core::MpegPsTextPrefixSize(fits.data(), fits.size()), 65536 - tail.size());
  // One more byte of text pushes the last packet over the window's edge.
  Bytes over = Cat({Bytes(65536 - tail.size() + 1, 'a'), tail});
  EXPECT_EQ(player_core::MpegPsTextPrefixSize(over.data(), over.size()), 0u);
  // The same data with a shorter declared length also stops at the window.
  EXPECT_EQ(player_core::MpegPsTextPrefixSize(fits.data(), fits.size() - 1), 0u);
}

}  // namespace
