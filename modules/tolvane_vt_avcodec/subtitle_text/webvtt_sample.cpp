#include "modules/tolvane_vt_avcodec/subtitle_text/webvtt_sample.h"

#include <cstring>

#include "modules/tolvane_vt_avcodec/subtitle_text/webvtt_bounds.h"

namespace tl::vlc_plugins {
namespace {

constexpr size_t kBoxHead = 8;  // a 32-bit big-endian size, then the four-letter type

// The length of the well-formed UTF-8 sequence at `at`; 0 when none begins there.
size_t SequenceAt(const uint8_t* at, size_t left) {
  const uint8_t lead = at[0];
  if (lead < 0x80) return 1;
  size_t length = 0;
  uint8_t low = 0x80;
  uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong form
    if (lead == 0xED) high = 0x9F;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (left < length || at[1] < low || at[1] > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (at[i] < 0x80 || at[i] > 0xBF) return 0;
  }
  return length;
}

uint32_t BigEndian32(const uint8_t* at) {
  return (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | uint32_t{at[3]};
}

// Calls `each` with the type, body and body size of every box in data..data+size.
template <typename Each>
void ForEachBox(uint8_t* data, size_t size, Each each) {
  size_t at = 0;
  while (size - at >= kBoxHead) {
    const uint32_t boxSize = BigEndian32(data + at);
    if (boxSize < kBoxHead || boxSize > size - at) return;
    each(data + at + 4, data + at + kBoxHead, boxSize - kBoxHead);
    at += boxSize;
  }
}

bool IsCue(const uint8_t* type) { return std::memcmp(type, "vttc", 4) == 0 || std::memcmp(type, "vttx", 4) == 0; }

std::string Box(const uint8_t* type, std::string_view body) {
  const auto size = static_cast<uint32_t>(kBoxHead + body.size());
  std::string box{static_cast<char>(size >> 24), static_cast<char>(size >> 16), static_cast<char>(size >> 8),
                  static_cast<char>(size)};
  box.append(reinterpret_cast<const char*>(type), 4);
  box.append(body);
  return box;
}

// The end of the boxes that lie whole in data..data+size.
size_t WholeBoxesEnd(const uint8_t* data, size_t size) {
  size_t at = 0;
  while (size - at >= kBoxHead) {
    const uint32_t boxSize = BigEndian32(data + at);
    if (boxSize < kBoxHead || boxSize > size - at) break;
    at += boxSize;
  }
  return at;
}

}  // namespace

size_t MendUtf8(uint8_t* data, size_t size) {
  size_t changed = 0;
  for (size_t at = 0; at < size;) {
    const size_t length = SequenceAt(data + at, size - at);
    if (length == 0) {
      data[at++] = '?';
      ++changed;
    } else {
      at += length;
    }
  }
  return changed;
}

size_t MendWebVttSample(uint8_t* data, size_t size) {
  size_t changed = 0;
  ForEachBox(data, size, [&](const uint8_t* type, uint8_t* body, size_t bodySize) {
    // "vttc" in the ISO format; the core's reader names its cues "vttx".
    if (std::memcmp(type, "vttc", 4) != 0 && std::memcmp(type, "vttx", 4) != 0) return;
    ForEachBox(body, bodySize, [&](const uint8_t* childType, uint8_t* text, size_t textSize) {
      if (std::memcmp(childType, "payl", 4) == 0) changed += MendUtf8(text, textSize);
    });
  });
  return changed;
}

size_t WebVttSampleCues(std::string_view sample) {
  auto* data = reinterpret_cast<uint8_t*>(const_cast<char*>(sample.data()));
  size_t cues = 0;
  ForEachBox(data, sample.size(), [&](const uint8_t* type, uint8_t*, size_t) { cues += IsCue(type) ? 1 : 0; });
  return cues;
}

std::optional<std::string> WebVttSampleWithinBounds(std::string_view sample, size_t mostCues) {
  // The walk only reads: the boxes are copied into the new sample.
  auto* data = reinterpret_cast<uint8_t*>(const_cast<char*>(sample.data()));
  std::string bounded;
  bool changed = false;
  size_t cues = 0;
  ForEachBox(data, sample.size(), [&](const uint8_t* type, uint8_t* body, size_t bodySize) {
    const std::string_view whole(reinterpret_cast<const char*>(type) - 4, kBoxHead + bodySize);
    if (!IsCue(type)) {
      bounded.append(whole);
      return;
    }
    if (++cues > mostCues) {
      changed = true;
      return;
    }
    std::string children;
    bool cut = false;
    ForEachBox(body, bodySize, [&](const uint8_t* childType, uint8_t* text, size_t textSize) {
      const std::string_view child(reinterpret_cast<const char*>(text), textSize);
      const size_t kept = std::memcmp(childType, "payl", 4) == 0 ? CutBetweenCharacters(child, kMaxWebVttCueBytes)
                                                                   : child.size();
      cut = cut || kept < child.size();
      children += Box(childType, child.substr(0, kept));
    });
    if (!cut) {
      bounded.append(whole);
      return;
    }
    changed = true;
    // Bytes after the cue's last whole child stay, as the core's reader would skip them.
    const size_t end = WholeBoxesEnd(body, bodySize);
    children.append(reinterpret_cast<const char*>(body) + end, bodySize - end);
    bounded += Box(type, children);
  });
  if (!changed) return std::nullopt;
  const size_t end = WholeBoxesEnd(data, sample.size());
  bounded.append(sample.substr(end));
  return bounded;
}

}  // namespace tl::vlc_plugins
