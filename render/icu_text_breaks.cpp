#include "render/icu_text_breaks.h"

#include <algorithm>
#include <stdexcept>

#include "platform/icu_library.h"

namespace tl::skia::detail {
namespace {

using player::platform::IcuLibrary;

constexpr size_t kMaxLocales = 8;

// Units that are each a grapheme cluster of their own beside any other of them and none of
// them strong right-to-left: tab and line feed, Latin with its accented letters, punctuation,
// currency, arrows and symbols. A text of these alone is answered without loading ICU, so the
// program's own labels never load it.
bool isPlain(char16_t unit) {
  return unit == u'\t' || unit == u'\n' || (unit >= 0x0020 && unit <= 0x007E) ||
         (unit >= 0x00A0 && unit <= 0x02FF) || (unit >= 0x2010 && unit <= 0x2027) ||
         (unit >= 0x2030 && unit <= 0x205E) || (unit >= 0x20A0 && unit <= 0x20CF) ||
         (unit >= 0x2100 && unit <= 0x2BFF);
}

bool isPlainText(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), isPlain);
}

const IcuLibrary& icuOrThrow(const char* failure) {
  const IcuLibrary* icu = player::platform::LoadIcuLibrary();
  if (icu == nullptr) throw std::runtime_error(failure);
  return *icu;
}

}  // namespace

IcuGraphemeBreaker::~IcuGraphemeBreaker() {
  if (iterators_.empty()) return;
  const IcuLibrary* icu = player::platform::LoadIcuLibrary();
  for (auto& [locale, iterator] : iterators_) icu->brk_close(iterator);
}

std::vector<size_t> IcuGraphemeBreaker::boundaries(std::u16string_view text,
                                                   const std::string& locale) {
  static constexpr char kFailure[] =
      "ICU grapheme iterator initialization failed for SkParagraph text";
  if (isPlainText(text)) {
    std::vector<size_t> result(text.size() + 1);
    for (size_t i = 0; i < result.size(); ++i) result[i] = i;
    return result;
  }
  const IcuLibrary& icu = icuOrThrow(kFailure);
  auto found = iterators_.find(locale);
  if (found == iterators_.end()) {
    // Real callers use one or two locales; a caller cycling through many must not grow the store.
    if (iterators_.size() >= kMaxLocales) {
      for (auto& [name, iterator] : iterators_) icu.brk_close(iterator);
      iterators_.clear();
    }
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* opened = icu.brk_open(UBRK_CHARACTER, locale.c_str(), nullptr, 0, &status);
    if (U_FAILURE(status) || opened == nullptr) {
      if (opened != nullptr) icu.brk_close(opened);
      throw std::runtime_error(kFailure);
    }
    found = iterators_.emplace(locale, opened).first;
  }
  UBreakIterator* iterator = found->second;
  UErrorCode status = U_ZERO_ERROR;
  icu.brk_setText(iterator, text.data(), static_cast<int32_t>(text.size()), &status);
  if (U_FAILURE(status)) throw std::runtime_error(kFailure);

  std::vector<size_t> result{0};
  for (int32_t position = icu.brk_first(iterator); position != UBRK_DONE;
       position = icu.brk_next(iterator)) {
    if (position < 0 || static_cast<size_t>(position) > text.size()) continue;
    if (static_cast<size_t>(position) == result.back()) continue;
    result.push_back(static_cast<size_t>(position));
  }
  if (result.back() != text.size()) result.push_back(text.size());
  // The iterator must not keep pointing at text that is about to go away.
  status = U_ZERO_ERROR;
  icu.brk_setText(iterator, u"", 0, &status);
  return result;
}

std::vector<size_t> icuWordBoundaries(std::u16string_view text) {
  std::vector<size_t> result;
  const IcuLibrary* icu = player::platform::LoadIcuLibrary();
  if (icu == nullptr) return result;
  UErrorCode status = U_ZERO_ERROR;
  UBreakIterator* iterator = icu->brk_open(UBRK_WORD, "", text.data(),
                                           static_cast<int32_t>(text.size()), &status);
  if (U_FAILURE(status) || iterator == nullptr) {
    if (iterator != nullptr) icu->brk_close(iterator);
    return result;
  }
  for (int32_t position = icu->brk_first(iterator); position != UBRK_DONE;
       position = icu->brk_next(iterator)) {
    if (position >= 0 && static_cast<size_t>(position) <= text.size()) {
      result.push_back(static_cast<size_t>(position));
    }
  }
  icu->brk_close(iterator);
  return result;
}

int32_t icuParagraphDirection(std::u16string_view text) {
  if (isPlainText(text)) return 1;  // an empty text too
  static constexpr char kFailure[] = "ICU bidi initialization failed for SkParagraph text";
  const IcuLibrary& icu = icuOrThrow(kFailure);
  UErrorCode status = U_ZERO_ERROR;
  UBiDi* bidi = icu.bidi_openSized(static_cast<int32_t>(text.size()), 0, &status);
  if (status > U_ZERO_ERROR || bidi == nullptr) {
    if (bidi != nullptr) icu.bidi_close(bidi);
    throw std::runtime_error(kFailure);
  }
  icu.bidi_setPara(bidi, text.data(), static_cast<int32_t>(text.size()), UBIDI_DEFAULT_LTR,
                nullptr, &status);
  if (U_FAILURE(status)) {
    icu.bidi_close(bidi);
    throw std::runtime_error("ICU first-strong paragraph direction resolution failed");
  }
  const UBiDiLevel level = icu.bidi_getParaLevel(bidi);
  icu.bidi_close(bidi);
  return (level & 1) == 0 ? 1 : 0;
}

}  // namespace tl::skia::detail
