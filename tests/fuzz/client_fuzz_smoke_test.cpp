// A short run of the client fuzz target's input path: the committed seeds (one sound answer per
// exchange and a few refusals), then mutations of them, on the normal test build. The long run
// under libFuzzer is `scripts/fuzz client`.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "engine/log.h"
#include "fuzz/client_answer_input.h"
#include "fuzz/mutate.h"
#include "fuzz/seeds.h"

namespace {

TEST(ClientFuzzSmoke, SeedsAndMutatedAnswersAreReadForWhatTheyAre) {
  engine::LogCapture quiet;
  std::mt19937 random(2026);
  const auto seeds = fuzz::Seeds("client");
  ASSERT_FALSE(seeds.empty());
  int inputs = 0;
  for (const std::string& seed : seeds) {
    EXPECT_EQ(fuzz::RunClientAnswer(seed), std::nullopt) << "seed " << inputs;
    ++inputs;
    for (int i = 0; i < 300; ++i, ++inputs) {
      const std::string input = fuzz::Mutate(seed, random, fuzz::kJsonPieces);
      const auto problem = fuzz::RunClientAnswer(input);
      ASSERT_EQ(problem, std::nullopt) << "input " << testing::PrintToString(input);
    }
  }
  std::printf("[ FIGURE   ] %d server answers read\n", inputs);
}

}  // namespace
