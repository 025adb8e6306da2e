// A short run of the store fuzz target's input path: the committed seeds (one sound record per
// row, stored plainly and as cipher text), then mutations of them, on the normal test build. The
// long run under libFuzzer is `scripts/fuzz store`.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "engine/log.h"
#include "fuzz/mutate.h"
#include "fuzz/seeds.h"
#include "fuzz/store_input.h"

namespace {

TEST(StoreFuzzSmoke, DamagedRowsLoadWithoutLosingThePlayersOtherData) {
  engine::LogCapture quiet;
  std::mt19937 random(2027);
  const auto seeds = fuzz::Seeds("store");
  ASSERT_FALSE(seeds.empty());
  int inputs = 0;
  for (const std::string& seed : seeds) {
    EXPECT_EQ(fuzz::RunStoreInput(seed), std::nullopt) << "seed " << inputs;
    ++inputs;
    for (int i = 0; i < 10; ++i, ++inputs) {
      const std::string input = fuzz::Mutate(seed, random, fuzz::kJsonPieces);
      const auto problem = fuzz::RunStoreInput(input);
      ASSERT_EQ(problem, std::nullopt) << "input " << testing::PrintToString(input);
    }
  }
  std::printf("[ FIGURE   ] %d damaged rows loaded\n", inputs);
}

}  // namespace
