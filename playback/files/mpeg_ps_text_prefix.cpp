/*
 * Measures the run of text bytes at the start, then checks that three MPEG program-stream units
 * follow it back to back within the window. The first must be a pack header, measured by
 * PackHeaderLength; a later one may also be a packet with a declared length. The text length is
 * returned only if one of them carries media.
 */
#include "playback/files/mpeg_ps_text_prefix.h"

#include <algorithm>

namespace player_core {
namespace {

constexpr size_t kWindow = 65536;

bool IsTextByte(uint8_t b) { return b == 0x09 || b == 0x0A || b == 0x0D || (b >= 0x20 && b <= 0x7E); }

// Length of the pack header at p (left bytes available), 0 when it is not valid.
size_t PackHeaderLength(const uint8_t* p, size_t left) {
  if ((p[4] & 0xF1) == 0x21) {  // MPEG-1 system stream
    if (left < 12) return 0;
    if (!(p[6] & 0x01) || !(p[8] & 0x01) || !(p[9] & 0x80) || !(p[11] & 0x01)) return 0;
    return 12;
  }
  if (left < 14) return 0;  // MPEG-2 program stream
  if ((p[4] & 0xC4) != 0x44 || !(p[6] & 0x04) || !(p[8] & 0x04) || !(p[9] & 0x01) ||
      (p[12] & 0x03) != 0x03 || (p[13] & 0xF8) != 0xF8) {
    return 0;
  }
  // The low three bits count the 0xFF bytes after the header: 0xFB means 3, so the length is 17.
  const size_t stuffing = p[13] & 0x07;
  if (left < 14 + stuffing) return 0;
  for (size_t i = 0; i < stuffing; ++i) {
    if (p[14 + i] != 0xFF) return 0;
  }
  return 14 + stuffing;
}

}  // namespace

size_t MpegPsTextPrefixSize(const uint8_t* data, size_t length) {
  if (data == nullptr) return 0;
  const size_t window = std::min(length, kWindow);
  size_t prefix = 0;
  while (prefix < window && IsTextByte(data[prefix])) ++prefix;
  if (prefix == 0 || prefix == window) return 0;

  size_t at = prefix;
  bool carries_media = false;
  for (int unit = 0; unit < 3; ++unit) {
    const size_t left = window - at;
    if (left < 6) return 0;
    const uint8_t* p = data + at;
    if (p[0] != 0x00 || p[1] != 0x00 || p[2] != 0x01) return 0;
    const uint8_t stream = p[3];
    size_t unit_length = 0;
    if (stream == 0xBA) {
      unit_length = PackHeaderLength(p, left);
    } else if (unit > 0 && stream >= 0xBB && stream <= 0xEF) {
      const size_t declared = (static_cast<size_t>(p[4]) << 8) | p[5];
      if (declared == 0 || (stream == 0xBB && declared < 6)) return 0;
      // The declared length leaves out the 6 bytes of start code and length field: 0x07EC gives
      // 2028 + 6 = 2034.
      unit_length = declared + 6;
      if (stream == 0xBD || stream >= 0xC0) carries_media = true;
    }
    // Also rejects stream codes no branch took, whose length stayed 0.
    if (unit_length == 0 || unit_length > left) return 0;
    at += unit_length;
  }
  return carries_media ? prefix : 0;
}

}  // namespace player_core
