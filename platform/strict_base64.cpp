/*
 * Decodes in two passes: blanks are filtered into a copy first, so that the group decoder can step
 * through whole groups of four and recognise the last one by position alone. When a later group
 * fails, the bytes that earlier groups produced are discarded.
 */
#include "platform/strict_base64.h"

#include <string>

namespace player::platform {
namespace {

int SextetOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  // The padding character lands here too, so "=" in either of a group's first two places fails
  // like a foreign character.
  return -1;
}

bool IsSkipped(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Needs a length that is a multiple of four, or the fixed offsets would run past the end.
bool DecodeGroups(const std::string& text, std::vector<uint8_t>& out) {
  for (size_t at = 0; at < text.size(); at += 4) {
    const bool last = at + 4 == text.size();
    const char c3 = text[at + 2];
    const char c4 = text[at + 3];
    const int a = SextetOf(text[at]);
    const int b = SextetOf(text[at + 1]);
    if (a < 0 || b < 0) return false;
    if (c3 == '=') {
      // One byte: both padding characters, and the second sextet's low bits unused.
      if (!last || c4 != '=' || (b & 0x0F) != 0) return false;
      out.push_back(static_cast<uint8_t>(a << 2 | b >> 4));
      continue;
    }
    const int c = SextetOf(c3);
    if (c < 0) return false;
    if (c4 == '=') {
      // "TWE=" passes: its sextets 19, 22 and 4 give the bytes 77 and 97. "TWF=" has 5 as its
      // third sextet, whose low bits are not zero, and fails.
      if (!last || (c & 0x03) != 0) return false;
      out.push_back(static_cast<uint8_t>(a << 2 | b >> 4));
      out.push_back(static_cast<uint8_t>((b & 0x0F) << 4 | c >> 2));
      continue;
    }
    const int d = SextetOf(c4);
    if (d < 0) return false;
    out.push_back(static_cast<uint8_t>(a << 2 | b >> 4));
    out.push_back(static_cast<uint8_t>((b & 0x0F) << 4 | c >> 2));
    out.push_back(static_cast<uint8_t>((c & 0x03) << 6 | d));
  }
  return true;
}

}  // namespace

bool DecodeBase64Strict(std::string_view text, std::vector<uint8_t>* out) {
  if (out == nullptr) return false;
  out->clear();
  std::string kept;
  kept.reserve(text.size());
  for (const char c : text) {
    if (!IsSkipped(c)) kept.push_back(c);
  }
  if (kept.empty() || kept.size() % 4 != 0) return false;
  if (!DecodeGroups(kept, *out)) {
    out->clear();
    return false;
  }
  return true;
}

}  // namespace player::platform
