/*
 * Pins the exact output of two encoders: scrambled text fields and multipart form bodies.
 * Scrambling is checked against a fixed vector and then undone by the Python helper in a separate
 * process, so both sides must agree on the transform. Forms are built part by part in order,
 * closed, and compared byte for byte with literals; a further check asks whether a part contains
 * the delimiter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/field_scramble.h"
#include "core/multipart_form_data.h"
#include "tests/support/process.h"

namespace player_core {
namespace {

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// What the services read back: the fakes hold the inverse (tests/support/fake_http.py).
constexpr char kPlain[] = "u\xc5\xbc" "ytkownik@tolvane.pl";
constexpr char kScrambled[] = "3B08FEFE306AA3E81E5C9BEF184E8AD1FF43757D0435";

TEST(FieldScramble, PinnedVectorAndTheFakesInverse) {
  EXPECT_EQ(ScrambleField(""), "");
  EXPECT_EQ(ScrambleField(kPlain), kScrambled);
  // Lengths count bytes, not characters: the plain text is 22 bytes, since ż takes two, and gives
  // 44 digits.
  EXPECT_EQ(ScrambleField(kPlain).size(), 2 * std::string(kPlain).size());
  EXPECT_NE(ScrambleField("aa").substr(0, 2), ScrambleField("aa").substr(2, 2)) << "the transform depends on the position";
  // Writes to stdout.buffer so that the raw bytes arrive without text encoding or an added
  // newline.
  const std::string script = std::string("import sys; sys.path.insert(0, '") + TL_TEST_SUPPORT_DIR +
                             "'); from fake_http import unscramble_field; "
                             "sys.stdout.buffer.write(unscramble_field(sys.argv[1]))";
  const test::ProcessResult back = test::RunProcess({test::Python3(), "-c", script, kScrambled});
  ASSERT_EQ(back.exit_code, 0);
  EXPECT_EQ(back.output, kPlain);
}

TEST(FieldScramble, EveryByteAtEveryPositionIsTwoUpperCaseHexDigits) {
  std::string all;
  // The 768 bytes put each value at three positions, 256 apart: 0x41 stands at 65, 321 and 577.
  for (int i = 0; i < 256 * 3; ++i) all.push_back(static_cast<char>(i & 0xFF));
  const std::string out = ScrambleField(all);
  ASSERT_EQ(out.size(), all.size() * 2);
  EXPECT_EQ(out.find_first_not_of("0123456789ABCDEF"), std::string::npos);
}

TEST(MultipartFormData, GoldenBodyOfFieldsAFileAndOneClosingLine) {
  MultipartFormData form("----B0");
  form.addField("mode", "1");
  form.addField("empty", "");
  // The data ends in its own CR LF, which must stay; the line break that ends the part follows it,
  // hence two in a row in the body.
  form.addFile("sf", "film.srt", {'1', '\r', '\n'});
  form.close();
  // A second close adds nothing, so the body keeps one closing line.
  form.close();
  EXPECT_EQ(Text(form.body()),
            "------B0\r\nContent-Disposition: form-data; name=\"mode\"\r\n\r\n1\r\n"
            "------B0\r\nContent-Disposition: form-data; name=\"empty\"\r\n\r\n\r\n"
            "------B0\r\nContent-Disposition: form-data; name=\"sf\"; filename=\"film.srt\"\r\n"
            "Content-Type: application/octet-stream\r\n\r\n1\r\n\r\n"
            "------B0--\r\n");
  EXPECT_EQ(form.contentType(), "multipart/form-data; boundary=----B0");
  EXPECT_FALSE(form.carriesBoundary());
}

TEST(MultipartFormData, FileNameCannotEndItsHeaderOrAddOne) {
  MultipartFormData form("B");
  // The quote turns into %22 and the line break into %0D%0A, which keeps the whole name inside its
  // quotes on one header line.
  form.addFile("sf", "a\"b\r\nContent-Type: x.srt", {});
  EXPECT_EQ(Text(form.body()),
            "--B\r\nContent-Disposition: form-data; name=\"sf\"; filename=\"a%22b%0D%0AContent-Type: x.srt\"\r\n"
            "Content-Type: application/octet-stream\r\n\r\n\r\n");
}

TEST(MultipartFormData, ValueOrDataHoldingTheDelimiterIsMarked) {
  // The delimiter is "--B", matched anywhere in a value or in file data, even in mid-line. "-B"
  // lacks a dash and "--b" differs in case, so neither counts.
  struct Case {
    const char* value;
    std::vector<uint8_t> data;
    bool carries;
  };
  const Case cases[] = {
      {"-B", {}, false},
      {"x--Bx", {}, true},
      {"", {'\n', '-', '-', 'B', '-', '-'}, true},
      {"--b", {'-', 'B'}, false},
  };
  for (const Case& c : cases) {
    MultipartFormData form("B");
    form.addField("v", c.value);
    form.addFile("f", "n", c.data);
    EXPECT_EQ(form.carriesBoundary(), c.carries) << c.value;
  }
}

}  // namespace
}  // namespace player_core
