#include "data/tables/CSVModelManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "data/store/CommonDataHanadler.h"
#include "engine/prefs.h"
#include "shell/Singleton.h"
#include "tests/data/tables/table_fixture.h"

namespace {

// Every column a shipped chapter table needs; each row ends in kChapterTail's fields.
constexpr std::string_view kChapterHeader =
    "ID,theme_ID,chapter_ID,level_ID,buy_tower_cost,if_boss,monster_order0,unlock_pedestal_ID,"
    "pass_reward_type,reward_ID,vip_reward_ID,base_tower_level,tower_space_level\nnotes\n";
constexpr std::string_view kChapterTail = ",0,0,,,1,1";

// A tower attribute table with one level-1 row per tower id.
std::string QualityTable(int towerId) {
  return "ID,tower_ID,tower_level,attack_type,tower_atk,tower_atk_units,tower_fpq,tower_rge,"
         "tower_dot_atk,tower_dot_atk_units,tower_dot_fpq,tower_dot_time,tower_sd,tower_sd_time,"
         "tower_atk_radius,tower_bo_time,tower_crit_prob,tower_crit_multiple,tower_amplify_dmg,"
         "tower_amplify_dmg_time\nn\n1," +
         std::to_string(towerId) + ",1,1,10,0,1,1,0,0,0,0,0,0,0,0,0,0,0,0\n";
}

}  // namespace

TEST(CSVModelManager, CachedTableIsReadOnceAndShared) {
  TableFolder folder;
  folder.Write("TowerQuality", QualityTable(1001));
  CSVModelManager manager;
  auto first = manager.TurretAttributeModelDic();
  // A change on disk is not seen: the table was parsed once.
  folder.Write("TowerQuality", QualityTable(1002));
  auto second = manager.TurretAttributeModelDic();
  EXPECT_EQ(first.get(), second.get());
  EXPECT_TRUE(second->Contains(1001));
  // A new manager (a new scene level) reads again.
  EXPECT_TRUE(CSVModelManager().TurretAttributeModelDic()->Contains(1002));
}

TEST(CSVModelManager, ChapterTableIsReadAfreshAndEarlierResultsStay) {
  TableFolder folder;
  folder.Write("ChapterInfo1", std::string(kChapterHeader) + "1,1,1,1,10,0,101" +
                                   std::string(kChapterTail) + "\n2,1,1,2,11,1,101" +
                                   std::string(kChapterTail) + "\n");
  folder.Write("ChapterInfo2",
               std::string(kChapterHeader) + "1,2,4,3,50,0,401" + std::string(kChapterTail) + "\n");
  CSVModelManager manager;
  auto theme1 = manager.ChapterConfigDic(1);
  auto theme2 = manager.ChapterConfigDic(2);
  EXPECT_NE(theme1.get(), theme2.get());
  EXPECT_EQ(theme1->Size(), 2u);
  EXPECT_TRUE(theme2->Contains(3));
  EXPECT_FALSE(theme2->Contains(1));
  EXPECT_EQ(manager.ChapterConfigDic(1)->At(2).TurretPrice, 11);
  EXPECT_THROW(manager.ChapterConfigDic(3), CSVLoadError);  // a theme without its table
}

// The chapter table is read again once its file changes, even to the same size (its time tells);
// while it stays, the call hands out what it read before.
TEST(CSVModelManager, ChapterTableIsReadAgainOnceItsFileChanges) {
  TableFolder folder;
  auto table = [](int price) {
    return std::string(kChapterHeader) + "1,1,1,1," + std::to_string(price) + ",0,101" +
           std::string(kChapterTail) + "\n";
  };
  folder.Write("ChapterInfo1", table(10));
  CSVModelManager manager;
  auto first = manager.ChapterConfigDic(1);
  EXPECT_EQ(manager.ChapterConfigDic(1), first);

  folder.Write("ChapterInfo1", table(12));
  const std::filesystem::path file = folder.File("ChapterInfo1");
  std::filesystem::last_write_time(
      file, std::filesystem::last_write_time(file) + std::chrono::seconds(1));
  auto second = manager.ChapterConfigDic(1);
  EXPECT_EQ(second->At(1).TurretPrice, 12);
  EXPECT_EQ(first->At(1).TurretPrice, 10) << "a result handed out stays as it was";

  folder.Write("ChapterInfo1", table(100));  // a longer file, whatever its time
  EXPECT_EQ(manager.ChapterConfigDic(1)->At(1).TurretPrice, 100);
  std::filesystem::remove(file);
  EXPECT_THROW(manager.ChapterConfigDic(1), CSVLoadError)
      << "a table gone is not answered from memory";
}

