/*
 * Checks the password encoder against the system's iconv table one character at a time, then
 * against fixed cases for length and refusal. The encoder's status and its bytes are both
 * compared, so accepting too much fails as well as a wrong byte.
 */
#include "core/legacy_password.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <iconv.h>
#include <string>

namespace {

// The C library's own Windows-1250 table, for comparison; empty when it has no byte.
std::string SystemWindows1250(wchar_t c) {
  iconv_t cd = iconv_open("CP1250", "WCHAR_T");
  // A missing converter gets its own text, because an empty string means the character has no
  // byte; the test stops on it first.
  if (cd == reinterpret_cast<iconv_t>(-1)) return "unavailable";
  wchar_t in[1] = {c};
  char out[8];
  char* in_ptr = reinterpret_cast<char*>(in);
  char* out_ptr = out;
  size_t in_left = sizeof in;
  size_t out_left = sizeof out;
  const size_t done = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) return std::string();
  return std::string(out, out_ptr);
}

TEST(LegacyPassword, EveryCharacterMapsAsTheWindows1250CodePage) {
  ASSERT_NE(SystemWindows1250(L'a'), "unavailable");
  // The range reaches past U+2122, the highest character in Windows-1250, and skips surrogates,
  // which are not characters by themselves.
  for (wchar_t c = 1; c < 0x2200; ++c) {
    if (c >= 0xD800 && c < 0xE000) continue;
    std::string ours;
    const bool ok = player_core::EncodeLegacyPassword(std::wstring(1, c), &ours);
    const std::string system = SystemWindows1250(c);
    EXPECT_EQ(ok, !system.empty()) << static_cast<int>(c);
    if (ok) {
      EXPECT_EQ(ours, system) << static_cast<int>(c);
    }
  }
}

TEST(LegacyPassword, KeepsEightBytesButChecksEveryCharacter) {
  struct Case {
    std::wstring text;
    bool ok;
    std::string bytes;
  } cases[] = {
      {L"", true, ""},
      {L"hasło", true, "has\xB3o"},
      {L"Zażółć gęślą", true, "Za\xBF\xF3\xB3\xE6 g"},
      {L"abcdefgh€", true, "abcdefgh"},
      {L"abcdefgh\u4e2d", false, ""},  // refused even after the eighth character
      {L"\u00e0", false, ""},          // à is not in Windows-1250
      {std::wstring(1, static_cast<wchar_t>(0xFFFF)), false, ""},
  };
  for (const auto& c : cases) {
    // The old content shows that a refused password leaves the output empty, not unchanged.
    std::string out = "stale";
    EXPECT_EQ(player_core::EncodeLegacyPassword(c.text, &out), c.ok) << c.text;
    EXPECT_EQ(out, c.bytes) << c.text;
  }
  EXPECT_FALSE(player_core::EncodeLegacyPassword(L"x", nullptr));
}

}  // namespace
