/*
 * Converts between encodings by decoding one character at a time to a scalar value and encoding
 * that. The public conversions pair a reader with a writer and hand both to Convert, which owns
 * the loop. A reader returns a Step, holding a scalar or a fault and the input units it took; on a
 * fault the caller's policy decides whether the conversion ends, writes U+FFFD or carries the raw
 * bytes through. Readers index the front unit unchecked, so they need the non-empty input that
 * Convert's loop condition ensures.
 */
#include "platform/utf8_codec.h"

#include <cassert>

namespace tl::platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsScalar(char32_t c) { return c <= 0x10FFFF && !IsSurrogate(c); }
bool IsContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

// One character read from the front of the input: its scalar value, or the fault and the
// units that one U+FFFD stands for.
struct Step {
  char32_t scalar;
  // Counted in input units and at least 1 from every reader, faults included; with 0, Convert
  // would loop forever.
  size_t used;
  bool ok;
  TextFault fault;
};

constexpr Step Read(char32_t scalar, size_t used) { return {scalar, used, true, TextFault::NotAScalar}; }
constexpr Step Fault(TextFault fault, size_t used) { return {kReplacement, used, false, fault}; }

// The sequence a UTF-8 lead byte announces (length 0 when none), the smallest value it may
// hold and the range of its second byte that can still lead to a scalar.
struct Utf8Lead {
  size_t length;
  char32_t bits;
  char32_t smallest;
  unsigned second_low;
  unsigned second_high;
};

Utf8Lead LeadOf(unsigned char lead) {
  // C0 and C1 are left out because they could only encode values below U+0080, and F5 upwards
  // because they would pass U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) return {2, lead & 0x1Fu, 0x80, 0x80, 0xBF};
  if (lead >= 0xE0 && lead <= 0xEF) {
    // After E0 a second byte below A0 would be an overlong form; after ED one above 9F would give
    // a surrogate, as ED A0 80 is U+D800.
    return {3, lead & 0x0Fu, 0x800, lead == 0xE0 ? 0xA0u : 0x80u, lead == 0xED ? 0x9Fu : 0xBFu};
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    return {4, lead & 0x07u, 0x10000, lead == 0xF0 ? 0x90u : 0x80u, lead == 0xF4 ? 0x8Fu : 0xBFu};
  }
  return {0, 0, 0, 0, 0};
}

// The longest start of a sequence that could still have become valid, at least one byte:
// Unicode's "maximal subpart", which one U+FFFD replaces.
size_t MaximalSubpart(std::string_view bytes) {
  const Utf8Lead lead = LeadOf(static_cast<unsigned char>(bytes[0]));
  if (lead.length == 0 || bytes.size() < 2) return 1;
  const auto second = static_cast<unsigned char>(bytes[1]);
  if (second < lead.second_low || second > lead.second_high) return 1;
  size_t used = 2;
  // Once the second byte fits, any continuation bytes may follow. For F0 9F 98 41 this stops at 3,
  // so the 41 is read next as its own character.
  while (used < lead.length && used < bytes.size() &&
         IsContinuation(static_cast<unsigned char>(bytes[used]))) {
    ++used;
  }
  return used;
}

// The faults are told apart in a fixed order (lead, length, continuation bytes, value),
// so "\xE2\x28" counts as truncated and "\xE0\x80\x80" as no scalar.
Step ReadUtf8(std::string_view bytes) {
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (first < 0x80) return Read(first, 1);
  const Utf8Lead lead = LeadOf(first);
  if (lead.length == 0) return Fault(TextFault::BadLeadByte, 1);
  if (bytes.size() < lead.length) return Fault(TextFault::TruncatedSequence, MaximalSubpart(bytes));
  char32_t value = lead.bits;
  for (size_t k = 1; k < lead.length; ++k) {
    const auto next = static_cast<unsigned char>(bytes[k]);
    if (!IsContinuation(next)) return Fault(TextFault::BadContinuationByte, MaximalSubpart(bytes));
    // Each continuation byte adds six bits: E2 82 AC goes 2, 0x82, 0x20AC.
    value = (value << 6) | (next & 0x3F);
  }
  // Reached only when the second byte is a continuation byte outside its lead's range, so
  // MaximalSubpart gives 1 and the remaining bytes fault one by one as bad leads: E0 80 80 makes
  // three faults.
  if (value < lead.smallest || !IsScalar(value)) return Fault(TextFault::NotAScalar, MaximalSubpart(bytes));
  return Read(value, lead.length);
}

