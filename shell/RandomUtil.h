#pragma once
// shell/RandomUtil.h — the random draws of the game's rules.
//
// Weighted picks (box rewards, free-bonus kinds), inclusive and half-open ranges, the percentage
// test of samplings, the chance test of critical hits, random texts and in-place shuffles. Draws
// come from one generator per thread seeded once from the system's entropy; with a seed source set
// (SetSeedSourceForTests) every call makes its own generator from the next seed, so that a test
// can replay draws exactly.

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

class RandomUtil {
 public:
  // One weighted choice: counts `weight` times, gives `number` when it wins.
  struct RandomObject {
    RandomObject(int32_t weight, int32_t number) : weight(weight), number(number) {}
    int32_t weight;
    int32_t number;
  };

  // The `number` of one entry with odds proportional to its positive weight. Entries of weight 0
  // or below never win; negative weights lower the sum the draw is checked against. A list whose
  // weights sum below 1 has nothing to pick: the error is logged and the result is empty.
  static std::optional<int32_t> GetRandomNumberByWeight(const std::vector<RandomObject>& list);
  // From minNumber (included) to maxNumber (excluded); minNumber when the two are equal.
  // Throws std::invalid_argument when minNumber > maxNumber.
  static int32_t GetRandomNumber(int32_t minNumber, int32_t maxNumber);
  // From min to max, both included. Throws std::invalid_argument when min > max.
  static int32_t GetIntRandom(int32_t min, int32_t max);
  // A percentage test: rate n succeeds n times in 100 (0 or below never, 100 or above always).
  static bool IsInRate(int32_t rate);
  // A chance test: a draw in [0, 1) below `chance` (0 or below never, 1 or above always), so
  // that small chances such as 0.005 keep their odds.
  static bool IsInChance(float chance);
  // `length` characters drawn from 0-9 then a-z; empty for 0 or below.
  static std::string GenerateRandomString(int32_t length);

  // Shuffles the list in place (Fisher-Yates, from the back).
  template <typename T>
  static void RandomSort(std::vector<T>& list) {
    std::optional<std::mt19937> own;
    std::mt19937& generator = Generator(own);
    std::size_t n = list.size();
    while (n > 1) {
      std::size_t k = std::uniform_int_distribution<std::size_t>(0, n - 1)(generator);
      --n;
      using std::swap;
      swap(list[n], list[k]);
    }
  }

  // Replaces the seed of every new generator (nullptr restores the system's entropy).
  static void SetSeedSourceForTests(std::function<uint32_t()> source);

  // A generator seeded from the seed source (or the system's entropy).
  static std::mt19937 NewGenerator();
  // The generator a draw uses: the thread's own, or with a seed source a new one made in `own`.
  static std::mt19937& Generator(std::optional<std::mt19937>& own);

  static constexpr std::string_view kAlphabet = "0123456789abcdefghijklmnopqrstuvwxyz";
};
