// Text files in UTF-16 or UTF-32, told from their first bytes and turned into UTF-8. Subtitle
// files come so from Windows editors ("Unicode" is UTF-16, often without its byte-order
// mark), and the playback library reads UTF-16 only behind its mark and only for some
// subtitle formats, UTF-32 never. Pure; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tl::platform {

enum class WideTextEncoding { kNone, kUtf16Le, kUtf16Be, kUtf32Le, kUtf32Be };

struct WideTextKind {
  WideTextEncoding encoding = WideTextEncoding::kNone;
  size_t mark = 0;  // the bytes of the byte-order mark, 0 without one
};

// How many first bytes WideTextKindOf looks at at most.
inline constexpr size_t kWideTextProbeBytes = 4096;

// The encoding of a text whose first bytes are `head`: UTF-32 or UTF-16 by a byte-order mark;
// without one, UTF-32 in the byte order where every unit is a character of text (no control
// characters but tab, LF and CR) and at least a third of them ASCII, else UTF-16 in the byte order where nearly every second byte is zero (text mostly
// of ASCII digits and letters, as subtitles are) and the other bytes nearly never are, over
// at least 16 bytes. kNone for anything else: UTF-8 and the one-byte code pages hold no zero
// bytes.
WideTextKind WideTextKindOf(std::string_view head);

// The whole text as UTF-8 without a byte-order mark; a unit that is no character (a lone
// surrogate, a value above U+10FFFF, a last unit cut short) becomes U+FFFD. `bytes` as they
// stand for kNone.
std::string WideTextToUtf8(std::string_view bytes, WideTextKind kind);

}  // namespace tl::platform
