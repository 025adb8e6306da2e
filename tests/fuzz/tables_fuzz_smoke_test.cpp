// A short run of the table fuzz target's input path: every shipped table, then mutations of
// them (bytes flipped, cut, repeated, fields spliced), on the normal test build. The long run
// under libFuzzer is scripts/fuzz.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log.h"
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

std::string Mutate(std::string text, std::mt19937& random) {
  static const std::string kPieces[] = {",", "\n",    "\r\n",         ";",
                                        "-", "1e999", "nan",          "99999999999",
                                        "|", ":",     "\xEF\xBB\xBF", std::string(1, '\0')};
  const int edits = 1 + static_cast<int>(random() % 8);
  for (int i = 0; i < edits && !text.empty(); ++i) {
    const std::size_t at = random() % text.size();
    switch (random() % 4) {
      case 0:
        text[at] = static_cast<char>(random());
        break;
      case 1:
        text.erase(at, random() % 64);
        break;
      case 2:
        text.insert(at, kPieces[random() % std::size(kPieces)]);
        break;
      default:
        text.insert(at, text.substr(random() % text.size(), random() % 128));
        break;
    }
  }
  return text;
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
    for (int i = 0; i < 60; ++i, ++inputs) fuzz::ReadTableInput(Mutate(text, random));
  }
  std::printf("[ FIGURE   ] %d table inputs read\n", inputs);
}

}  // namespace
