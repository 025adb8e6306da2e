/*
 * Pins down the number type used for large amounts: a mantissa with an exponent in steps of 1000.
 * Tables of cases go through Make, which sets the pair as given, then compare the form, the
 * arithmetic or the text with the expected one. SetNumber carries upward but does not borrow
 * downward, so equal values can be held in different forms, and several tests check that this does
 * not alter a result. Unit suffixes come from a static lookup that the fixture installs before a
 * test and removes after it.
 */
#include "data/managers/BigNumber.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/log.h"

namespace {

// Stands for number * 1000^units: {2.5, 2} is 2,500,000.
struct Value {
  double number;
  int units;
};

BigNumber Make(Value v) {
  BigNumber b;
  b.SetNumber(v.number, v.units);
  return b;
}

class BigNumberTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Rows count from 1, so exponent 1 gives "K" and exponent 3 gives "B". Exponent 0 and anything
    // above 3 have no suffix here.
    BigNumber::SetUnitsLookup([](int row) -> std::optional<std::string> {
      static const std::vector<std::string> rows = {"K", "M", "B"};
      if (row < 1 || row > static_cast<int>(rows.size())) return std::nullopt;
      return rows[row - 1];
    });
  }
  // The lookup is static and would otherwise stay in force for later tests in the same process.
  void TearDown() override { BigNumber::SetUnitsLookup(nullptr); }
};

// 2,500,000 carries twice to 2.5 at exponent 2. A sign is dropped, so -5 becomes 5. A negative
// exponent is raised to 0 by dividing, so 5 at -1 becomes 0.005.
TEST_F(BigNumberTest, SetNumberCarriesIntoRange) {
  struct Case {
    Value in;
    Value out;
  } cases[] = {
      {{2500000.0, 0}, {2.5, 2}}, {{1000.0, 0}, {1.0, 1}},  // an exact 1000 carries
      {{1000.5, 0}, {1.0005, 1}}, {{999.0, 0}, {999.0, 0}},
      {{-5.0, 0}, {5.0, 0}},      {{0.5, 1}, {0.5, 1}},  // setting never borrows
      {{5.0, -1}, {0.005, 0}},
  };
  for (const auto& c : cases) {
    BigNumber b = Make(c.in);
    EXPECT_DOUBLE_EQ(b.Number(), c.out.number) << c.in.number << "@" << c.in.units;
    EXPECT_EQ(b.Units(), c.out.units) << c.in.number << "@" << c.in.units;
  }
}

// IsBiggerThan also holds for equal values; IsBiggerAndNotEquals is the strict comparison. Any
// zero equals any other, whatever its exponent.
TEST_F(BigNumberTest, ComparesByValueWhateverTheForm) {
  struct Case {
    Value a;
    Value b;
    bool biggerOrEqual;
    bool bigger;
  } cases[] = {
      {{1.0, 1}, {999.0, 0}, true, true},
      {{999.0, 0}, {1.0, 1}, false, false},
      {{7.0, 2}, {7.0, 2}, true, false},
      {{0.5, 1}, {500.0, 0}, true, false},  // unnormalised mantissa below 1
      {{0.0, 3}, {0.0, 0}, true, false},
  };
  for (const auto& c : cases) {
    BigNumber a = Make(c.a);
    BigNumber b = Make(c.b);
    EXPECT_EQ(a.IsBiggerThan(b), c.biggerOrEqual) << c.a.number << "@" << c.a.units;
    EXPECT_EQ(a.IsBiggerAndNotEquals(b), c.bigger) << c.a.number << "@" << c.a.units;
  }
}

TEST_F(BigNumberTest, ValuesSetWithoutBorrowingCompareAndSubtractByValue) {
  // Setting never borrows: 0.0025 at exponent 3 is 2,500,000 held with a mantissa below 1.
  BigNumber hp = Make({0.0025, 3});
  BigNumber same;
  same.SetNumber(2500000.0);
  EXPECT_TRUE(hp.IsBiggerThan(same));
  EXPECT_FALSE(hp.IsBiggerAndNotEquals(same));
  EXPECT_TRUE(same.IsBiggerThan(hp));

  engine::LogCapture log;
  BigNumber damage = Make({500.0, 1});  // 500,000
  // 2,500,000 less 500,000 is 2,000,000. The result comes out as 2 at exponent 2, so subtracting
  // also tidies the small mantissa.
  hp.Minus(damage);
  EXPECT_TRUE(log.Errors().empty());
  EXPECT_DOUBLE_EQ(hp.Number(), 2.0);
  EXPECT_EQ(hp.Units(), 2);
}

// Two shortfalls end differently. Taking 1000 from 3 has the larger exponent on the right, so it
// logs an error and keeps 3. Taking 4 from 3 at the same exponent gives 0 without an error. Five
// exponents apart is still computed: 1 at 6 less 1 at 1 falls just below 1 and is borrowed to just
// under 1000 at exponent 5.
TEST_F(BigNumberTest, MinusCases) {
  struct Case {
    Value a;
    Value b;
    Value out;
    bool logsError;
  } cases[] = {
      {{5.0, 2}, {5.0, 2}, {0.0, 0}, false},           {{2.0, 1}, {500.0, 0}, {1.5, 1}, false},
      {{1.0, 7}, {1.0, 1}, {1.0, 7}, false},  // six exponents apart: ignored
      {{1.0, 6}, {1.0, 1}, {999.999999999, 5}, false}, {{3.0, 0}, {1.0, 1}, {3.0, 0}, true},
      {{3.0, 0}, {4.0, 0}, {0.0, 0}, false},  // never below zero
  };
  for (const auto& c : cases) {
    // A fresh capture for each case keeps the one expected error from counting against the next.
    engine::LogCapture log;
    BigNumber a = Make(c.a);
    a.Minus(Make(c.b));
    EXPECT_NEAR(a.Number(), c.out.number, 1e-6) << c.a.number << "@" << c.a.units;
    EXPECT_EQ(a.Units(), c.out.units) << c.a.number << "@" << c.a.units;
    EXPECT_EQ(log.HasError("BigNumber Minus Error!!!!!!"), c.logsError);
  }
}

