#pragma once
// tests/fuzz/seeds.h — the committed seeds of a fuzz target (fuzz/seeds/TARGET), as the smoke
// tests read them, and the smoke pass over them.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/mutate.h"

namespace fuzz {

inline std::vector<std::string> Seeds(const char* target) {
  namespace fs = std::filesystem;
  std::vector<std::string> texts;
  for (const auto& entry :
       fs::directory_iterator(fs::path(MERGETD_TEST_DIR) / ".." / "fuzz" / "seeds" / target)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    texts.push_back(text.str());
  }
  return texts;
}

// Each seed of `target`, then `mutations` mutations of it made with `pieces`, through `run`, which
// answers what went wrong ("" for nothing). A fault fails the test, naming the input; the pass
// stops at the first fault of a mutated input. Returns how many inputs ran.
template <class Run>
int RunSeedsAndMutations(const char* target, int mutations, std::uint32_t randomSeed,
                         std::span<const std::string> pieces, Run&& run) {
  const std::vector<std::string> seeds = Seeds(target);
  EXPECT_FALSE(seeds.empty()) << "no seeds for " << target;
  std::mt19937 random(randomSeed);
  int inputs = 0;
  for (const std::string& seed : seeds) {
    EXPECT_EQ(run(seed), "") << "seed " << testing::PrintToString(seed);
    ++inputs;
    for (int i = 0; i < mutations; ++i, ++inputs) {
      const std::string input = Mutate(seed, random, pieces);
      const std::string fault = run(input);
      if (!fault.empty()) {
        ADD_FAILURE() << fault << "\ninput " << testing::PrintToString(input);
        return inputs + 1;
      }
    }
  }
  return inputs;
}

}  // namespace fuzz
