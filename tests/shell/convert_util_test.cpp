/*
 * Pins down how ConvertUtil turns text into numbers and booleans, and counts into short strings
 * with a unit suffix. Tables of cases cover rounding, blanks, signs and range limits, and the kind
 * of exception tells malformed text from a number that is too large. The decimal checks sit in one
 * helper, which runs under the default locale and again under a comma-decimal one.
 */
#include "shell/ConvertUtil.h"

#include <gtest/gtest.h>

#include <clocale>
#include <stdexcept>

namespace {

struct IntCase {
  const char* text;
  int32_t expected;
};

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 2.5000001 is past the tie and
// gives 3. Empty text counts as 0.
TEST(ConvertUtil, Str2IntRoundsExactDecimalsTiesToEven) {
  const IntCase cases[] = {
      {"", 0},
      {"12", 12},
      {"  12 \t", 12},
      {"7.0", 7},
      {"2.5", 2},
      {"3.5", 4},
      {"-2.5", -2},
      {"-3.5", -4},
      {"0.5", 0},
      {"1.5", 2},
      {"2.5000001", 3},
      {"-0.4", 0},
      {"+8", 8},
      {".5", 0},
      {"5.", 5},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"0.49999999999999999999", 0},  // a double would read this as 0.5 and round to 0 too,
      {"2.50000000000000000001", 3},  // but this one shows the reading is exact
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConvertUtil::Str2Int(c.text), c.expected) << "text \"" << c.text << "\"";
  }
}

TEST(ConvertUtil, MalformedOrOutOfRangeTextsThrow) {
  // A lone space throws although empty text reads as 0, and exponents, hex and group commas are
  // refused.
  for (const char* text : {"abc", "1e5", "1,5", "--1", "1.2.3", ".", "-", " ", "12a", "0x10"}) {
    EXPECT_THROW(ConvertUtil::Str2Int(text), std::invalid_argument) << text;
    EXPECT_THROW(ConvertUtil::Str2Double(text), std::invalid_argument) << text;
  }
  // 2147483647.5 is a tie that rounds to the even 2147483648, one past the int32 maximum.
  for (const char* text : {"2147483648", "-2147483649", "2147483647.5", "99999999999"}) {
    EXPECT_THROW(ConvertUtil::Str2Int(text), std::out_of_range) << text;
  }
  // This is 2^96, the first whole number refused; 2^96 - 1 on the next line still reads.
  EXPECT_THROW(ConvertUtil::Str2Double("79228162514264337593543950336"), std::out_of_range);
  EXPECT_DOUBLE_EQ(ConvertUtil::Str2Double("79228162514264337593543950335"), 7.9228162514264338e28);
}

void ExpectDecimalsReadAndWritten() {
  EXPECT_DOUBLE_EQ(ConvertUtil::Str2Double(" 1.25 "), 1.25);
  EXPECT_DOUBLE_EQ(ConvertUtil::Str2Double("-0.1"), -0.1);
  EXPECT_DOUBLE_EQ(ConvertUtil::Str2Double(""), 0.0);
  EXPECT_EQ(ConvertUtil::Str2Float("0.1"), 0.1f);
  EXPECT_EQ(ConvertUtil::Long2String(1500, {"K"}), "1.50K");
}

TEST(ConvertUtil, DoublesAndFloatsReadTheDecimalPoint) {
  ExpectDecimalsReadAndWritten();
}

TEST(ConvertUtil, DoublesIgnoreACommaDecimalLocale) {
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // Copied into a string because a later setlocale call may overwrite the buffer that the pointer
  // refers to.
  std::string saved = previous ? previous : "C";
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
    GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
  }
  ExpectDecimalsReadAndWritten();
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(ConvertUtil, Str2BoolAcceptsTrueTAndOneInAnyCase) {
  for (const char* text : {"true", "TRUE", "True", "t", "T", "1"}) {
    EXPECT_TRUE(ConvertUtil::Str2Bool(text)) << text;
  }
  for (const char* text : {"yes", "0", "", " true", "tr", "11", "f"}) {
    EXPECT_FALSE(ConvertUtil::Str2Bool(text)) << text;
  }
}

struct CountCase {
  int64_t count;
  const char* expected;
};

// Only counts of 1000 and up are shortened, so -5000 stays as it is. Each division by 1000 moves
// one suffix along the list.
TEST(ConvertUtil, Long2StringWritesTwoDecimalsAndTheUnitSuffix) {
  const std::vector<std::string> units = {"K", "M", "B"};
  const CountCase cases[] = {
      {999, "999"},         {-5000, "-5000"},        {0, "0"},        {1000, "1.00K"},
      {1500, "1.50K"},      {2500000, "2.50M"},      {1125, "1.12K"},  // 1.125 is exact in binary:
                                                                       // the tie goes to the even
                                                                       // digit
      {1375, "1.38K"},                          // 1.375 likewise, to the even 8
      {1005, "1.00K"},                          // 1.005 is a little below in binary: rounds down
      {999994, "999.99K"},  {999999, "1.00M"},  // would be "1000.00K": carried to the next suffix
      {999999999, "1.00B"}, {1000000000000, "1.00"},  // more divisions than suffixes: no suffix
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConvertUtil::Long2String(c.count, units), c.expected) << "count " << c.count;
  }
  // About 9.22e18 takes six divisions, more than the three suffixes, so the number stands alone.
  EXPECT_EQ(ConvertUtil::Long2String(INT64_MAX, units), "9.22");
}

}  // namespace
