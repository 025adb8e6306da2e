// A short run of the client fuzz target's input path: the committed seeds (one sound answer per
// exchange and a few refusals), then mutations of them, on the normal test build. The long run
// under libFuzzer is `scripts/fuzz client`.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/log.h"
#include "fuzz/client_answer_input.h"
#include "fuzz/seeds.h"

namespace {

TEST(ClientFuzzSmoke, SeedsAndMutatedAnswersAreReadForWhatTheyAre) {
  engine::LogCapture quiet;
  const int inputs = fuzz::RunSeedsAndMutations(
      "client", 300, 2026, fuzz::kJsonPieces,
      [](const std::string& input) { return fuzz::RunClientAnswer(input).value_or(""); });
  std::printf("[ FIGURE   ] %d server answers read\n", inputs);
}

}  // namespace
