/*
 * Checks the codec between UTF-8, UTF-16 and wide text under each policy for faults: give an empty
 * result, throw, put in U+FFFD, or keep the bytes. Tables of broken input run through
 * ExpectEveryPolicy, which covers the first three policies, and the tests for names cover kept
 * bytes. Random well-formed text must come out the same under all four policies. A fault is
 * reported as the first one met, while a repaired text shows every one.
 */
#include "platform/utf8_codec.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>

namespace tl::platform {
namespace {

// What a throwing policy's raiser reports here, so a test sees which fault was found.
struct FaultSeen {
  TextFault fault;
};

// Turns the fault into an exception that ExpectEveryPolicy can catch; it does not return to the
// converter.
[[noreturn]] void RaiseFaultSeen(TextFault fault) { throw FaultSeen{fault}; }

// Runs one malformed input under each policy: empty, the expected fault, the expected
// repaired text.
template <typename Convert, typename Text>
void ExpectEveryPolicy(const Convert& convert, TextFault fault, const Text& replaced,
                       const char* name) {
  EXPECT_TRUE(convert(Utf8Policy::Empty()).empty()) << name;
  try {
    convert(Utf8Policy::Throw(&RaiseFaultSeen));
    // Reached only when the conversion returns normally, so a policy that swallows the fault fails
    // here.
    ADD_FAILURE() << name << ": no fault raised";
  } catch (const FaultSeen& seen) {
    EXPECT_EQ(seen.fault, fault) << name;
  }
  EXPECT_EQ(convert(Utf8Policy::Replace()), replaced) << name;
}

// Every replaced text below stays in the BMP, so each wide unit is one UTF-16 unit.
std::u16string Bmp16(const std::wstring& text) { return std::u16string(text.begin(), text.end()); }

TEST(Utf8Codec, MalformedUtf8FollowsThePolicyOfTheCall) {
  struct Case {
    const char* name;
    std::string bytes;
    TextFault fault;
    std::wstring replaced;  // one U+FFFD per maximal part that could have become valid
  };
  // The fault depends on how many bytes are left. E2 28 has two where three are needed, so it is
  // truncated; E2 28 A1 has three, so 28 is a bad continuation byte. The number of U+FFFD depends
  // on how far the sequence was valid: F0 9F 98 is a good start and gives one mark, but 80 can
  // never follow E0, so E0 80 AF gives three.
  const Case cases[] = {
      {"overlong zero", "\xC0\x80", TextFault::BadLeadByte, L"\uFFFD\uFFFD"},
      {"lone continuation byte", "a\x80z", TextFault::BadLeadByte, L"a\uFFFDz"},
      {"lead byte F5", "\xF5\x80\x80\x80", TextFault::BadLeadByte, L"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"lead byte FF", "\xFF", TextFault::BadLeadByte, L"\uFFFD"},
      {"overlong in three bytes", "a\xE0\x80\xAFz", TextFault::NotAScalar, L"a\uFFFD\uFFFD\uFFFDz"},
      {"overlong in four bytes", "\xF0\x8F\xBF\xBF", TextFault::NotAScalar,
       L"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"high surrogate", "\xED\xA0\x80", TextFault::NotAScalar, L"\uFFFD\uFFFD\uFFFD"},
      {"low surrogate", "\xED\xBF\xBF", TextFault::NotAScalar, L"\uFFFD\uFFFD\uFFFD"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", TextFault::NotAScalar, L"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"truncated at the end", "ab\xF0\x9F\x98", TextFault::TruncatedSequence, L"ab\uFFFD"},
      {"too short before a bad byte", "\xE2\x28", TextFault::TruncatedSequence, L"\uFFFD("},
      {"bad second byte", "\xE2\x28\xA1", TextFault::BadContinuationByte, L"\uFFFD(\uFFFD"},
      {"cut short by a letter", "\xF0\x9F\x98z", TextFault::BadContinuationByte, L"\uFFFDz"},
      {"two leads", "\xC3\xC3\xA9", TextFault::BadContinuationByte, L"\uFFFD\u00E9"},
  };
  for (const Case& c : cases) {
    ExpectEveryPolicy([&](Utf8Policy p) { return Utf8ToWide(c.bytes, p); }, c.fault, c.replaced,
                      c.name);
    ExpectEveryPolicy([&](Utf8Policy p) { return Utf8ToUtf16(c.bytes, p); }, c.fault,
                      Bmp16(c.replaced), c.name);
  }
}

TEST(Utf8Codec, UnpairedSurrogatesInUtf16FollowThePolicyOfTheCall) {
  struct Case {
    const char* name;
    std::u16string units;
    TextFault fault;
    std::wstring replaced;
  };
  // A high surrogate is judged by the unit right after it. In D83D D83D DE00 the first is
  // unpaired, yet the second still joins DE00 into U+1F600. In D83D 0 DE00 the zero parts the two,
  // so both halves are replaced and the zero stays; the explicit lengths keep that zero in the
  // strings.
  const Case cases[] = {
      {"high at the end", u"a\xD83D", TextFault::UnpairedHighSurrogate, L"a\uFFFD"},
      {"high before a letter", u"\xD83D" u"a", TextFault::UnpairedHighSurrogate, L"\uFFFDa"},
      {"high before a pair", u"\xD83D\xD83D\xDE00", TextFault::UnpairedHighSurrogate,
       L"\uFFFD\U0001F600"},
      {"high before a zero", std::u16string(u"\xD83D\0\xDE00", 3),
       TextFault::UnpairedHighSurrogate, std::wstring(L"\uFFFD\0\uFFFD", 3)},
      {"low alone", u"\xDE00", TextFault::UnpairedLowSurrogate, L"\uFFFD"},
      {"low after a pair", u"\xD83D\xDE00\xDE00", TextFault::UnpairedLowSurrogate,
       L"\U0001F600\uFFFD"},
  };
  for (const Case& c : cases) {
    ExpectEveryPolicy([&](Utf8Policy p) { return Utf16ToWide(c.units, p); }, c.fault, c.replaced,
                      c.name);
    // The expected UTF-8 is made from the repaired wide text. That text is well formed, so the
    // policy passed for this step has no effect on it.
    ExpectEveryPolicy([&](Utf8Policy p) { return Utf16ToUtf8(c.units, p); }, c.fault,
                      WideToUtf8(c.replaced, Utf8Policy::Empty()), c.name);
  }
}

TEST(Utf8Codec, WideUnitsThatAreNoScalarFollowThePolicyOfTheCall) {
  // Where wchar_t is a signed 32-bit type, FFFFFFFF becomes -1, which a check for values above
  // 10FFFF alone would let through.
  for (const char32_t bad : {0xD800u, 0xDBFFu, 0xDC00u, 0xDFFFu, 0x110000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    std::wstring text = L"ok";
    text.push_back(static_cast<wchar_t>(bad));
    text += L"tail";
    const std::string name = std::to_string(bad);
    ExpectEveryPolicy([&](Utf8Policy p) { return WideToUtf8(text, p); }, TextFault::NotAScalar,
                      std::string("ok\xEF\xBF\xBDtail"), name.c_str());
  }
}

TEST(Utf8Codec, WellFormedTextIsTheSameUnderEveryPolicyAndInEveryForm) {
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<uint32_t> any(0, 0x10FFFF);  // U+0000 included: no fault
  std::uniform_int_distribution<int> length(0, 40);
  const Utf8Policy policies[] = {Utf8Policy::Empty(), Utf8Policy::Throw(&RaiseFaultSeen),
                                 Utf8Policy::Replace(), Utf8Policy::KeepBytes()};
  for (int round = 0; round < 500; ++round) {
    std::wstring wide;
    const int n = length(rng);
    while (static_cast<int>(wide.size()) < n) {
      const uint32_t c = any(rng);
      // Surrogates are skipped and drawn again, as they would be faults and the policies would
      // then differ.
      if (c < 0xD800 || c > 0xDFFF) wide.push_back(static_cast<wchar_t>(c));
    }
    for (const Utf8Policy policy : policies) {
      const std::string utf8 = WideToUtf8(wide, policy);
      const std::u16string utf16 = Utf8ToUtf16(utf8, policy);
      ASSERT_EQ(Utf8ToWide(utf8, policy), wide);
      ASSERT_EQ(Utf16ToWide(utf16, policy), wide);
      ASSERT_EQ(Utf16ToUtf8(utf16, policy), utf8);
    }
  }
}

// A wide text of the given units, for texts that hold units that are no scalar.
std::wstring Units(std::initializer_list<char32_t> units) {
  std::wstring text;
  for (const char32_t unit : units) text.push_back(static_cast<wchar_t>(unit));
  return text;
}

TEST(Utf8Codec, ANameKeepsEveryByteThatIsNoUtf8AndShowsItAsAReplacementCharacter) {
  struct Case {
    const char* name;
    std::string bytes;
    std::wstring wide;   // each byte of a malformed sequence as U+DC00 + byte
    std::wstring shown;  // what is shown of it
  };
  // Unlike the Replace policy, a name gets one unit for each malformed byte: the cut F0 9F 98
  // becomes DCF0 DC9F DC98 and shows three marks, not one. The bytes ED B3 BF would decode to
  // DCFF, the very unit that stands for a kept byte FF. They must be kept as three units, or two
  // different names would share one wide form.
  const Case cases[] = {
      {"byte FF in a file name", "film\xFF.mkv", Units({'f', 'i', 'l', 'm', 0xDCFF, '.', 'm', 'k', 'v'}),
       L"film\uFFFD.mkv"},
      {"Polish letters beside a Latin-2 byte", "Za\xC5\xBC\xF3\xB3", Units({'Z', 'a', 0x17C, 0xDCF3, 0xDCB3}),
       L"Za\u017C\uFFFD\uFFFD"},
      {"overlong zero", "\xC0\x80", Units({0xDCC0, 0xDC80}), L"\uFFFD\uFFFD"},
      {"a surrogate's three bytes", "\xED\xB3\xBF", Units({0xDCED, 0xDCB3, 0xDCBF}), L"\uFFFD\uFFFD\uFFFD"},
      {"truncated at the end", "ab\xF0\x9F\x98", Units({'a', 'b', 0xDCF0, 0xDC9F, 0xDC98}),
       L"ab\uFFFD\uFFFD\uFFFD"},
      {"well formed", "Zażółć gęślą", L"Zażółć gęślą", L"Zażółć gęślą"},
  };
  for (const Case& c : cases) {
    const std::wstring wide = NameToWide(c.bytes);
    EXPECT_EQ(wide, c.wide) << c.name;
    EXPECT_EQ(WideToName(wide), c.bytes) << c.name;
    EXPECT_EQ(ShownText(wide), c.shown) << c.name;
    // Kept bytes must also survive a way through UTF-16, where each is a lone low surrogate.
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(c.bytes, Utf8Policy::KeepBytes()), Utf8Policy::KeepBytes()), c.bytes) << c.name;
    EXPECT_EQ(Utf16ToWide(Utf8ToUtf16(c.bytes, Utf8Policy::KeepBytes()), Utf8Policy::KeepBytes()), c.wide) << c.name;
  }
}

TEST(Utf8Codec, AnyBytesComeBackFromTheirWideForm) {
  std::mt19937 rng(20261215);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> length(0, 40);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes(static_cast<size_t>(length(rng)), '\0');
    // Zero bytes can occur too; the string carries its length, so they do not end the name.
    for (char& b : bytes) b = static_cast<char>(byte(rng));
    const std::wstring wide = NameToWide(bytes);
    ASSERT_EQ(WideToName(wide), bytes);
    // What is shown must hold no surrogate, though the wide name itself may hold kept bytes.
    for (const wchar_t unit : ShownText(wide)) ASSERT_FALSE(unit >= 0xD800 && unit <= 0xDFFF);
  }
}

TEST(Utf8Codec, AUnitThatIsNeitherAScalarNorAKeptByteGivesNoName) {
  // Kept bytes use DC80 to DCFF, so DC7F and DD00 are the nearest units outside. Below DC80 a unit
  // would stand for an ASCII byte, which is never malformed. One such unit empties the whole name,
  // while the shown text only replaces that unit.
  for (const char32_t bad : {0xD800u, 0xDBFFu, 0xDC00u, 0xDC7Fu, 0xDD00u, 0xDFFFu, 0x110000u, 0xFFFFFFFFu}) {
    const std::wstring text = Units({'/', 'a', bad, 'b'});
    EXPECT_EQ(WideToName(text), "") << std::hex << static_cast<uint32_t>(bad);
    EXPECT_EQ(ShownText(text), L"/a\uFFFDb") << std::hex << static_cast<uint32_t>(bad);
  }
}

TEST(Utf8Codec, OneScalarIsAppendedOnlyWhenItIsOne) {
  struct Case {
    char32_t value;
    bool scalar;
    std::string utf8;      // empty when refused
    std::u16string utf16;  // empty when refused
    std::string unchecked;
  };
  // For 10FFFF, taking away 10000 leaves FFFFF, whose two halves of ten bits are both 3FF, hence
  // DBFF DFFF. The unchecked form encodes surrogates and larger values by the same bit pattern:
  // 7FFFFFFF keeps 1FFFFF, which gives F7 BF BF BF.
  const Case cases[] = {
      {0x0, true, std::string(1, '\0'), std::u16string(1, u'\0'), std::string(1, '\0')},
      {0x7F, true, "\x7F", u"\x7F", "\x7F"},
      {0x80, true, "\xC2\x80", u"\x80", "\xC2\x80"},
      {0xFFFF, true, "\xEF\xBF\xBF", u"\xFFFF", "\xEF\xBF\xBF"},
      {0x10000, true, "\xF0\x90\x80\x80", u"\xD800\xDC00", "\xF0\x90\x80\x80"},
      {0x10FFFF, true, "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF", "\xF4\x8F\xBF\xBF"},
      {0xD800, false, "", u"", "\xED\xA0\x80"},
      {0xDFFF, false, "", u"", "\xED\xBF\xBF"},
      {0x110000, false, "", u"", "\xF4\x90\x80\x80"},
      {0x7FFFFFFF, false, "", u"", "\xF7\xBF\xBF\xBF"},  // the low 21 bits
  };
  for (const Case& c : cases) {
    // The leading "<" shows that appending keeps what was there and that a refused value adds
    // nothing.
    std::string utf8 = "<";
    std::u16string utf16 = u"<";
    std::string unchecked = "<";
    EXPECT_EQ(AppendUtf8(utf8, c.value), c.scalar) << std::hex << static_cast<uint32_t>(c.value);
    EXPECT_EQ(AppendUtf16(utf16, c.value), c.scalar) << std::hex << static_cast<uint32_t>(c.value);
    AppendUtf8Unchecked(unchecked, c.value);
    EXPECT_EQ(utf8, "<" + c.utf8) << std::hex << static_cast<uint32_t>(c.value);
    EXPECT_EQ(utf16, u"<" + c.utf16) << std::hex << static_cast<uint32_t>(c.value);
    EXPECT_EQ(unchecked, "<" + c.unchecked) << std::hex << static_cast<uint32_t>(c.value);
  }
}

}  // namespace
}  // namespace tl::platform
