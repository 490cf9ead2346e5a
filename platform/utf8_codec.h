// The one converter between UTF-8, UTF-16 and wide text (one code point per wchar_t unit,
// 32 bits here). Every conversion names what it does with malformed input, because the
// program's readers differ on purpose: paths refuse it, the settings store repairs it and
// the text layout throws. Stateless; any thread.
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
  enum class OnFault { Empty, Throw, Replace };

  // The whole result is empty.
  static constexpr Utf8Policy Empty() { return {OnFault::Empty, nullptr}; }
  // `raise` is called with the fault; the conversion never returns a partial result.
  static constexpr Utf8Policy Throw(TextFaultRaiser raise) { return {OnFault::Throw, raise}; }
  // Each malformed unit, and each maximal part of a UTF-8 sequence that could still have
  // become valid, turns into U+FFFD, and the conversion goes on.
  static constexpr Utf8Policy Replace() { return {OnFault::Replace, nullptr}; }

  OnFault on_fault;
  TextFaultRaiser raise;  // Throw only
};

// Whole texts. A NUL is an ordinary character here: callers that stop at one cut first.
std::wstring Utf8ToWide(std::string_view utf8, Utf8Policy policy);
std::u16string Utf8ToUtf16(std::string_view utf8, Utf8Policy policy);
std::string WideToUtf8(std::wstring_view wide, Utf8Policy policy);
std::string Utf16ToUtf8(std::u16string_view utf16, Utf8Policy policy);
std::wstring Utf16ToWide(std::u16string_view utf16, Utf8Policy policy);

// One scalar value, for callers that keep an index per character. False, with nothing
// appended, for a surrogate or a value above U+10FFFF.
bool AppendUtf8(std::string& out, char32_t scalar);
bool AppendUtf16(std::u16string& out, char32_t scalar);

// Any unit as if it were a scalar: a surrogate gives its three-byte form and a value above
// U+10FFFF keeps its low 21 bits in the four-byte form. Only for text that merely has to
// come back unchanged to the same program.
void AppendUtf8Unchecked(std::string& out, char32_t unit);

}  // namespace tl::platform
