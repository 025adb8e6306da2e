// Broken static tables stop the start, each with its table, line and column.

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "data/tables/CSVModelManager.h"
#include "data/tables/table_fixture.h"
#include "e2e/e2e_support.h"
#include "reliability/reliability_support.h"

namespace reliability {
namespace {

// The cases start from the real tables, so each differs from a loadable one by its one deliberate
// fault.
std::string Shipped(const std::string& name) {
  return e2e::ReadAll(fs::path(MERGETD_RESOURCE_DIR) / "CSVData" / "Main" / (name + ".csv"));
}

// Changes the first occurrence only. If `from` is no longer in the shipped table, the test fails
// here instead of going on unnoticed with an unbroken text.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The header line and the line that is never read.
std::string HeaderOnly(const std::string& name) {
  const std::string text = Shipped(name);
  return text.substr(0, text.find('\n', text.find('\n') + 1) + 1);
}

// The table without one of its columns: the name and that field of every line removed.
std::string DropColumn(const std::string& text, const std::string& column) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    // The last line may lack a line end; it is still taken whole.
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  std::size_t index = 0;
  // Walks the header comma by comma until the name matches, leaving its position in `index`. The
  // column must exist, because a match is the walk's only way out.
  for (std::size_t at = 0; lines[0].substr(at, lines[0].find(',', at) - at) != column; ++index) {
    at = lines[0].find(',', at) + 1;
  }
  std::string out;
  for (const std::string& line : lines) {
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
      const std::size_t comma = line.find(',', start);
      // For the last field `comma` is npos, and the length npos - start reaches to the end of the
      // line. Fields are split at every comma, quoted or not.
      fields.push_back(line.substr(start, comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    if (index < fields.size()) fields.erase(fields.begin() + static_cast<long>(index));
    for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + fields[i];
    out += "\n";
  }
  return out;
}

std::string RandomBytes(std::size_t size) {
  // A fixed seed, so each run tries the same bytes and a failure can be repeated.
  std::mt19937 random(25);
  std::string bytes(size, '\0');
  for (char& b : bytes) b = static_cast<char>(random());
  return bytes;
}

// One table to break, and where the loader must say it is broken. The open values are for random
// bytes, where the first fault has no place known beforehand.
struct Broken {
  const char* table;
  std::string text;
  std::size_t line;    // 0: any line
  const char* column;  // nullptr: any column
};

std::vector<Broken> Cases() {
  const std::string quality = Shipped("TowerQuality");
  const std::string quality3 = quality.substr(quality.find('\n', quality.find('\n') + 1) + 1);
  return {
      {"BaseTowerLevelup",
       Replace(Shipped("BaseTowerLevelup"), "levelup_cost_currency", "levelup_cost_curency"), 1,
       "levelup_cost_currency"},
      {"ChapterInfo1", DropColumn(Shipped("ChapterInfo1"), "buy_tower_cost"), 1, "buy_tower_cost"},
      {"ShopBox", RandomBytes(2048), 0, nullptr},
      {"TowerQuality",
       Replace(quality, quality3.substr(0, quality3.find('\n')),
               quality3.substr(0, quality3.find('\n')) + ",7"),
       3, "tower_amplify_dmg_time"},
      {"MonsterInfo", HeaderOnly("MonsterInfo"), 3, "monster_ID"},
      {"PedestalCost", Shipped("PedestalCost") + "13,abc\n", 15, "unlock_cost"},
      {"Units", Shipped("Units") + "31,Q\n", 33, "second_part"},
  };
}

TEST(BrokenTables, EachStopsTheLoadNamingItsLineAndColumn) {
  int refused = 0;
  const std::vector<Broken> cases = Cases();
  for (const Broken& c : cases) {
    SCOPED_TRACE(c.table);
    // A new folder for each case, so the table broken in the last round is whole again and cannot
    // be the one reported.
    TableFolder folder;
    folder.CopyShipped();
    folder.Write(c.table, c.text);
    try {
      CSVModelManager().LoadEveryTable();
      ADD_FAILURE() << "the broken table loaded";
    } catch (const CSVLoadError& e) {
      EXPECT_EQ(e.Table(), "CSVData/Main/" + std::string(c.table));
      if (c.line > 0) {
        EXPECT_EQ(e.Line(), c.line) << e.what();
      }
      if (c.column != nullptr) {
        EXPECT_EQ(e.Column(), c.column) << e.what();
      }
      // Asks for some line and some column even where the case leaves them open, so the random
      // bytes are held to this too.
      refused += e.Line() > 0 && !e.Column().empty();
    }
  }
  EXPECT_EQ(refused, static_cast<int>(cases.size()));
  Figure(std::to_string(cases.size()) + " broken tables: " + std::to_string(refused) +
         " refused with their line and column");
}

// The game itself, given the resources with one broken table, does not start.
class BrokenTableRun : public e2e::GameRun {};

TEST_F(BrokenTableRun, TheGameExitsWithStatusOneAndNamesTheTable) {
  const fs::path shipped = MERGETD_RESOURCE_DIR;
  const fs::path root = dir / "resources";
  fs::create_directories(root / "CSVData" / "Main");
  // Links everything except CSVData, which has to be a real folder here so that one table in it
  // can be replaced.
  for (const auto& entry : fs::directory_iterator(shipped)) {
    if (entry.path().filename() != "CSVData") {
      fs::create_directory_symlink(entry.path(), root / entry.path().filename());
    }
  }
  for (const auto& entry : fs::directory_iterator(shipped / "CSVData" / "Main")) {
    fs::create_symlink(entry.path(), root / "CSVData" / "Main" / entry.path().filename());
  }
  // The link must go first: opening it for writing would follow it and overwrite the shipped
  // table.
  fs::remove(root / "CSVData" / "Main" / "MonsterInfo.csv");
  std::ofstream(root / "CSVData" / "Main" / "MonsterInfo.csv") << HeaderOnly("MonsterInfo");

  // The variable set before the command points the game at the folder built above, and the quotes
  // keep a path with spaces in one piece.
  const e2e::Outcome run =
      Run("--headless --seconds 5", "MERGETD_RESOURCES='" + root.string() + "' ");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("table CSVData/Main/MonsterInfo, line 3, column \"monster_ID\""),
            std::string::npos)
      << run.err;
}

}  // namespace
}  // namespace reliability