Step ReadUtf16(std::u16string_view units) {
  const char16_t unit = units[0];
  if (unit >= 0xD800 && unit <= 0xDBFF) {
    if (units.size() < 2 || units[1] < 0xDC00 || units[1] > 0xDFFF) {
      return Fault(TextFault::UnpairedHighSurrogate, 1);
    }
    // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. Two ten-bit halves cannot exceed
    // U+10FFFF, so no IsScalar check is needed.
    return Read(0x10000 + ((unit - 0xD800u) << 10) + (units[1] - 0xDC00u), 2);
  }
  if (unit >= 0xDC00 && unit <= 0xDFFF) return Fault(TextFault::UnpairedLowSurrogate, 1);
  return Read(unit, 1);
}

Step ReadWide(std::wstring_view units) {
  // A negative unit converts to a value far above U+10FFFF.
  const auto unit = static_cast<char32_t>(units[0]);
  return IsScalar(unit) ? Read(unit, 1) : Fault(TextFault::NotAScalar, 1);
}

void WriteUtf8(std::string& out, char32_t scalar) { AppendUtf8Unchecked(out, scalar); }
void WriteUtf16(std::u16string& out, char32_t scalar) { AppendUtf16(out, scalar); }
void WriteWide(std::wstring& out, char32_t scalar) { out.push_back(static_cast<wchar_t>(scalar)); }

// KeepBytes: the bytes a faulty step stands for. Every byte of malformed UTF-8 is kept; of
// the other forms only a unit U+DC80 to U+DCFF is a kept byte.
constexpr char32_t kKeptByteBase = 0xDC00;

// These bytes are all 80 or above, since a fault starts at a non-ASCII byte and takes in only
// continuation bytes after it; that keeps WriteKept's units within U+DC80 to U+DCFF.
bool KeptBytes(std::string_view in, size_t used, std::string& bytes) {
  bytes.assign(in.substr(0, used));
  return true;
}

template <typename Units>
bool KeptUnit(Units in, std::string& bytes) {
  const auto unit = static_cast<char32_t>(in[0]);
  if (unit < kKeptByteBase + 0x80 || unit > kKeptByteBase + 0xFF) return false;
  bytes.assign(1, static_cast<char>(unit - kKeptByteBase));
  return true;
}

bool KeptBytes(std::wstring_view in, size_t, std::string& bytes) { return KeptUnit(in, bytes); }
bool KeptBytes(std::u16string_view in, size_t, std::string& bytes) { return KeptUnit(in, bytes); }

void WriteKept(std::string& out, unsigned char byte) { out.push_back(static_cast<char>(byte)); }
void WriteKept(std::u16string& out, unsigned char byte) { out.push_back(static_cast<char16_t>(kKeptByteBase + byte)); }
void WriteKept(std::wstring& out, unsigned char byte) { out.push_back(static_cast<wchar_t>(kKeptByteBase + byte)); }

