/*
 * Checks the random helpers by drawing many times and comparing the counts with the expected odds.
 * The fixture installs a counting seed source before a test and takes it away afterwards, so the
 * statistical tolerances meet the same draws again on a repeated run. Exact results are demanded
 * where the odds are 0 or 1, and a band around the expected share elsewhere.
 */
#include "shell/RandomUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "engine/log.h"

namespace {

// Every new generator gets the next seed of a fixed sequence, so the draws replay exactly.
class RandomUtilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RandomUtil::SetSeedSourceForTests([this] { return nextSeed_++; });
  }
  // The seed lambda captures this fixture, so it has to be removed before the fixture is
  // destroyed; a generator made later would otherwise call into a dead object.
  void TearDown() override { RandomUtil::SetSeedSourceForTests(nullptr); }

 private:
  uint32_t nextSeed_ = 1;
};

TEST_F(RandomUtilTest, RangesKeepTheirEnds) {
  std::map<int, int> inclusive;
  for (int i = 0; i < 2000; ++i) {
    // GetIntRandom includes its upper end, so 3 to 3 can give just 3. GetRandomNumber leaves its
    // upper end out, so 0 to 1 gives 0, yet the empty range 4 to 4 gives its lower end instead of
    // failing.
    EXPECT_EQ(RandomUtil::GetIntRandom(3, 3), 3);
    EXPECT_EQ(RandomUtil::GetRandomNumber(0, 1), 0);
    EXPECT_EQ(RandomUtil::GetRandomNumber(4, 4), 4);
    int v = RandomUtil::GetIntRandom(1, 5);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 5);
    ++inclusive[v];
    int h = RandomUtil::GetRandomNumber(1, 5);
    ASSERT_GE(h, 1);
    ASSERT_LT(h, 5);
  }
  EXPECT_EQ(inclusive.size(), 5u);  // 5 comes up too
  // Ends in the wrong order are rejected by both functions, not swapped.
  EXPECT_THROW(RandomUtil::GetIntRandom(5, 1), std::invalid_argument);
  EXPECT_THROW(RandomUtil::GetRandomNumber(5, 1), std::invalid_argument);
  // An inclusive upper end worked out as max + 1 in 32 bits would overflow here.
  EXPECT_EQ(RandomUtil::GetIntRandom(INT32_MAX, INT32_MAX), INT32_MAX);
}

TEST_F(RandomUtilTest, WeightedPickFollowsPositiveWeightsOnly) {
  using R = RandomUtil::RandomObject;
  for (int i = 0; i < 200; ++i) {
    // A weight of 0 is never drawn, which leaves 9. In the second list the -1 lowers the sum to 2,
    // and 9 is still the one candidate.
    EXPECT_EQ(RandomUtil::GetRandomNumberByWeight({R(0, 7), R(2, 9)}), 9);
    EXPECT_EQ(RandomUtil::GetRandomNumberByWeight({R(-1, 7), R(3, 9), R(0, 8)}), 9);
  }
  // Negative weights lower the sum but leave the odds of the positive entries proportional.
  std::map<int, int> counts;
  const int draws = 5000;
  for (int i = 0; i < draws; ++i) {
    // The sum is 1 + 3 - 2 = 2, yet the shares stay 1/4 and 3/4. The dereference relies on that
    // sum being above zero, since otherwise there is no value.
    ++counts[*RandomUtil::GetRandomNumberByWeight({R(1, 1), R(3, 3), R(-2, 5)})];
  }
  EXPECT_EQ(counts.count(5), 0u);
  // One standard deviation of the share is about 0.006 at 5000 draws, so 0.03 is almost five of
  // them.
  EXPECT_NEAR(counts[1] / double(draws), 0.25, 0.03);
  EXPECT_NEAR(counts[3] / double(draws), 0.75, 0.03);
}

TEST_F(RandomUtilTest, WeightedPickWithNothingToPickLogsAndReturnsNone) {
  using R = RandomUtil::RandomObject;
  // Nothing can be picked from an empty list, a zero weight, a single negative weight, or weights
  // 2 and -3, whose sum is -1 although one of them is positive.
  const std::vector<std::vector<R>> lists = {{}, {R(0, 1)}, {R(2, 1), R(-3, 2)}, {R(-1, 4)}};
  for (const auto& list : lists) {
    // A new capture per list, so that an error logged for an earlier list cannot satisfy the check
    // for this one.
    engine::LogCapture capture;
    EXPECT_EQ(RandomUtil::GetRandomNumberByWeight(list), std::nullopt);
    EXPECT_TRUE(capture.HasError("GetRandomNumberByWeight"));
  }
}

