// Which text a file's first bytes hold: UTF-16 or UTF-32 (wide_text_encoding.h), UTF-8, or
// text in a one-byte code page. Subtitle files come in all of them, and a UTF-8 file that an
// editor left one byte of an older code page in (a comment, a note) is still UTF-8: read as a
// one-byte page, every letter of it would turn into two wrong ones. Every reader of such files
// asks here. Pure; any thread.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/wide_text_encoding.h"

namespace tl::platform {

struct TextKind {
  WideTextKind wide;        // UTF-16 or UTF-32 when its encoding is not kNone
  bool utf8 = false;        // UTF-8 (ASCII too); false for wide text and a one-byte page
  size_t strayBytes = 0;    // in UTF-8 text: the bytes that are no part of a UTF-8 character
  bool OneByte() const { return wide.encoding == WideTextEncoding::kNone && !utf8; }
};

// The kind of a text whose first bytes are `head`; with `cut` (the start of a longer text) a
// character cut by its end is not judged. Wide text by WideTextKindOf. UTF-8 with its
// byte-order mark, or where the bytes that are no UTF-8 are few beside its characters beyond
// ASCII (at most one to four of them): stray bytes in a UTF-8 text, never a one-byte page, where
// nearly every letter beyond ASCII is such a byte.
TextKind TextKindOf(std::string_view head, bool cut);

}  // namespace tl::platform