// The box tables are read once for every manager while their file stays (a new manager, as a
// new level's data gets, takes what an earlier one read); a changed or removed file is not
// answered from memory.
TEST(CSVModelManager, BoxTablesAreSharedByManagersUntilTheFileChanges) {
  TableFolder folder;
  auto table = [](int weight) {
    return "ID,reward_ID,reward_info,reward_weight\nn\n1,1,1:2:15|28," + std::to_string(weight) +
           "\n";
  };
  folder.Write("RewardInfo", table(3));
  auto first = CSVModelManager().BoxRewardInfoList();
  EXPECT_EQ(CSVModelManager().BoxRewardInfoList(), first);

  folder.Write("RewardInfo", table(4));
  const std::filesystem::path file = folder.File("RewardInfo");
  std::filesystem::last_write_time(
      file, std::filesystem::last_write_time(file) + std::chrono::seconds(1));
  CSVModelManager later;
  auto second = later.BoxRewardInfoList();
  EXPECT_EQ(second->at(0).Weight, 4);
  EXPECT_EQ(first->at(0).Weight, 3) << "a result handed out stays as it was";
  EXPECT_EQ(later.BoxRewardInfoList(), second);

  std::filesystem::remove(file);
  EXPECT_THROW(CSVModelManager().BoxRewardInfoList(), CSVLoadError);
  folder.Write("RewardInfo", table(5));
  EXPECT_EQ(CSVModelManager().BoxRewardInfoList()->at(0).Weight, 5);
}

TEST(CSVModelManager, FailedLoadLeavesSlotEmptyAndRetries) {
  TableFolder folder;
  folder.Write("PedestalCost", "pedestal_ID,unlock_cost\nn\n1,0\n1,9\n");
  CSVModelManager manager;
  EXPECT_THROW(manager.PedestalCostDic(), CSVLoadError);
  folder.Write("PedestalCost", "pedestal_ID,unlock_cost\nn\n1,0\n2,9\n");
  EXPECT_EQ(manager.PedestalCostDic()->At(102), 9);
}

TEST(CSVModelManager, UnitsTableGivesBigNumberSuffixes) {
  TableFolder folder;
  folder.Write("Units", "id,first_part,second_part\nn\n1,K,\n2,M,\n");
  CSVModelManager manager;
  EXPECT_EQ(BigNumber(2500000.0).ToString(), "2.50M");
  EXPECT_EQ(BigNumber(5.0, 3).GetDanWei(), "");  // beyond the table
}

TEST(CSVModelManager, ChapterTableFollowsTheSavedTheme) {
  Utils::SingletonRegistry::ResetAll();
  engine::SetPrefs(engine::MakeMemoryPreferences());
  CommonDataHanadler::Instance().SetCurrentThemeId(1);
  {
    TableFolder folder;
    folder.Write("ChapterInfo1", std::string(kChapterHeader) + "1,1,1,1,10,0,101" +
                                     std::string(kChapterTail) + "\n");
    folder.Write("ChapterInfo2", std::string(kChapterHeader) + "1,2,4,2,50,0,401" +
                                     std::string(kChapterTail) + "\n");
    CSVModelManager manager;
    auto before = manager.ChapterConfigDic();
    EXPECT_TRUE(before->Contains(1));
    CommonDataHanadler::Instance().SetCurrentThemeId(2);
    auto after = manager.ChapterConfigDic();
    EXPECT_TRUE(after->Contains(2));
    EXPECT_FALSE(after->Contains(1));
    EXPECT_TRUE(before->Contains(1));  // what an earlier call handed out is unchanged
    EXPECT_EQ(before->Size(), 1u);
  }
  Utils::SingletonRegistry::ResetAll();
  engine::SetPrefs(nullptr);
}
