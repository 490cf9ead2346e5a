// The one converter between UTF-8, UTF-16 and wide text (one code point per wchar_t unit,
// 32 bits here). Every conversion names what it does with malformed input, because the
// program's readers differ on purpose: the settings store repairs it, the text layout
// throws, and names from outside keep their bytes for the file operations while what is
// shown of them reads U+FFFD. Stateless; any thread.
#pragma once

#include <string>
#include <string_view>

namespace tl::platform {

// What is wrong with malformed input, in the order a UTF-8 sequence is checked.
enum class TextFault {
  BadLeadByte,            // a sequence starts with 80 to C1 or F5 to FF
  TruncatedSequence,      // fewer bytes are left than the lead byte announces
  BadContinuationByte,    // a byte inside the sequence lies outside 80 to BF
  NotAScalar,             // an overlong form, a surrogate or a value above U+10FFFF
  UnpairedHighSurrogate,  // UTF-16: D800 to DBFF without DC00 to DFFF after it
  UnpairedLowSurrogate,   // UTF-16: DC00 to DFFF without a high surrogate before it
};

// Throws the caller's exception with the caller's text. It must not return.
using TextFaultRaiser = void (*)(TextFault fault);

// What a conversion does at the first malformed sequence or unit.
struct Utf8Policy {
  enum class OnFault { Empty, Throw, Replace, KeepBytes };

  // The whole result is empty.
  static constexpr Utf8Policy Empty() { return {OnFault::Empty, nullptr}; }
  // `raise` is called with the fault; the conversion never returns a partial result.
  static constexpr Utf8Policy Throw(TextFaultRaiser raise) { return {OnFault::Throw, raise}; }
  // Each malformed unit, and each maximal part of a UTF-8 sequence that could still have
  // become valid, turns into U+FFFD, and the conversion goes on.
  static constexpr Utf8Policy Replace() { return {OnFault::Replace, nullptr}; }
  // For names from outside (file and folder names, paths from the command line, a drop or
  // a dialog), which need not be UTF-8: each byte of a malformed UTF-8 sequence becomes the
  // unit U+DC00 + byte (U+DC80 to U+DCFF, a lone low surrogate that no valid text holds),
  // and such a unit becomes its byte again on the way back, so bytes -> wide -> bytes gives
  // the same bytes. Any other unit that is no scalar empties the whole result.
  static constexpr Utf8Policy KeepBytes() { return {OnFault::KeepBytes, nullptr}; }

  OnFault on_fault;
  TextFaultRaiser raise;  // Throw only
};

// Whole texts. A NUL is an ordinary character here: callers that stop at one cut first.
std::wstring Utf8ToWide(std::string_view utf8, Utf8Policy policy);
std::u16string Utf8ToUtf16(std::string_view utf8, Utf8Policy policy);
std::string WideToUtf8(std::wstring_view wide, Utf8Policy policy);
std::string Utf16ToUtf8(std::u16string_view utf16, Utf8Policy policy);
std::wstring Utf16ToWide(std::u16string_view utf16, Utf8Policy policy);

// A name from outside as wide text and back, under KeepBytes: the bytes reach every file
// operation unchanged. WideToName is empty for any other unit that is no scalar.
std::wstring NameToWide(std::string_view bytes);
std::string WideToName(std::wstring_view wide);

// Wide text fit to be shown: every unit that is no scalar, a kept byte of a name included,
// becomes U+FFFD. Well-formed text comes back unchanged.
std::wstring ShownText(std::wstring_view wide);

// One scalar value, for callers that keep an index per character. False, with nothing
// appended, for a surrogate or a value above U+10FFFF.
bool AppendUtf8(std::string& out, char32_t scalar);
bool AppendUtf16(std::u16string& out, char32_t scalar);

// Any unit as if it were a scalar: a surrogate gives its three-byte form and a value above
// U+10FFFF keeps its low 21 bits in the four-byte form. Only for text that merely has to
// come back unchanged to the same program.
void AppendUtf8Unchecked(std::string& out, char32_t unit);

}  // namespace tl::platform
