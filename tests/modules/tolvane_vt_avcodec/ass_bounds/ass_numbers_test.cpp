// Numbers of ASS/SSA text read as libass reads them, and bounds written back so that it reads
// them the same.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "modules/tolvane_vt_avcodec/ass_bounds/ass_numbers.h"

namespace tl::vlc_plugins::ass {
namespace {

TEST(AssNumbers, DecimalsAreReadAsTheRendererReadsThem) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const struct {
    std::string text;
    double value;
    size_t begin, end;  // the characters read; none when begin == end
  } rows[] = {
      {"20", 20, 0, 2},
      {"  -12.5x", -12.5, 2, 7},
      {"+.5", 0.5, 0, 3},
      {"7.", 7, 0, 2},
      {"1e5", 1e5, 0, 3},
      {"1e+5,", 1e5, 0, 4},
      {"3e", 3, 0, 2},  // an exponent letter and sign are taken without digits
      {"3e-x", 3, 0, 3},
      {"3.e+.5", 3, 0, 4},
      {"1e999e5", kInfinity, 0, 5},
      {"-1e400", -kInfinity, 0, 6},
      {"1e99999999999999999999", kInfinity, 0, 22},
      {"1e-400", 0, 0, 6},
      // 20 exponent digits wrap in the renderer: "999999999999999999e-18446744073709551616"
      // reads as 1e18 there.
      {"999999999999999999e-18446744073709551616", kInfinity, 0, 40},
      {"1e-999999999999999999", 0, 0, 21},
      {std::string(400, '9'), kInfinity, 0, 400},
      {"0x10", 0, 0, 1},  // no hexadecimal
      {"inf", 0, 0, 0},
      {".", 0, 0, 0},
      {"-", 0, 0, 0},
      {"", 0, 0, 0},
  };
  for (const auto& row : rows) {
    const ReadNumber number = ReadDecimal(row.text);
    EXPECT_EQ(number.value, row.value) << row.text;
    EXPECT_EQ(number.found(), row.end > row.begin) << row.text;
    if (number.found()) {
      EXPECT_EQ(number.begin, row.begin) << row.text;
      EXPECT_EQ(number.end, row.end) << row.text;
    }
  }
}

TEST(AssNumbers, BoundsAreWrittenPlainAndNeverAbove) {
  const struct {
    double value;
    const char* written;
  } rows[] = {
      {288, "288"}, {133.33333333, "133.333"}, {-32, "-32"}, {0.0004, "0"}, {-0.0004, "0"}, {1e300, "1000000000000000"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(WriteDecimal(row.value), row.written) << row.value;
    EXPECT_LE(std::fabs(ReadDecimal(WriteDecimal(row.value)).value), std::fabs(row.value)) << row.value;
  }
}

}  // namespace
}  // namespace tl::vlc_plugins::ass
