// Hand-built Matroska (EBML) bytes for tests of the Matroska check and the remux.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

namespace test::ebml {

// Element IDs used by the fixtures, length bits included as Matroska writes them.
enum : uint32_t {
  // The zero bits before the first set bit of an ID tell its length: 0x1A is 00011010, three
  // zeros, so 4 bytes; 0x42 below has one, so 2 bytes.
  kEbml = 0x1A45DFA3,
  kDocType = 0x4282,
  kSegment = 0x18538067,
  kInfo = 0x1549A966,
  kTimestampScale = 0x2AD7B1,
  kDuration = 0x4489,
  kTracks = 0x1654AE6B,
  kTrackEntry = 0xAE,
  kTrackNumber = 0xD7,
  kTrackUid = 0x73C5,
  kTrackType = 0x83,
  kCodecId = 0x86,
  kCodecPrivate = 0x63A2,
  kAudio = 0xE1,
  kSamplingFrequency = 0xB5,
  kChannels = 0x9F,
  kBitDepth = 0x6264,
  kContentEncodings = 0x6D80,
  kContentEncoding = 0x6240,
  kContentCompression = 0x5034,
  kContentCompAlgo = 0x4254,
  kContentCompSettings = 0x4255,
  kChapters = 0x1043A770,
  kEditionEntry = 0x45B9,
  kEditionUid = 0x45BC,
  kEditionFlagOrdered = 0x45DD,
  kChapterAtom = 0xB6,
  kChapterUid = 0x73C4,
  kChapterTimeStart = 0x91,
  kChapterTimeEnd = 0x92,
  kChapterFlagHidden = 0x98,
  kChapterFlagEnabled = 0x4598,
  kChapterDisplay = 0x80,
  kChapString = 0x85,
  kTags = 0x1254C367,
  kTag = 0x7373,
  kTargets = 0x63C0,
  kTagChapterUid = 0x63C4,
  kSimpleTag = 0x67C8,
  kTagName = 0x45A3,
  kTagString = 0x4487,
  kTagBinary = 0x4485,
  kSegmentFamily = 0x4444,
  kCluster = 0x1F43B675,
  kTimestamp = 0xE7,
  kSimpleBlock = 0xA3,
  kVoid = 0xEC,
};

inline std::string Id(uint32_t id) {
  std::string out;
  // Writes the bytes from the highest down and drops leading zeros only: 0x2AD7B1 becomes 2A D7
  // B1. Once a byte is out, later zero bytes are kept.
  for (int shift = 24; shift >= 0; shift -= 8) {
    if (out.empty() && (id >> shift) == 0) continue;
    out += static_cast<char>((id >> shift) & 0xFF);
  }
  return out;
}

// Size as an 8-byte EBML integer, which is always valid whatever the value.
inline std::string Size(uint64_t size) {
  // The first byte 0x01 marks an 8-byte number, which leaves 56 bits for the value: 1604 becomes
  // 01 00 00 00 00 00 06 44. All 56 bits set would mean an unknown size.
  std::string out(1, '\x01');
  for (int shift = 48; shift >= 0; shift -= 8) out += static_cast<char>((size >> shift) & 0xFF);
  return out;
}

// A one-byte size with all its value bits set means "unknown" in EBML. Element writes a known
// size, so an open-ended element is put together by hand from Id, this and its children.
inline std::string UnknownSize() { return std::string(1, '\xFF'); }

inline std::string Element(uint32_t id, const std::string& payload) {
  return Id(id) + Size(payload.size()) + payload;
}

// The children must already be encoded elements; they are joined in the order given.
inline std::string Master(uint32_t id, std::initializer_list<std::string> children) {
  std::string payload;
  for (const auto& c : children) payload += c;
  return Element(id, payload);
}

inline std::string Uint(uint32_t id, uint64_t value) {
  // Fixed at 8 bytes, high byte first; EBML allows the leading zeros.
  std::string bytes;
  for (int shift = 56; shift >= 0; shift -= 8) bytes += static_cast<char>((value >> shift) & 0xFF);
  return Element(id, bytes);
}

inline std::string Float(uint32_t id, double value) {
  uint64_t bits;
  // Copies the bit pattern, so that the shifts below write it high byte first on any host: 1000.0
  // becomes 40 8F 40 and five zero bytes.
  std::memcpy(&bits, &value, sizeof bits);
  std::string bytes;
  for (int shift = 56; shift >= 0; shift -= 8) bytes += static_cast<char>((bits >> shift) & 0xFF);
  return Element(id, bytes);
}

inline std::string Text(uint32_t id, const std::string& text) { return Element(id, text); }

inline std::string Header() {
  return Master(kEbml, {Uint(0x4286, 1), Uint(0x42F7, 1), Uint(0x42F2, 4), Uint(0x42F3, 8),
                        Text(kDocType, "matroska"), Uint(0x4287, 4), Uint(0x4285, 2)});
}

inline std::string Info() {
  // A scale of 1000000 ns makes one tick 1 ms, so the duration of 1000 ticks is the one second
  // that PcmCluster holds.
  return Master(kInfo, {Uint(kTimestampScale, 1000000), Float(kDuration, 1000.0),
                        Text(0x4D80, "fixture"), Text(0x5741, "fixture")});
}

// One 8 kHz mono 16-bit PCM track, number 1.
inline std::string PcmTrack(std::initializer_list<std::string> extra = {}) {
  std::string payload = Uint(kTrackNumber, 1) + Uint(kTrackUid, 1) + Uint(kTrackType, 2) +
                        Text(kCodecId, "A_PCM/INT/LIT") +
                        Master(kAudio, {Float(kSamplingFrequency, 8000.0), Uint(kChannels, 1),
                                        Uint(kBitDepth, 16)});
  // Extra elements go inside the track entry, after the audio settings, so they count towards its
  // size.
  for (const auto& e : extra) payload += e;
  return Element(kTrackEntry, payload);
}

// One second of silence in ten blocks of 100 ms for track 1.
inline std::string PcmCluster() {
  std::string payload = Uint(kTimestamp, 0);
  for (int i = 0; i < 10; ++i) {
    // A block's time is a signed 16-bit offset from the cluster's timestamp, high byte first: 900
    // ms is 03 84.
    const int16_t at_ms = static_cast<int16_t>(i * 100);
    // Track number 1 as a one-byte EBML number, its top bit being the length marker.
    std::string block = "\x81";
    block += static_cast<char>((at_ms >> 8) & 0xFF);
    block += static_cast<char>(at_ms & 0xFF);
    // The flags byte: a keyframe, without lacing.
    block += '\x80';
    // 100 ms at 8000 samples a second and 2 bytes each is 1600 bytes.
    block += std::string(1600, '\0');
    payload += Element(kSimpleBlock, block);
  }
  return Element(kCluster, payload);
}

inline std::string Atom(uint64_t uid, std::initializer_list<std::string> extra = {}) {
  // Chapter times are in nanoseconds whatever the timestamp scale, so the chapter runs from 0 to
  // 0.5 s, inside the second of audio.
  std::string payload = Uint(kChapterUid, uid) + Uint(kChapterTimeStart, 0) +
                        Uint(kChapterTimeEnd, 500000000);
  for (const auto& e : extra) payload += e;
  return Element(kChapterAtom, payload);
}

// Gives a chapter its title when passed to Atom as an extra.
inline std::string Display(const std::string& title) {
  return Master(kChapterDisplay, {Text(kChapString, title)});
}

}  // namespace test::ebml
