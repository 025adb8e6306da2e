// A short run of the table fuzz target's input path: every shipped table, then mutations of
// them (bytes flipped, cut, repeated, fields spliced), on the normal test build. The long run
// under libFuzzer is scripts/fuzz.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "fuzz/mutate.h"
#include "fuzz/table_input.h"

namespace {

std::vector<std::string> ShippedTables() {
  std::vector<std::string> texts;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(MERGETD_RESOURCE_DIR) / "CSVData" / "Main")) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    texts.push_back(text.str());
  }
  return texts;
}

TEST(TableFuzzSmoke, ShippedAndMutatedTablesOnlyEverFailAsTableErrors) {
  engine::LogCapture quiet;
  std::mt19937 random(2025);
  const std::vector<std::string> tables = ShippedTables();
  ASSERT_FALSE(tables.empty());
  int inputs = 0;
  for (const std::string& text : tables) {
    fuzz::ReadTableInput(text);
    ++inputs;
    for (int i = 0; i < 60; ++i, ++inputs) fuzz::ReadTableInput(fuzz::Mutate(text, random));
  }
  std::printf("[ FIGURE   ] %d table inputs read\n", inputs);
}

}  // namespace
