/*
 * Runs CheckDataContract over the shipped tables, where it must return nothing, and over copies
 * with one damaged table each, where its report must contain a given fragment. The damaged texts
 * are built first, while the resource root still points at the shipped data. A TableFolder then
 * moves the root to a temporary copy, one table is overwritten there, and a new CSVModelManager is
 * checked against it.
 */
#include "tests/data/tables/data_contract.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/tables/CSVModelManager.h"
#include "tests/data/tables/table_fixture.h"

namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\n";
  return out;
}

// Reads from whatever root is current, so it has to run before a TableFolder exists, or it would
// return that folder's copy. A file that cannot be opened gives an empty string.
std::string Shipped(std::string_view table) {
  std::ifstream in(engine::Resources::Root() / "CSVData" / "Main" / (std::string(table) + ".csv"),
                   std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The shipped table with its first occurrence of `from` replaced by `to`.
std::string Replaced(std::string_view table, std::string_view from, std::string_view to) {
  std::string text = Shipped(table);
  // A pattern that starts with "\n" is anchored to the start of a row: "\n10,10,15," cannot match
  // inside a row beginning 110,10,15.
  std::size_t at = text.find(from);
  // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
  EXPECT_NE(at, std::string::npos) << table << " does not hold " << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

}  // namespace

TEST(DataContract, ShippedTablesHold) {
  CSVModelManager tables;
  std::vector<std::string> problems = CheckDataContract(tables);
  EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// Each broken copy of the shipped data is caught with a message naming the table and the row.
TEST(DataContract, BrokenFixturesAreReported) {
  struct Case {
    const char* name;
    const char* table;
    std::string text;     // the broken table
    const char* message;  // a fragment of the report
  };
  // One row serves two cases: its fourth field going from 121 to 122 breaks the id sequence, its
  // third going from 4 to 7 names a chapter beyond the six that are laid out.
  const std::vector<Case> cases = {
      {"level gap", "ChapterInfo2", Replaced("ChapterInfo2", "\n1,2,4,121,", "\n1,2,4,122,"),
       "ChapterInfo2 level 122: level ids must be consecutive, expected 121"},
      {"unknown monster", "ChapterInfo1", Replaced("ChapterInfo1", ",FALSE,101;", ",FALSE,99999;"),
       "ChapterInfo1 level 1 Order_Middle: monster 99999 is not in MonsterInfo"},
      {"boss without reward", "ChapterInfo1",
       Replaced("ChapterInfo1", ",1,1;2;3;4;5,,1,1\n", ",1,,,1,1\n"),
       "ChapterInfo1 level 10: boss level without reward_ID"},
      {"reward id off position", "RewardInfo", Replaced("RewardInfo", "\n2,2,", "\n7,2,"),
       "RewardInfo: row 2 has \"ID\" 7"},
      {"turret without basic data", "TowerQuality",
       Shipped("TowerQuality") + "81,1009,1,1,10,0,0.4,0.4,0,0,0,0,0,0,0,0,0,0,0,0\n",
       "TowerQuality turret 1009 is not in TowerBasicData"},
      {"chapter seven", "ChapterInfo2", Replaced("ChapterInfo2", "\n1,2,4,121,", "\n1,2,7,121,"),
       "chapter 7 is not laid out (1-6)"},
      {"too many merge positions", "MergeSpaceLevelup",
       Replaced("MergeSpaceLevelup", "\n10,10,15,", "\n10,10,16,"),
       "MergeSpaceLevelup level 10: 16 merge positions"},
      {"broken table", "PedestalCost", Shipped("PedestalCost") + "1,5\n",
       "load failed: table CSVData/Main/PedestalCost, line 15, column \"pedestal_ID\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableFolder folder;
    // The copy must come before the write, since it overwrites existing files and would put the
    // intact table back.
    folder.CopyShipped();
    folder.Write(c.table, c.text);
    CSVModelManager tables;
    std::string problems = Joined(CheckDataContract(tables));
    EXPECT_NE(problems.find(c.message), std::string::npos) << problems;
  }
}