TEST_F(BigNumberTest, AddAndTimesKeepTheFormAndChain) {
  BigNumber a = Make({999.0, 0});
  // The sum is exactly 1000, which must carry to 1 at exponent 1.
  a.Add(Make({1.0, 0}));
  EXPECT_DOUBLE_EQ(a.Number(), 1.0);
  EXPECT_EQ(a.Units(), 1);

  BigNumber small = Make({1.0, 0});
  small.Add(Make({2.0, 1}));  // the larger exponent wins
  EXPECT_DOUBLE_EQ(small.Number(), 2.001);
  EXPECT_EQ(small.Units(), 1);

  BigNumber t = Make({5.0, 1});
  // Unlike setting, multiplying borrows: 0.005 at exponent 1 becomes 5 at exponent 0.
  t.Times(0.001);
  EXPECT_DOUBLE_EQ(t.Number(), 5.0);
  EXPECT_EQ(t.Units(), 0);

  BigNumber z = Make({7.0, 4});
  // Zero also drops the exponent, so 7 at exponent 4 does not leave 0 at exponent 4.
  z.Times(0.0);
  EXPECT_EQ(z.Number(), 0.0);
  EXPECT_EQ(z.Units(), 0);

  BigNumber chained = Make({2.0, 0});
  // 2 * 1000 + 1000 - 500 = 2500. The calls must hand back the object itself, since a copy would
  // leave chained at an earlier value.
  chained.Times(1000.0).Add(Make({1.0, 1})).Minus(Make({500.0, 0}));
  EXPECT_DOUBLE_EQ(chained.Number(), 2.5);
  EXPECT_EQ(chained.Units(), 1);
}

TEST_F(BigNumberTest, DivideGivesTheRatioOrZero) {
  BigNumber a = Make({3.0, 1});
  EXPECT_DOUBLE_EQ(a.Divide(Make({1.5, 0})), 2000.0);

  BigNumber smaller = Make({1.0, 0});
  // A divisor larger than the value gives 0, not the fraction 0.5, and the value itself stays as
  // it was.
  EXPECT_EQ(smaller.Divide(Make({2.0, 0})), 0.0);
  EXPECT_DOUBLE_EQ(smaller.Number(), 1.0);

  // By zero: an infinite ratio, and the value is kept.
  BigNumber some = Make({7.0, 2});
  EXPECT_EQ(some.Divide(BigNumber()), std::numeric_limits<double>::infinity());
  EXPECT_DOUBLE_EQ(some.Number(), 7.0);
  EXPECT_EQ(some.Units(), 2);
}

TEST_F(BigNumberTest, NonFiniteInputBecomesZeroInsteadOfHanging) {
  engine::LogCapture log;
  BigNumber b;
  // Infinity divided by 1000 is still infinity, so carrying until the mantissa is below 1000 would
  // not end.
  b.SetNumber(1.0 / 0.0);
  EXPECT_EQ(b.Number(), 0.0);
  EXPECT_EQ(b.Units(), 0);
  EXPECT_FALSE(log.Errors().empty());
}

// Exponent 0 prints whole numbers and higher ones print two decimals. 12.125 is exact in binary,
// so it is a true tie and must round up to 12.13. 0.5 at exponent 1 is borrowed to 500 and loses
// its suffix, yet keeps the two decimals.
TEST_F(BigNumberTest, Text) {
  struct Case {
    Value in;
    const char* text;
  } cases[] = {
      {{999.4, 0}, "999"},    {{2.5, 0}, "3"},          // halves round away from zero
      {{12.5, 1}, "12.50K"},  {{12.125, 2}, "12.13M"},  //
      {{1.0, 9}, "1.00"},     {{0.5, 1}, "500.00"},     // beyond the table; borrowed first
      {{1000.0, 0}, "1.00K"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Make(c.in).ToString(), c.text) << c.in.number << "@" << c.in.units;
  }
  // Without a lookup the suffix is left out but the decimals remain.
  BigNumber::SetUnitsLookup(nullptr);
  EXPECT_EQ(Make({12.5, 1}).ToString(), "12.50");
}

TEST_F(BigNumberTest, EveryValueKeepsItsOwnTextWhateverWasShownBefore) {
  // Texts are kept by value for the next show: thousands of values in turn, then again in the
  // other order, whole and with decimals, each give their own text.
  auto withDecimals = [](int whole, int hundredths) {
    // Pads to two digits: whole 6 and hundredths 5 give "6.05K".
    const std::string h = std::to_string(hundredths);
    return std::to_string(whole) + "." + (hundredths < 10 ? "0" + h : h) + "K";
  };
  for (int round = 0; round < 2; ++round) {
    for (int k = 0; k < 3000; ++k) {
      const int i = round == 0 ? k : 2999 - k;
      // Keeps the mantissa between 1 and 999.98, so no value is carried or borrowed into another
      // unit and the expected text stays simple.
      const int whole = i % 999 + 1;
      const int hundredths = i % 100;
      ASSERT_EQ(Make({static_cast<double>(i % 1000), 0}).ToString(), std::to_string(i % 1000));
      ASSERT_EQ(Make({whole + hundredths / 100.0, 1}).ToString(), withDecimals(whole, hundredths))
          << i;
    }
  }
}

}  // namespace
