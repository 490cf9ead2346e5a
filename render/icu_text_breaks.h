// ICU's answers about a UTF-16 text: grapheme cluster and word boundaries, and the paragraph
// direction of the first strong character. ICU is loaded at the first text whose answers need
// its rules; a text of Latin letters, punctuation and symbols alone is answered without it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct UBreakIterator;

namespace tl::skia::detail {

// Keeps one ICU character iterator per locale, because opening one costs more than laying out
// a short label. Not locked: its owner (the engine, under its lock) serialises the calls.
class IcuGraphemeBreaker {
 public:
  IcuGraphemeBreaker() = default;
  ~IcuGraphemeBreaker();
  IcuGraphemeBreaker(const IcuGraphemeBreaker&) = delete;
  IcuGraphemeBreaker& operator=(const IcuGraphemeBreaker&) = delete;

  // Ascending UTF-16 boundaries, first 0, last the length. locale: empty for none. Throws
  // std::runtime_error when ICU refuses the iterator or the text.
  std::vector<size_t> boundaries(std::u16string_view text, const std::string& locale);

 private:
  std::map<std::string, UBreakIterator*> iterators_;
};

// Every word boundary (words, runs of spaces, punctuation), first 0, last the length; empty
// when ICU refuses. Opens an iterator per call: for occasional use (a double click).
std::vector<size_t> icuWordBoundaries(std::u16string_view text);

// The paragraph level ICU's bidi algorithm gives the first paragraph (first strong character,
// left-to-right when none): 1 left-to-right, 0 right-to-left. An empty text is left-to-right.
// Throws std::runtime_error when ICU fails.
int32_t icuParagraphDirection(std::u16string_view text);

}  // namespace tl::skia::detail
