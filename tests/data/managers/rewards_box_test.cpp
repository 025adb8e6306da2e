/*
 * Checks how reward boxes are filled from the tables: pass rewards by group id, shop boxes from
 * coins, card currency and attribute cards, and compensation by former level. The fixture writes
 * small tables and starts the managers at level 3; tests that replace a table call Restart()
 * afterwards so that it is loaded. Random results are checked over many fixed seeds, by range or
 * by set of outcomes, so the runs are repeatable. Expected records are written as id, type, child
 * type and amount.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "data/managers/BoxRewardController.h"
#include "rewards_fixture.h"

namespace rewards_test {
namespace {

constexpr int kCurrency = static_cast<int>(PropType::Currency);
constexpr int kCard = static_cast<int>(PropType::Card);
constexpr int kAttribute = static_cast<int>(PropType::AttributeCard);

class BoxRewards : public RewardsTest {
 protected:
  void SetUp() override {
    RewardsTest::SetUp();
    Start(3);  // chapter 2, tower price 12
    // With the flag set, the first shop row would give its fixed box instead of a drawn one. Tests
    // of the fixed box set it again themselves.
    Saved().SetFirstToOpenShopBox(false);
  }
  // Counts from 0, unlike the "ID" column: position 0 is the row with ID 1.
  const ShopBoxModel& Row(int position) { return Shop().BoxModelList()[position]; }
};

TEST_F(BoxRewards, PassRewardIdsGiveTheirDrawnRecords) {
  struct Case {
    const char* rewardStr;
    std::size_t records;
  } cases[] = {
      {"", 0},    // empty text: empty box
      {"3", 0},   // amount 0 never reaches a pass box
      {"4", 0},   // only a weight of 0: no candidate
      {"99", 0},  // no row of that group
      {"1;1;7", 3},
  };
  for (const Case& c : cases) {
    OpenBoxModel box = BoxRewardController().GetPassBoxReward(c.rewardStr, true);
    EXPECT_EQ(box.RewardModels.size(), c.records) << c.rewardStr;
    // The flag follows the argument whenever the text is not empty, even if no record was drawn,
    // as with "3" or "99".
    EXPECT_EQ(box.OpenPassBoxReward, *c.rewardStr != '\0') << c.rewardStr;
  }
  // Pass boxes keep table order.
  OpenBoxModel box = BoxRewardController().GetPassBoxReward("7;1", false);
  ASSERT_EQ(box.RewardModels.size(), 2u);
  // Group 7 is asked for first and so comes first, although its record has the higher id, 8
  // against 1.
  EXPECT_EQ(box.RewardModels[0], (BoxRewardModel{8, kCurrency, 2, 15}));
  EXPECT_EQ(box.RewardModels[1].RewardChildType, 1002);
  EXPECT_FALSE(box.OpenPassBoxReward);
}

TEST_F(BoxRewards, RangesAndWeightsOverManySeeds) {
  std::set<int64_t> bottles;
  std::map<int, int> group5;
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    // Each round starts from its own seed, and the controller is made after it so that its draws
    // depend on that seed.
    Seed(seed);
    BoxRewardController controller;
    auto bottle = controller.GetPassRewardInfoModel(1);
    ASSERT_TRUE(bottle);
    EXPECT_EQ(bottle->RewardType, kCard);
    EXPECT_EQ(bottle->RewardChildType, 1002);
    bottles.insert(bottle->RewardNum);
    auto drawn = controller.GetPassRewardInfoModel(5);
    ASSERT_TRUE(drawn);
    ++group5[drawn->Id];
  }
  // The amount "2|4" includes both ends, and over 400 seeds each of the three values must turn up.
  EXPECT_EQ(bottles, (std::set<int64_t>{2, 3, 4}));
  // Row 6 weighs 3, row 5 weighs 1.
  EXPECT_GT(group5[6], 2 * group5[5]);
  // Weights 3 and 1 make about 300 and 100 of the 400 draws, so both bounds leave wide room for
  // chance.
  EXPECT_GT(group5[5], 40);
}

TEST_F(BoxRewards, AttributeCardsObeyTheirConditions) {
  BoxRewardController controller;
  // Pool 5 holds only a card that needs the Ice-Pot card, which a new player lacks.
  EXPECT_EQ(controller.GetRewardAttributeCardID(5), -1);
  // Group 2 is "3:5:1", an attribute card from pool 5. As that pool yields -1, there must be no
  // record rather than one with card -1.
  EXPECT_FALSE(controller.GetPassRewardInfoModel(2));
  // Pool 6: an empty tower condition is no condition; map condition 9 is out of reach.
  engine::LogCapture log;
  for (uint32_t seed = 1; seed <= 50; ++seed) {
    Seed(seed);
    EXPECT_EQ(controller.GetRewardAttributeCardID(6), 2001);
  }
  // The empty tower condition must be accepted quietly, not reported as a number that does not
  // parse.
  EXPECT_TRUE(log.Errors().empty());
  // A card id asks for that card's first eligible row.
  EXPECT_EQ(controller.GetRewardAttributeCardID(2001), 2001);
  // Card 2002 fails on map condition 9 and card 2003 on the missing card 1003, so asking by card
  // id does not get round the conditions.
  EXPECT_EQ(controller.GetRewardAttributeCardID(2002), -1);
  EXPECT_EQ(controller.GetRewardAttributeCardID(2003), -1);
  // Owning the Ice-Pot card opens pool 5.
  Cards().AddCard(1003, 1);
  // The same controller now finds the card, so ownership has to be looked up at each call and not
  // remembered from construction.
  EXPECT_EQ(controller.GetRewardAttributeCardID(5), 2003);
}

TEST_F(BoxRewards, ShopBoxCardsStayWithinCountsAndCaps) {
  struct Case {
    int position;
    std::set<int> cards;  // the eligible cards of the box's pool
    int minTotal, maxTotal;
  } cases[] = {
      // k = 3 shrinks to the 2 eligible rows; caps 3 and 2 hold 5 of the 10 cards.
      {0, {2001, 2002}, 2, 5},
      // Rows without "|" have cap 0: one card of each picked row, whatever the card count.
      {1, {2004, 2005, 2006}, 2, 2},
      // Caps 5 and 5: all 6 cards fit.
      {2, {2007, 2008}, 6, 6},
  };
  for (const Case& c : cases) {
    for (uint32_t seed = 1; seed <= 200; ++seed) {
      Seed(seed);
      auto cards = BoxRewardController().GetShopRewardInfoModelList(Row(c.position));
      int total = 0;
      std::set<int> kinds;
      for (const BoxRewardModel& card : cards) {
        EXPECT_EQ(card.RewardType, kAttribute);
        EXPECT_TRUE(c.cards.count(card.RewardChildType)) << card.RewardChildType;
        EXPECT_GE(card.RewardNum, 1);
        kinds.insert(card.RewardChildType);
        total += static_cast<int>(card.RewardNum);
      }
      EXPECT_EQ(kinds.size(), cards.size()) << "a row is picked once";
      // Two rows in every case: position 0 wants 3 but has 2 eligible, position 1 takes 2 of 3,
      // and position 2 wants 2 or 3 but has only 2.
      EXPECT_EQ(cards.size(), std::min<std::size_t>(2, c.cards.size()));
      EXPECT_TRUE(std::is_sorted(cards.begin(), cards.end()));
      EXPECT_GE(total, c.minTotal);
      EXPECT_LE(total, c.maxTotal);
      if (c.position == 0) {
        for (const BoxRewardModel& card : cards) {
          // The caps hold per card as well as in total: "1|3" allows 3 of card 2001 and "1|2"
          // allows 2 of card 2002.
          EXPECT_LE(card.RewardNum, card.RewardChildType == 2001 ? 3 : 2);
        }
      }
    }
  }
}

TEST_F(BoxRewards, ShopBoxCoinsCurrencyThenCards) {
  OpenBoxModel box = BoxRewardController().GetShopBoxReward(Row(1));
  ASSERT_EQ(box.RewardModels.size(), 4u);
  // Coins are the row's 10 times the tower price 12, so 120, while the card currency of 20 is not
  // multiplied.
  EXPECT_EQ(box.RewardModels[0], (BoxRewardModel{2, kCurrency, 1, 10 * 12}));
  EXPECT_EQ(box.RewardModels[1], (BoxRewardModel{2, kCurrency, 3, 20}));
  EXPECT_EQ(box.RewardModels[2].RewardType, kAttribute);
  EXPECT_FALSE(box.OpenPassBoxReward);
  // A card currency of "0" gives no record.
  box = BoxRewardController().GetShopBoxReward(Row(2));
  EXPECT_EQ(box.RewardModels[0].RewardChildType, 1);
  EXPECT_EQ(box.RewardModels[1].RewardType, kAttribute);
}

TEST_F(BoxRewards, ShopCoinsAreComputedIn64Bits) {
  // The price alone still fits in 32 bits, but 30 times it is 60,000,000,000, which does not. Only
  // level 1 is in this table, hence the restart at level 1.
  WriteTable("ChapterInfo1",
             "ID,theme_ID,chapter_ID,level_ID,unlock_pedestal_ID,buy_tower_cost,if_boss,"
             "monster_order0,pass_reward_type,reward_ID,vip_reward_ID,base_tower_level,"
             "tower_space_level\nr,t,c,l,p,c,b,w,u,r,u,b,s\n"
             "1,1,1,1,3,2000000000,FALSE,101,0,,,1,1\n");
  Restart(1);
  OpenBoxModel box = BoxRewardController().GetShopBoxReward(Row(2));
  EXPECT_EQ(box.RewardModels[0].RewardNum, int64_t{30} * 2'000'000'000);
}

TEST_F(BoxRewards, FirstFreeBoxIsFixedOnce) {
  Saved().SetFirstToOpenShopBox(true);
  OpenBoxModel first = BoxRewardController().GetShopBoxReward(Row(0));
  ASSERT_EQ(first.RewardModels.size(), 4u);
  EXPECT_EQ(first.RewardModels[0].RewardChildType, 1);  // coins
  EXPECT_EQ(first.RewardModels[1].RewardChildType, 3);  // card currency
  EXPECT_EQ(first.RewardModels[2], (BoxRewardModel{1, kAttribute, 2001, 1}));
  // A tower card cannot come from the row's attribute card pool, so this record shows that the
  // fixed box was given.
  EXPECT_EQ(first.RewardModels[3], (BoxRewardModel{2, kCard, 1002, 1}));
  EXPECT_FALSE(Saved().FirstToOpenShopBox());
  // Only row 1 consumes the flag.
  Saved().SetFirstToOpenShopBox(true);
  // Position 1 is the row with ID 2, so the flag must survive.
  BoxRewardController().GetShopBoxReward(Row(1));
  EXPECT_TRUE(Saved().FirstToOpenShopBox());
}

TEST_F(BoxRewards, RowsAreDrawnByPositionAndAWrongIdIsLogged) {
  WriteTable("RewardInfo",
             "ID,reward_ID,reward_info,reward_weight\nr,g,t,w\n"
             "1,1,1:1:5,1\n"
             "7,2,1:1:6,1\n");
  Restart(3);
  engine::LogCapture log;
  // Group 2 is in the second row, whose ID is 7 where 2 is expected.
  auto drawn = BoxRewardController().GetPassRewardInfoModel(2);
  EXPECT_TRUE(log.HasError("RewardInfo: row 2 holds \"ID\" 7"));
  ASSERT_TRUE(drawn);
  EXPECT_EQ(drawn->RewardNum, 6);  // the row at the drawn position, not row "ID" 7
}

TEST_F(BoxRewards, BrokenRewardTextsGiveNoRecordAndAreLogged) {
  WriteTable("RewardInfo",
             "ID,reward_ID,reward_info,reward_weight\nr,g,t,w\n"
             "1,1,1:1,1\n"
             "2,2,1:x:5,1\n"
             "3,3,1:1:9|2,1\n");
  Restart(3);
  engine::LogCapture log;
  // The three texts fail differently: "1:1" lacks an amount, "1:x:5" has a part that is no number,
  // and "9|2" is a range whose upper end is below its lower.
  EXPECT_TRUE(BoxRewardController().GetPassBoxReward("1;2;3", true).RewardModels.empty());
  EXPECT_TRUE(log.HasError("\"1:x:5\" does not parse"));
  EXPECT_TRUE(log.HasError("\"9|2\" is not an amount"));
}

TEST_F(BoxRewards, CompensationRowByFormerLevel) {
  WriteTable("Compensation",
             "Edition,levelID,basetowetlevel,mergespacelevel,diamond,cardcurrency,card1001,"
             "card1002,card1003,card1004,card1007,card1008\nu,n,b,m,d,c,1,2,3,4,7,8\n"
             "1,1,1,1,0,0,0,0,0,0,0,0\n"
             "2,2,1,1,50,0,3,0,0,2,0,1\n");
  Restart(3);
  // Set after Restart(), which makes the run state afresh.
  GameStateManager::Instance().CompensationBeforeLevel = 2;
  OpenBoxModel box = BoxRewardController().GetOldUserCompensationReward();
  // Columns holding 0 give no record but still count for the ids: 1001 is the first card column,
  // 1004 the fourth and 1008 the sixth. The diamonds come first, with an id of their own.
  EXPECT_EQ(
      box.RewardModels,
      (std::vector<BoxRewardModel>{
          {1, kCurrency, 2, 50}, {1, kCard, 1001, 3}, {4, kCard, 1004, 2}, {6, kCard, 1008, 1}}));
  engine::LogCapture log;
  // No row has this level, so the box stays empty and the gap is logged.
  GameStateManager::Instance().CompensationBeforeLevel = 9;
  EXPECT_TRUE(BoxRewardController().GetOldUserCompensationReward().RewardModels.empty());
  EXPECT_TRUE(log.HasError("no compensation row"));
}

}  // namespace
}  // namespace rewards_test
