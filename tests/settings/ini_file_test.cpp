#include "settings/ini_file.h"

#include <gtest/gtest.h>

#include <random>

#include "settings/ini_text.h"
#include "tests/settings/fake_settings_services.h"

namespace player_setup::core::detail {
namespace {

std::string Utf16(const std::u16string& text, bool big_endian, bool mark) {
  std::string out;
  const auto put = [&](char16_t u) {
    const char hi = static_cast<char>(u >> 8);
    const char lo = static_cast<char>(u & 0xFF);
    out += big_endian ? std::string{hi, lo} : std::string{lo, hi};
  };
  if (mark) put(0xFEFF);
  for (const char16_t u : text) put(u);
  return out;
}

class IniFileTest : public ::testing::Test {
 protected:
  IniDocument Load(const std::string& bytes) {
    services.files[L"/f.ini"] = bytes;
    IniDocument doc;
    EXPECT_TRUE(LoadIniFile(services, L"/f.ini", &doc));
    return doc;
  }
  test::FakeSettingsServices services;
};

TEST_F(IniFileTest, EveryEncodingGivesTheSameDocument) {
  const std::u16string text = u"[Sekcja]\r\nklucz=za\u017C\u00F3\u0142\u0107 \U0001F600\r\nb=2\r\n";
  const std::string utf8 = "[Sekcja]\r\nklucz=za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xF0\x9F\x98\x80\r\nb=2\r\n";
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"utf-8", utf8},
      {"utf-8 with mark", "\xEF\xBB\xBF" + utf8},
      {"utf-16le with mark", Utf16(text, false, true)},
      {"utf-16be with mark", Utf16(text, true, true)},
      {"utf-16le without mark", Utf16(text, false, false)},
      {"utf-16be without mark", Utf16(text, true, false)},
      // A UTF-8 mark put before UTF-16 text: the UTF-16 text is read, no NUL reaches a key.
      {"utf-8 mark, then utf-16le with mark", "\xEF\xBB\xBF" + Utf16(text, false, true)},
      {"utf-8 mark, then utf-16be with mark", "\xEF\xBB\xBF" + Utf16(text, true, true)},
      {"utf-8 mark, then utf-16le without mark", "\xEF\xBB\xBF" + Utf16(text, false, false)},
  };
  for (const auto& c : cases) {
    const IniDocument doc = Load(c.bytes);
    EXPECT_EQ(doc.read_string("Sekcja", "klucz", L"?"), L"za\u017C\u00F3\u0142\u0107 \U0001F600") << c.name;
    EXPECT_EQ(doc.read_int("Sekcja", "b", 0), 2) << c.name;
    EXPECT_EQ(doc.sections().size(), 1u) << c.name;
  }
  // UTF-16 read as 8-bit text gives names full of zero bytes: those are never written
  // back, so a saved file (with its UTF-8 mark) never looks like UTF-16 text.
  const IniDocument misread = Load(Utf16(u"[A]\r\nkey=1\r\nkey2=2\r\nkey3=3\r\n", false, false).substr(1));
  const std::string written = FormatIniText(misread);
  EXPECT_EQ(written.find('\0'), std::string::npos);
  IniDocument plain;
  ParseIniBytes(services, "\xEF\xBB\xBF[S]\r\nk=v\r\n" + written, plain);
  EXPECT_EQ(plain.read_string("S", "k", L"?"), L"v");
  IniDocument marked;
  marked.write_string("", "\xFF\xFEkey", L"x");
  marked.write_string("S", "k", L"v");
  ParseIniBytes(services, "\xEF\xBB\xBF" + FormatIniText(marked), plain);
  EXPECT_EQ(plain.read_string("S", "k", L"?"), L"v");
}