TEST_F(RandomUtilTest, RateIsAPercentage) {
  struct Case {
    int rate;
    double expected;
  };
  for (Case c : {Case{0, 0.0}, Case{-5, 0.0}, Case{1, 0.01}, Case{30, 0.30}, Case{99, 0.99},
                 Case{100, 1.0}, Case{250, 1.0}}) {
    int hits = 0;
    const int draws = 5000;
    for (int i = 0; i < draws; ++i) hits += RandomUtil::IsInRate(c.rate) ? 1 : 0;
    // Rates of 0 or less never hit and rates of 100 or more always do, so the count must be
    // exactly 0 or 5000.
    if (c.expected == 0.0 || c.expected == 1.0) {
      EXPECT_EQ(hits, static_cast<int>(c.expected * draws)) << "rate " << c.rate;
    } else {
      EXPECT_NEAR(hits / double(draws), c.expected, 0.025) << "rate " << c.rate;
    }
  }
}

TEST_F(RandomUtilTest, ChanceKeepsTheOddsOfSmallFractions) {
  struct Case {
    float chance;
    double expected;
  };
  // A chance of 0.005 means 200 expected hits with a deviation of about 14. A helper that rounded
  // to whole percents would give 0 or about 400 hits, far outside the band of 56.
  const int draws = 40000;
  for (Case c : {Case{0.0f, 0.0}, Case{-0.5f, 0.0}, Case{0.005f, 0.005}, Case{0.3f, 0.3},
                 Case{1.0f, 1.0}, Case{2.0f, 1.0}}) {
    int hits = 0;
    for (int i = 0; i < draws; ++i) hits += RandomUtil::IsInChance(c.chance) ? 1 : 0;
    // Within four standard deviations of the expected count.
    const double sd = std::sqrt(draws * c.expected * (1.0 - c.expected));
    // For an expected 0 or 1 the deviation is 0, so the count has to match exactly; -0.5 and 2.0
    // behave like 0 and 1.
    EXPECT_NEAR(hits, c.expected * draws, 4.0 * sd) << "chance " << c.chance;
  }
}

TEST_F(RandomUtilTest, RandomStringsUseTheAlphabet) {
  // A length of zero or less gives an empty string, not an error.
  EXPECT_EQ(RandomUtil::GenerateRandomString(0), "");
  EXPECT_EQ(RandomUtil::GenerateRandomString(-3), "");
  std::string seen;
  for (int i = 0; i < 100; ++i) {
    std::string s = RandomUtil::GenerateRandomString(8);
    ASSERT_EQ(s.size(), 8u);
    for (char ch : s) {
      ASSERT_NE(RandomUtil::kAlphabet.find(ch), std::string_view::npos) << ch;
      if (seen.find(ch) == std::string::npos) seen.push_back(ch);
    }
  }
  // No character enters seen twice or from outside the alphabet, so equal sizes mean that the 800
  // characters drawn covered all of it.
  EXPECT_EQ(seen.size(), RandomUtil::kAlphabet.size());
}

TEST_F(RandomUtilTest, ShuffleKeepsTheElementsAndReplaysWithTheSameSeed) {
  std::vector<int> list(20);
  std::iota(list.begin(), list.end(), 0);
  std::vector<int> first = list;
  // Equal results need both RandomSort calls to start again from this seed; the fixture's counting
  // source would hand out different ones.
  RandomUtil::SetSeedSourceForTests([] { return 42u; });
  RandomUtil::RandomSort(first);
  std::vector<int> second = list;
  RandomUtil::RandomSort(second);
  EXPECT_EQ(first, second);
  EXPECT_NE(first, list);
  // Sorting back to 0 to 19 shows that no element was lost or doubled.
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, list);
  std::vector<int> empty;
  RandomUtil::RandomSort(empty);
  EXPECT_TRUE(empty.empty());
}

}  // namespace
