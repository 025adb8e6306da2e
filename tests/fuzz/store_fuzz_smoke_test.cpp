// A short run of the store fuzz target's input path: the committed seeds (one sound record per
// row, stored plainly and as cipher text), then mutations of them, on the normal test build. The
// long run under libFuzzer is `scripts/fuzz store`.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/log.h"
#include "fuzz/seeds.h"
#include "fuzz/store_input.h"

namespace {

TEST(StoreFuzzSmoke, DamagedRowsLoadWithoutLosingThePlayersOtherData) {
  engine::LogCapture quiet;
  const int inputs = fuzz::RunSeedsAndMutations(
      "store", 10, 2027, fuzz::kJsonPieces,
      [](const std::string& input) { return fuzz::RunStoreInput(input).value_or(""); });
  std::printf("[ FIGURE   ] %d damaged rows loaded\n", inputs);
}

}  // namespace
