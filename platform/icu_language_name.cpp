/*
 * Turns a language tag into a readable name in another language. Both tags first become ICU locale
 * ids, then ICU is asked twice: once whether it knows the language at all, once for the full name.
 * The UTF-16 answer is joined into wide characters, and a failure on the way gives an empty name.
 */
#include "platform/icu_language_name.h"

#include <unicode/utf16.h>

#include <array>

#include "platform/icu_library.h"

namespace player::platform {
namespace {

// ICU's locale id for a language tag; empty when the tag is not well formed.
std::string LocaleId(const IcuLibrary& icu, const std::string& tag) {
  std::array<char, ULOC_FULLNAME_CAPACITY> id{};
  UErrorCode status = U_ZERO_ERROR;
  int32_t parsed = 0;
  const int32_t length =
      icu.loc_forLanguageTag(tag.c_str(), id.data(), static_cast<int32_t>(id.size()), &parsed, &status);
  // The whole tag must have been parsed: ICU stops at the first ill-formed part and still succeeds
  // with what came before.
  if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || length <= 0 ||
      parsed != static_cast<int32_t>(tag.size())) {
    return {};
  }
  return std::string(id.data(), static_cast<size_t>(length));
}

}  // namespace

std::wstring LanguageDisplayName(const std::string& tag, const std::string& display_tag) {
  if (tag.empty()) return {};
  const IcuLibrary* icu = LoadIcuLibrary();
  if (icu == nullptr) return {};
  const std::string id = LocaleId(*icu, tag);
  if (id.empty()) return {};
  std::string display = display_tag.empty() ? std::string() : LocaleId(*icu, display_tag);
  // A display tag that is malformed falls back to English just as an empty one does.
  if (display.empty()) display = "en";

  std::array<UChar, 256> buffer{};
  UErrorCode status = U_ZERO_ERROR;
  // Only the status matters here; the next call overwrites the buffer.
  icu->loc_getDisplayLanguage(id.c_str(), display.c_str(), buffer.data(),
                              static_cast<int32_t>(buffer.size()), &status);
  if (U_FAILURE(status) || status == U_USING_DEFAULT_WARNING) return {};

  status = U_ZERO_ERROR;
  const int32_t length = icu->loc_getDisplayName(id.c_str(), display.c_str(), buffer.data(),
                                                 static_cast<int32_t>(buffer.size()), &status);
  if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || length <= 0) return {};

  std::wstring name;
  for (int32_t i = 0; i < length; ++i) {
    const UChar unit = buffer[static_cast<size_t>(i)];
    // A pair becomes one character, D83D DE00 giving U+1F600, and ++i skips its second half; a
    // lone surrogate is dropped.
    if (U16_IS_LEAD(unit) && i + 1 < length && U16_IS_TRAIL(buffer[static_cast<size_t>(i) + 1])) {
      name.push_back(static_cast<wchar_t>(U16_GET_SUPPLEMENTARY(unit, buffer[static_cast<size_t>(++i)])));
    } else if (!U16_IS_SURROGATE(unit)) {
      name.push_back(static_cast<wchar_t>(unit));
    }
  }
  return name;
}

}  // namespace player::platform