template <typename Out, typename In>
Out Convert(In in, Utf8Policy policy, Step (*read)(In), void (*write)(Out&, char32_t)) {
  Out out;
  // Enough except when writing UTF-8, where one input unit can need up to four bytes and the
  // string grows.
  out.reserve(in.size());
  while (!in.empty()) {
    const Step step = read(in);
    if (!step.ok) {
      switch (policy.on_fault) {
        case Utf8Policy::OnFault::Empty:
          return Out();
        case Utf8Policy::OnFault::Throw:
          assert(policy.raise != nullptr && "a throwing policy names its raiser");
          policy.raise(step.fault);
          assert(false && "a raiser of a throwing policy never returns");
          return Out();
        case Utf8Policy::OnFault::Replace:
          // Leaves only the switch, so the shared write below puts out the U+FFFD that Fault
          // stored; KeepBytes uses continue to skip that write.
          break;
        case Utf8Policy::OnFault::KeepBytes: {
          std::string bytes;
          if (!KeptBytes(in, step.used, bytes)) return Out();
          for (const char byte : bytes) WriteKept(out, static_cast<unsigned char>(byte));
          in.remove_prefix(step.used);
          continue;
        }
      }
    }
    write(out, step.scalar);  // U+FFFD after a fault
    in.remove_prefix(step.used);
  }
  return out;
}

}  // namespace

std::wstring Utf8ToWide(std::string_view utf8, Utf8Policy policy) {
  return Convert<std::wstring>(utf8, policy, &ReadUtf8, &WriteWide);
}

std::u16string Utf8ToUtf16(std::string_view utf8, Utf8Policy policy) {
  return Convert<std::u16string>(utf8, policy, &ReadUtf8, &WriteUtf16);
}

std::string WideToUtf8(std::wstring_view wide, Utf8Policy policy) {
  return Convert<std::string>(wide, policy, &ReadWide, &WriteUtf8);
}

std::string Utf16ToUtf8(std::u16string_view utf16, Utf8Policy policy) {
  return Convert<std::string>(utf16, policy, &ReadUtf16, &WriteUtf8);
}

std::wstring Utf16ToWide(std::u16string_view utf16, Utf8Policy policy) {
  return Convert<std::wstring>(utf16, policy, &ReadUtf16, &WriteWide);
}

std::wstring NameToWide(std::string_view bytes) { return Utf8ToWide(bytes, Utf8Policy::KeepBytes()); }

// Wide text need not survive the opposite round trip: units U+DCC3 U+DCA9 become bytes C3 A9,
// which NameToWide reads as U+00E9.
std::string WideToName(std::wstring_view wide) { return WideToUtf8(wide, Utf8Policy::KeepBytes()); }

std::wstring ShownText(std::wstring_view wide) {
  std::wstring shown(wide);
  for (wchar_t& unit : shown) {
    // One unit replaces one unit, so length and positions stay the same.
    if (!IsScalar(static_cast<char32_t>(unit))) unit = static_cast<wchar_t>(kReplacement);
  }
  return shown;
}

bool AppendUtf8(std::string& out, char32_t scalar) {
  if (!IsScalar(scalar)) return false;
  AppendUtf8Unchecked(out, scalar);
  return true;
}

bool AppendUtf16(std::u16string& out, char32_t scalar) {
  if (!IsScalar(scalar)) return false;
  if (scalar < 0x10000) {
    out.push_back(static_cast<char16_t>(scalar));
  } else {
    out.push_back(static_cast<char16_t>(0xD800 + ((scalar - 0x10000) >> 10)));
    // Subtracting 0x10000 would not change the low ten bits, so they are taken directly: U+1F600
    // gives D83D DE00.
    out.push_back(static_cast<char16_t>(0xDC00 + (scalar & 0x3FF)));
  }
  return true;
}

void AppendUtf8Unchecked(std::string& out, char32_t unit) {
  if (unit < 0x80) {
    out.push_back(static_cast<char>(unit));
  } else if (unit < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (unit >> 6)));
    out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
  } else if (unit < 0x10000) {
    // Surrogates land here too: U+D800 becomes ED A0 80, which ReadUtf8 reports as NotAScalar.
    out.push_back(static_cast<char>(0xE0 | (unit >> 12)));
    out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
  } else {
    // The mask keeps a value of more than 21 bits from altering the lead byte's F0 marker.
    out.push_back(static_cast<char>(0xF0 | ((unit >> 18) & 0x07)));
    out.push_back(static_cast<char>(0x80 | ((unit >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
  }
}

}  // namespace tl::platform
