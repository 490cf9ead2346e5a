#include "platform/text_kind.h"

#include <string>

#include "platform/utf8_codec.h"

namespace tl::platform {
namespace {

// Characters beyond ASCII per stray byte that make a text UTF-8 all the same.
constexpr size_t kCharactersPerStrayByte = 4;

bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Without a last sequence that may have lost its tail to the cut.
std::string_view WithoutCutTail(std::string_view bytes) {
  size_t start = bytes.size();
  while (start > 0 && bytes.size() - start < 3 && IsContinuation(bytes[start - 1])) --start;
  if (start > 0 && static_cast<unsigned char>(bytes[start - 1]) >= 0xC0) bytes.remove_suffix(bytes.size() - start + 1);
  return bytes;
}

}  // namespace

TextKind TextKindOf(std::string_view head, bool cut) {
  TextKind kind;
  kind.wide = WideTextKindOf(head.substr(0, kWideTextProbeBytes));
  if (kind.wide.encoding != WideTextEncoding::kNone) return kind;
  const bool marked = head.starts_with("\xEF\xBB\xBF");
  if (cut) head = WithoutCutTail(head);
  // A byte that is no part of a UTF-8 character keeps its own unit (U+DC80 to U+DCFF).
  size_t characters = 0;
  for (const wchar_t unit : NameToWide(head)) {
    if (unit >= 0xDC80 && unit <= 0xDCFF) {
      ++kind.strayBytes;
    } else if (unit >= 0x80) {
      ++characters;
    }
  }
  kind.utf8 = marked || kind.strayBytes == 0 || characters >= kind.strayBytes * kCharactersPerStrayByte;
  return kind;
}

}  // namespace tl::platform
