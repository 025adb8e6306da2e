#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/tables/ChapterTableReaders.h"
#include "data/tables/TowerTableReaders.h"
#include "engine/log.h"

namespace {

// The name given here is the one CSVLoadError::Table() must return in
// BadFieldNamesTableLineAndColumn.
CSVTable T(std::string_view text) {
  return CSVLoader::Parse(text, "CSVData/Main/Fixture");
}

// Expands a BigNumber to a plain double, one factor of 1000 per unit: 2.5 with 2 units is 2500000.
// This lets a test compare values without fixing how they are split between number and units.
double ValueOf(const BigNumber& n) {
  double v = n.Number();
  for (int i = 0; i < n.Units(); ++i) v *= 1000.0;
  return v;
}

}  // namespace

// Tables whose later duplicates are ignored keep the first row; tables whose duplicates fail
// reject the second row, naming its line.
TEST(TableReaders, FirstRowWinsOrDuplicateFails) {
  struct Case {
    const char* name;
    std::string text;
    // Also performs the load, so in the cases that must fail, calling it is what throws.
    std::function<std::string(const CSVTable&)> firstKept;
    const char* kept;  // nullptr: the load must fail
  };
  // In the cases that keep a row, the two rows share a key but differ in the value read back, so
  // the result tells which one won. The key need not be the first column: the TowerBasicData rows
  // have IDs 1 and 2 but share tower_ID 1001, and type 1 from the first is kept.
  const std::vector<Case> cases = {
      {"TowerBasicData", "ID,tower_ID,tower_type\nn\n1,1001,1\n2,1001,5\n",
       [](const CSVTable& t) {
         return std::to_string(static_cast<int>(TurretBaseInfoReader::Read(t).At(1001).TowerType));
       },
       "1"},
      {"BaseTowerLevelup", "basetower_level,buy_tower_level\nn\n2,3\n2,9\n",
       [](const CSVTable& t) {
         return std::to_string(TurretBuilderReader::Read(t).At(2).TurretLevel);
       },
       "3"},
      {"MergeSpaceLevelup", "mergespace_level,mergespace_num\nn\n1,6\n1,9\n",
       [](const CSVTable& t) {
         return std::to_string(TurretNormalSpaceReader::Read(t).At(1).SpaceNum);
       },
       "6"},
      {"MonsterInfo", "monster_ID,monster_coins\nn\n101,3\n101,9\n",
       [](const CSVTable& t) {
         return std::to_string(ChapterCongfigReader::ReadEnemies(t).At(101).EnemyCoins);
       },
       "3"},
      {"MonsterSkill", "monster_skill_ID,skill_type\nn\n1,1\n1,4\n",
       [](const CSVTable& t) {
         return std::to_string(ChapterCongfigReader::ReadSkills(t).At(1).SkillType);
       },
       "1"},
      {"ChapterInfo", "level_ID,buy_tower_cost\nn\n5,10\n5,99\n",
       [](const CSVTable& t) {
         return std::to_string(ChapterCongfigReader::ReadChapters(t).At(5).TurretPrice);
       },
       "10"},
      {"TowerQuality", "tower_ID,tower_level\nn\n1001,3\n1001,3\n",
       [](const CSVTable& t) { return std::to_string(TurretAttributeReader::Read(t).Size()); },
       nullptr},
      {"TowerLevelup", "tower_rare,tower_level\nn\n1,2\n1,2\n",
       [](const CSVTable& t) { return std::to_string(TurretCardLevelUpReader::Read(t).Size()); },
       nullptr},
      {"PedestalCost", "pedestal_ID,unlock_cost\nn\n1,0\n1,5\n",
       [](const CSVTable& t) { return std::to_string(PedestalReader::Read(t).Size()); }, nullptr},
      {"ChapterUserTower", "chapter_ID,tower_ID\nn\n1,1001\n1,1002\n",
       [](const CSVTable& t) { return std::to_string(ChapterCardsInfoReader::Read(t).Size()); },
       nullptr},
      {"CardInfo", "card_ID,card_level\nn\n2001,1\n2001,1\n",
       [](const CSVTable& t) { return std::to_string(AttributeCardReader::ReadCards(t).Size()); },
       nullptr},
      {"CardName", "card_ID,card_name\nn\n2001,A\n2001,B\n",
       [](const CSVTable& t) { return std::to_string(AttributeCardReader::ReadNames(t).Size()); },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Parsed outside the try block, so an error from the parser itself is not mistaken for the
    // reader rejecting a duplicate.
    CSVTable table = T(c.text);
    if (c.kept) {
      EXPECT_EQ(c.firstKept(table), c.kept);
      continue;
    }
    try {
      c.firstKept(table);
      ADD_FAILURE() << "a duplicate key must fail the load";
    } catch (const CSVLoadError& e) {
      EXPECT_EQ(e.Line(), 4u);
      EXPECT_NE(e.Reason().find("duplicate"), std::string::npos);
    }
  }
}

TEST(TableReaders, BigNumbersFromTwoColumns) {
  // The units column comes first here, ahead of the key, which shows that columns are found by
  // name. An attack of 2500000 with 0 units is stored scaled down by 1000 twice, as 2.5 with 2
  // units.
  auto quality = TurretAttributeReader::Read(
      T("tower_atk_units,tower_ID,tower_level,tower_atk,tower_dot_atk\nn\n0,1001,1,2500000,7\n"));
  const BigNumber& atk = quality.At(1001).At(1).ATK;
  EXPECT_DOUBLE_EQ(atk.Number(), 2.5);
  EXPECT_EQ(atk.Units(), 2);
  EXPECT_DOUBLE_EQ(ValueOf(quality.At(1001).At(1).DotATK), 7.0);  // missing units column: 0

  // Monster 8 has 1.5 with 3 units, which is 1.5 * 1000^3 = 1.5e9. Monster 7 ends in a comma, so
  // its skill field is present but empty and reads as 0.
  auto monsters = ChapterCongfigReader::ReadEnemies(
      T("monster_ID,monster_hp,monster_hp_units,monster_skill_ID\nn\n7,2500000,0,\n8,1.5,3,2\n"));
  EXPECT_DOUBLE_EQ(ValueOf(monsters.At(7).EnemyHp), 2500000.0);
  EXPECT_EQ(monsters.At(7).EnemySkillId, 0);  // empty field
  EXPECT_DOUBLE_EQ(ValueOf(monsters.At(8).EnemyHp), 1.5e9);
}

TEST(TableReaders, KeysAndTextColumns) {
  // Pedestal 3 of the file is looked up under key 103, not 3.
  EXPECT_EQ(PedestalReader::Read(T("pedestal_ID,unlock_cost\nn\n3,40\n")).At(103), 40);

  auto cards = ChapterCardsInfoReader::Read(T("chapter_ID,tower_ID\nn\n2,1004;1001;1007\n"));
  EXPECT_EQ(cards.At(2), (std::vector<int>{1004, 1001, 1007}));
  // An empty piece between two semicolons becomes 0 instead of being dropped, so later ids keep
  // their positions.
  EXPECT_EQ(ChapterCardsInfoReader::SplitCards("1001;;1002"), (std::vector<int>{1001, 0, 1002}));

  // The two parts are joined into one unit text, and either an empty second part or a missing
  // second_part column adds nothing. The result is indexed by row position from 0, not by the id
  // column.
  auto units = UnitsCSVReader::Read(T("id,first_part,second_part\nn\n1,K,\n2,a,b\n"));
  EXPECT_EQ(units.at(0).Units, "K");
  EXPECT_EQ(units.at(1).Units, "ab");
  EXPECT_EQ(UnitsCSVReader::Read(T("id,first_part\nn\n1,M\n")).at(0).Units, "M");

  // Card id and level together form a text key, here "2003_4", so one card can have a row per
  // level.
  auto attribute =
      AttributeCardReader::ReadCards(T("card_ID,card_level,effect_sd\nn\n2003,4,0.2\n"));
  ASSERT_NE(attribute.Find("2003_4"), nullptr);
  EXPECT_FLOAT_EQ(attribute.Find("2003_4")->Sd, 0.2f);
  EXPECT_EQ(attribute.Size(), 1u);

  // The list "5|9" stays as raw text, and an empty range field stays an empty string.
  auto box = BoxInfoReader::Read(T("ID,box_reward_cardcurrency,box_reward_range\nn\n1,5|9,\n"));
  EXPECT_EQ(box.at(0).RewardBrush, "5|9");
  EXPECT_EQ(box.at(0).CardTypeRange, "");
}

TEST(TableReaders, ChapterRowsAndWaveColumns) {
  auto chapters = ChapterCongfigReader::ReadChapters(
      T("level_ID,if_boss,monster_order0,monster_order1,reward_ID\nn\n"
        "2,TRUE,101;1.5#102,,11;12\n1,0,101,101,\n"));
  // File order, not key order.
  EXPECT_EQ(chapters.EntryAt(0).first, 2);
  const ChapterDataModel& boss = chapters.At(2);
  EXPECT_TRUE(boss.IsBoss);
  EXPECT_EQ(boss.RewardId, "11;12");
  EXPECT_EQ(boss.EnemysDic.Size(), 2u);  // no monster_order2 column: no third track
  EXPECT_EQ(boss.EnemysDic.At(EnemyOrder::Order_Middle), "101;1.5#102");
  // A column that exists but is empty still makes a track with empty text, unlike an absent
  // column, which makes none.
  EXPECT_EQ(boss.EnemysDic.At(EnemyOrder::Order_1), "");
  EXPECT_FALSE(chapters.At(1).IsBoss);

  // The tracks keep the order of the columns, which is the order the wave is made in.
  auto swapped = ChapterCongfigReader::ReadChapters(
      T("level_ID,monster_order2,monster_order0\nn\n1,201,101\n"));
  EXPECT_EQ(swapped.At(1).EnemysDic.EntryAt(0).first, EnemyOrder::Order_2);
  EXPECT_EQ(swapped.At(1).EnemysDic.EntryAt(1).first, EnemyOrder::Order_Middle);

  EXPECT_THROW(ChapterCongfigReader::ReadChapters(
                   T("level_ID,monster_order1,monster_order1\nn\n1,101,102\n")),
               CSVLoadError);
  EXPECT_EQ(ChapterCongfigReader::ChapterTableName(2), "ChapterInfo2");
}

TEST(TableReaders, BadFieldNamesTableLineAndColumn) {
  struct Case {
    const char* name;
    std::function<void()> read;
    std::size_t line;
    std::string column;
  };
  const std::vector<Case> cases = {
      {"not a number", [] { TurretBaseInfoReader::Read(T("ID,tower_ID\nn\n1,1001\n2,10x1\n")); }, 4,
       "tower_ID"},
      {"exponent",
       [] { ChapterCongfigReader::ReadEnemies(T("monster_ID,monster_hp\nn\n1,1e5\n")); }, 3,
       "monster_hp"},
      {"bad id in a list",
       [] { ChapterCardsInfoReader::Read(T("chapter_ID,tower_ID\nn\n1,1001;abc\n")); }, 3,
       "tower_ID"},
      {"no tower_ID column", [] { ChapterCardsInfoReader::Read(T("chapter_ID\nn\n1\n")); }, 0,
       "tower_ID"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.read();
      ADD_FAILURE() << "the load should fail";
    } catch (const CSVLoadError& e) {
      EXPECT_EQ(e.Table(), "CSVData/Main/Fixture");
      EXPECT_EQ(e.Line(), c.line);
      EXPECT_EQ(e.Column(), c.column);
    }
  }
}

// A weighted draw gives back a row's "ID" and takes the row at that position; a table whose "ID"
// is not its position is reported, and the row with that "ID" is taken instead.
TEST(TableReaders, RewardRowByPositionChecksItsId) {
  // The IDs in order are 1, 3, 2, so only the first row sits at the position its ID names.
  std::vector<RewardInfoModel> rows = {{1, 10, "1:2:5", 1}, {3, 11, "1:3:5", 1}, {2, 12, "", 1}};
  engine::LogCapture log;
  // Comparing addresses shows that the result points into the given vector, so it is valid only
  // while that vector keeps its storage.
  EXPECT_EQ(RewardInfoRowById(rows, 1), &rows[0]);
  // Checked before the lookups that are meant to log, because the capture keeps collecting.
  EXPECT_TRUE(log.Errors().empty());

  // Position 2 holds ID 3, so the mismatch is logged and the search by ID finds the third row.
  EXPECT_EQ(RewardInfoRowById(rows, 2), &rows[2]);
  EXPECT_TRUE(log.HasError("RewardInfo: row 2 holds \"ID\" 3"));
  // No position 9 and no row with ID 9, so there is nothing to fall back to and the result is
  // null.
  EXPECT_EQ(RewardInfoRowById(rows, 9), nullptr);
  EXPECT_TRUE(log.HasError("row 9 does not exist"));

  std::vector<AttributeCardRewardModel> pool = {{1, 1, 2001, 5, 1001, 1}};
  EXPECT_EQ(CardPoolRowById(pool, 1), &pool[0]);
}
