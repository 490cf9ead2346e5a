/*
 * Checks typed reads and writes on an in-memory INI document, and the text that document turns
 * into. The read cases store one raw value and compare what each typed reader makes of it. The
 * write cases look at the stored text, the section map or the formatted output, and one parses
 * that output again to show nothing extra appears. Every test builds its own documents, so their
 * order does not matter.
 */
#include "settings/ini_document.h"

#include <gtest/gtest.h>

#include "settings/ini_file.h"
#include "tests/settings/fake_settings_services.h"

namespace player_setup::core::detail {
namespace {

IniDocument WithValue(const std::wstring& value) {
  IniDocument doc;
  doc.store_loaded("S", "k", value);
  return doc;
}

// Each recognised word is paired with the opposite default, so a reader that merely returned the
// default would fail. Empty and unrecognised text both give the default.
TEST(IniDocumentReads, ReadBoolAcceptsTheFourWordsEachWayInAnyCase) {
  struct Case {
    const wchar_t* text;
    bool def;
    bool want;
  };
  const Case cases[] = {
      {L"true", false, true},  {L"YES", false, true},  {L"On", false, true},
      {L"1", false, true},     {L"false", true, false}, {L"No", true, false},
      {L"OFF", true, false},   {L"0", true, false},     {L"", true, true},
      {L"", false, false},     {L"2", true, true},      {L"y", false, false},
      {L" true", false, false},  // values are trimmed when read from a file, not here
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WithValue(c.text).read_bool("S", "k", c.def), c.want) << c.text << " " << c.def;
  }
  EXPECT_TRUE(IniDocument().read_bool("S", "missing", true));
}

// The default 99 comes back only for an empty or missing value; text without a leading number,
// such as "abc", gives 0. Narrowing keeps the low 32 bits: 4294967297 is 2^32 + 1, which leaves 1,
// and 2147483648 is 2^31, which leaves just the sign bit.
TEST(IniDocumentReads, ReadIntParsesTheLeadingNumberOnly) {
  struct Case {
    const wchar_t* text;
    int32_t want;
  };
  const Case cases[] = {
      {L"42", 42},          {L"-7", -7},          {L"+5", 5},        {L"12abc", 12},
      {L"abc", 0},          {L"", 99},            {L" 8", 8},        {L"3.9", 3},
      {L"4294967297", 1},   // narrowed to the low 32 bits
      {L"2147483648", INT32_MIN},
      {L"99999999999999999999", -1},  // saturated at the 64-bit maximum, then narrowed
  };
  for (const auto& c : cases) EXPECT_EQ(WithValue(c.text).read_int("S", "k", 99), c.want) << c.text;
  EXPECT_EQ(IniDocument().read_int("S", "k", 7), 7);
  // Too large for 32 bits: narrowed as in read_int, it would come back as 410065408.
  EXPECT_EQ(WithValue(L"9000000000").read_int64("S", "k", 0), 9000000000);
  EXPECT_EQ(WithValue(L"").read_int64("S", "k", -3), -3);
}

TEST(IniDocumentReads, ReadStringKeepsAnEmptyStoredValueAndDefaultsOtherwise) {
  EXPECT_EQ(WithValue(L"").read_string("S", "k", L"def"), L"");
  EXPECT_EQ(WithValue(L"x").read_string("S", "other", L"def"), L"def");
  // A null default is allowed and reads as an empty string.
  EXPECT_EQ(WithValue(L"x").read_string("T", "k", nullptr), L"");
  IniDocument unnamed;
  // A null section name and "" mean the same unnamed section.
  unnamed.write_string(nullptr, "a", L"1");
  EXPECT_EQ(unnamed.read_string("", "a", L""), L"1");
  ASSERT_NE(unnamed.find_section(nullptr), nullptr);
}

TEST(IniDocumentWrites, NumbersAndBooleansAreDecimalAndWords) {
  IniDocument doc;
  doc.write_int("S", "i", -12);
  doc.write_int64("S", "l", -9000000000);
  doc.write_bool("S", "t", true);
  doc.write_bool("S", "f", false);
  EXPECT_EQ(doc.read_string("S", "i", L""), L"-12");
  EXPECT_EQ(doc.read_string("S", "l", L""), L"-9000000000");
  EXPECT_EQ(doc.read_string("S", "t", L""), L"true");
  EXPECT_EQ(doc.read_string("S", "f", L""), L"false");
}

TEST(IniDocumentWrites, AValueWithALineBreakIsRefusedAndDropsTheOldValue) {
  test::FakeSettingsServices services;
  for (const wchar_t* hostile : {L"/m/a\n[General]\nSelLang=../../x", L"a\rb", L"\n"}) {
    IniDocument doc;
    doc.write_string("LastOpenList", "1", L"/m/old.mkv");
    // Stored as it is, the first value would add a [General] header and its own SelLang line to
    // the file.
    doc.write_string("LastOpenList", "1", hostile);
    EXPECT_EQ(doc.read_string("LastOpenList", "1", L"missing"), L"missing");

    // What is written reads back as exactly what was stored: no section or key appears.
    doc.write_string("General", "SelLang", L"english");
    IniDocument back;
    ParseIniBytes(services, FormatIniText(doc), back);
    const IniDocument::Sections want = {{"General", {{"SelLang", L"english"}}}};
    EXPECT_EQ(back.sections(), want);  // the emptied list section had no keys to read
  }
  IniDocument doc;
  // A refused name must not leave an empty section "S" behind either.
  doc.write_string("S", "bad\nkey", L"v");
  doc.write_string("bad\rsection", "k", L"v");
  EXPECT_TRUE(doc.sections().empty());
}

TEST(IniDocumentWrites, ClearingASectionKeepsItAsABareHeader) {
  IniDocument doc;
  doc.write_string("OpenURL", "1", L"http://a");
  // Clearing drops the keys but keeps the section's entry, which is formatted as its header and a
  // blank line; erasing removes the entry too.
  doc.clear_section("OpenURL");
  ASSERT_NE(doc.find_section("OpenURL"), nullptr);
  EXPECT_EQ(FormatIniText(doc), "[OpenURL]\r\n\r\n");
  doc.erase_section("OpenURL");
  EXPECT_EQ(FormatIniText(doc), "");
}

}  // namespace
}  // namespace player_setup::core::detail