TEST_F(IniFileTest, LineEndsFollowTheLineFeedOnly) {
  const struct {
    const char* name;
    std::string bytes;
    IniDocument::Sections want;
  } cases[] = {
      {"lf", "[S]\na=1\nb=2", {{"S", {{"a", L"1"}, {"b", L"2"}}}}},
      {"crlf", "[S]\r\na=1\r\nb=2\r\n", {{"S", {{"a", L"1"}, {"b", L"2"}}}}},
      {"cr only is one line", "a=1\rb=2\rc=3\r", {{"", {{"a", L"1\rb=2\rc=3"}}}}},
      {"cr only after a header line", "[S]\nk=1\r[T]\rm=2", {{"S", {{"k", L"1\r[T]\rm=2"}}}}},
      {"mixed", "a=1\r\nb=2\rc=3\nd=4", {{"", {{"a", L"1"}, {"b", L"2\rc=3"}, {"d", L"4"}}}}},
      {"no line end at all", "a=1", {{"", {{"a", L"1"}}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Load(c.bytes).sections(), c.want) << c.name;
}

TEST_F(IniFileTest, LinesKeysAndHeadersAreReadAsTheDialectSays) {
  const std::string bytes =
      "a=1\n"                   // before any header: the unnamed section
      "[  Blank Name  ]\n"      // trimmed header
      "  key  =  value  \n"     // blanks around key, "=" and value dropped
      "empty=\n"                // empty value
      "eq=x=y\n"                // only the first "=" splits
      "semi=v ; not a comment\n"
      "# comment=1\n"
      "; comment=2\n"
      "no equals sign\n"
      "=no key\n"
      "[x=1\n"                  // not a header: a key beginning with "["
      "dup=1\n"
      "dup=2\n"
      "[Header Only]\n"          // a header without keys leaves no section
      "[Blank Name]\n"
      "dup=3\n"                 // a repeated header block replaces earlier values
      "[]\n"
      "unnamed=again\n";
  const IniDocument doc = Load(bytes);
  const IniDocument::Sections want = {
      {"", {{"a", L"1"}, {"unnamed", L"again"}}},
      {"Blank Name",
       {{"key", L"value"}, {"empty", L""}, {"eq", L"x=y"}, {"semi", L"v ; not a comment"},
        {"[x", L"1"}, {"dup", L"3"}}},
  };
  EXPECT_EQ(doc.sections(), want);
  EXPECT_EQ(doc.read_int("Blank Name", "empty", 5), 5);
  EXPECT_EQ(doc.read_string("Blank Name", "empty", L"d"), L"");
}

TEST_F(IniFileTest, Utf16DetectionNeedsEnoughZeroBytes) {
  // Nine ASCII characters in UTF-16 without a mark are enough; eight bytes are read as they are.
  EXPECT_EQ(Load(Utf16(u"k=abcdefg", false, false)).read_string("", "k", L"?"), L"abcdefg");
  const IniDocument short_file = Load(std::string("k=1\0x\0y\0", 8));
  EXPECT_EQ(short_file.read_string("", "k", L"?"), L"1");  // the value stops at its zero byte
  // A lone high surrogate as the last unit becomes U+FFFD; an odd last byte is dropped.
  std::string lone = Utf16(u"k=a", false, true) + std::string("\x3D\xD8", 2) + "Z";
  EXPECT_EQ(Load(lone).read_string("", "k", L"?"), L"a\uFFFD");
  EXPECT_EQ(Utf16BytesToUtf8(std::string("\x00\xDC\x41\x00", 4), 0, false), "\xEF\xBF\xBD" "A");
}

TEST_F(IniFileTest, UndecodableOrZeroLedValuesAreStoredEmpty) {
  const char bytes[] = "a=\xFF\xFE\xFD\nb=\0x\nc=ok\n";
  const IniDocument doc = Load(std::string(bytes, sizeof bytes - 1));
  EXPECT_EQ(doc.read_string("", "a", L"?"), L"");
  EXPECT_EQ(doc.read_string("", "b", L"?"), L"");
  EXPECT_EQ(doc.read_string("", "c", L"?"), L"ok");
}

TEST_F(IniFileTest, MissingFileOrArgumentsFail) {
  IniDocument doc;
  doc.write_string("S", "k", L"v");
  EXPECT_FALSE(LoadIniFile(services, L"/missing.ini", &doc));
  EXPECT_TRUE(doc.sections().empty());
  EXPECT_FALSE(LoadIniFile(services, nullptr, &doc));
  EXPECT_FALSE(LoadIniFile(services, L"/f.ini", nullptr));
  EXPECT_FALSE(SaveIniFile(services, nullptr, doc));
  services.files[L"/empty.ini"] = "";
  EXPECT_TRUE(LoadIniFile(services, L"/empty.ini", &doc));
  EXPECT_TRUE(doc.sections().empty());
}

TEST_F(IniFileTest, HostileBytesNeverCrashAndAHugeFileLoadsWhole) {
  std::mt19937 random(12345);
  for (int round = 0; round < 200; ++round) {
    std::string bytes(random() % 700, '\0');
    for (auto& b : bytes) b = static_cast<char>(random() % 8 == 0 ? "[]=\n\r;#"[random() % 8] : random());
    IniDocument doc = Load(bytes);
    // Whatever was read survives a write and a second read unchanged, but for names that
    // hold a zero byte, which are not written.
    IniDocument again;
    ParseIniBytes(services, "\xEF\xBB\xBF" + FormatIniText(doc), again);
    const auto has_zero = [](const std::string& name) {
      return name.find('\0') != std::string::npos || name.starts_with("\xFF\xFE") || name.starts_with("\xFE\xFF");
    };
    for (const auto& [name, keys] : doc.sections()) {
      if (has_zero(name)) continue;
      auto kept = keys;
      std::erase_if(kept, [&](const auto& entry) { return has_zero(entry.first); });
      const auto section = again.sections().find(name);
      if (kept.empty() && section == again.sections().end()) continue;
      ASSERT_NE(section, again.sections().end()) << testing::PrintToString(name);
      EXPECT_EQ(section->second, kept) << testing::PrintToString(name);
    }
  }
  std::string huge = "[History]\r\n";
  for (int i = 0; i < 100000; ++i) huge += std::to_string(i) + "=/media/film " + std::to_string(i) + ".mkv\r\n";
  const IniDocument doc = Load(huge);
  ASSERT_NE(doc.find_section("History"), nullptr);
  EXPECT_EQ(doc.find_section("History")->size(), 100000u);
  EXPECT_EQ(doc.read_string("History", "99999", L""), L"/media/film 99999.mkv");
}

TEST_F(IniFileTest, WritingSortsByBytesAndPutsTheUnnamedSectionFirst) {
  IniDocument doc;
  doc.write_string("PlaybackHistory", "2", L"b");
  doc.write_string("PlaybackHistory", "10", L"j");
  doc.write_string("PlaybackHistory", "1", L"a");
  doc.write_string("", "/m/\u0142.mkv", L"5");
  doc.write_string("General", "Z", L"z");
  doc.write_string("General", "a", L"  inner  space  ");
  EXPECT_EQ(FormatIniText(doc),
            "/m/\xC5\x82.mkv=5\r\n\r\n"
            "[General]\r\nZ=z\r\na=  inner  space  \r\n\r\n"
            "[PlaybackHistory]\r\n1=a\r\n10=j\r\n2=b\r\n\r\n");
  ASSERT_TRUE(SaveIniFile(services, L"/out.ini", doc));
  EXPECT_EQ(services.files[L"/out.ini"].substr(0, 3), "\xEF\xBB\xBF");
  IniDocument back;
  ASSERT_TRUE(LoadIniFile(services, L"/out.ini", &back));
  EXPECT_EQ(back.read_string("General", "a", L""), L"inner  space");  // outer blanks are lost
  EXPECT_EQ(back.read_string("", "/m/\u0142.mkv", L""), L"5");
}

TEST_F(IniFileTest, AnEntryThatWouldReadBackAsAHeaderIsNotWritten) {
  // The zero byte ends the value but not the line, so the line was no header when read.
  const char bytes[] = "[S]\n[x=y]\0tail\nk=1\n";
  const IniDocument doc = Load(std::string(bytes, sizeof bytes - 1));
  EXPECT_EQ(doc.read_string("S", "[x", L""), L"y]");
  const std::string text = FormatIniText(doc);
  EXPECT_EQ(text, "[S]\r\nk=1\r\n\r\n");
  IniDocument back;
  ParseIniBytes(services, text, back);
  EXPECT_EQ(back.read_string("S", "k", L""), L"1");  // not carried into a section "x=y"
}

TEST(IniText, TheStoreEncoderEncodesEveryUnitOnItsOwn) {
  EXPECT_EQ(WideToUtf8(L"a\u0142\u20AC\U0001F600"), "a\xC5\x82\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(WideToUtf8(std::wstring(L"a\0b", 3)), std::string("a\0b", 3));
  EXPECT_EQ(WideToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xED\xA0\x80");
  EXPECT_EQ(trim_copy(L"\t\v\f\r\n x y \u00A0"), L"x y \u00A0");  // only ASCII blanks go
}

}  // namespace
}  // namespace player_setup::core::detail
