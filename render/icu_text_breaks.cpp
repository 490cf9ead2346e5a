#include "render/icu_text_breaks.h"

#include <unicode/ubidi.h>
#include <unicode/ubrk.h>

#include <stdexcept>

namespace tl::skia::detail {
namespace {

constexpr size_t kMaxLocales = 8;

}  // namespace

IcuGraphemeBreaker::~IcuGraphemeBreaker() {
  for (auto& [locale, iterator] : iterators_) ubrk_close(iterator);
}

std::vector<size_t> IcuGraphemeBreaker::boundaries(std::u16string_view text,
                                                   const std::string& locale) {
  static constexpr char kFailure[] =
      "ICU grapheme iterator initialization failed for SkParagraph text";
  auto found = iterators_.find(locale);
  if (found == iterators_.end()) {
    // Real callers use one or two locales; a caller cycling through many must not grow the store.
    if (iterators_.size() >= kMaxLocales) {
      for (auto& [name, iterator] : iterators_) ubrk_close(iterator);
      iterators_.clear();
    }
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* opened = ubrk_open(UBRK_CHARACTER, locale.c_str(), nullptr, 0, &status);
    if (U_FAILURE(status) || opened == nullptr) {
      if (opened != nullptr) ubrk_close(opened);
      throw std::runtime_error(kFailure);
    }
    found = iterators_.emplace(locale, opened).first;
  }
  UBreakIterator* iterator = found->second;
  UErrorCode status = U_ZERO_ERROR;
  ubrk_setText(iterator, text.data(), static_cast<int32_t>(text.size()), &status);
  if (U_FAILURE(status)) throw std::runtime_error(kFailure);

  std::vector<size_t> result{0};
  for (int32_t position = ubrk_first(iterator); position != UBRK_DONE;
       position = ubrk_next(iterator)) {
    if (position < 0 || static_cast<size_t>(position) > text.size()) continue;
    if (static_cast<size_t>(position) == result.back()) continue;
    result.push_back(static_cast<size_t>(position));
  }
  if (result.back() != text.size()) result.push_back(text.size());
  // The iterator must not keep pointing at text that is about to go away.
  status = U_ZERO_ERROR;
  ubrk_setText(iterator, u"", 0, &status);
  return result;
}

std::vector<size_t> icuWordBoundaries(std::u16string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  UBreakIterator* iterator = ubrk_open(UBRK_WORD, "", text.data(),
                                       static_cast<int32_t>(text.size()), &status);
  std::vector<size_t> result;
  if (U_FAILURE(status) || iterator == nullptr) {
    if (iterator != nullptr) ubrk_close(iterator);
    return result;
  }
  for (int32_t position = ubrk_first(iterator); position != UBRK_DONE;
       position = ubrk_next(iterator)) {
    if (position >= 0 && static_cast<size_t>(position) <= text.size()) {
      result.push_back(static_cast<size_t>(position));
    }
  }
  ubrk_close(iterator);
  return result;
}

int32_t icuParagraphDirection(std::u16string_view text) {
  if (text.empty()) return 1;
  UErrorCode status = U_ZERO_ERROR;
  UBiDi* bidi = ubidi_openSized(static_cast<int32_t>(text.size()), 0, &status);
  if (status > U_ZERO_ERROR || bidi == nullptr) {
    if (bidi != nullptr) ubidi_close(bidi);
    throw std::runtime_error("ICU bidi initialization failed for SkParagraph text");
  }
  ubidi_setPara(bidi, text.data(), static_cast<int32_t>(text.size()), UBIDI_DEFAULT_LTR,
                nullptr, &status);
  if (U_FAILURE(status)) {
    ubidi_close(bidi);
    throw std::runtime_error("ICU first-strong paragraph direction resolution failed");
  }
  const UBiDiLevel level = ubidi_getParaLevel(bidi);
  ubidi_close(bidi);
  return (level & 1) == 0 ? 1 : 0;
}

}  // namespace tl::skia::detail
