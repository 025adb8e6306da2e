/*
 * Exercises the card manager behind Cards(): what a new player owns, what a level-up costs, which
 * messages and tracked events it sends, and what reaches the store. MakeManagers has to run before
 * the cards are touched. Most cases then change cards or currency, clear bus_ and the tracked
 * events so that setup traffic does not count, act once, and compare what was recorded. Restart
 * builds new managers over the same store, which shows that a value was really saved.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy_fixture.h"

namespace economy_test {
namespace {

class TowerCards : public EconomyTest {
 protected:
  // Records each owned-tower raise as the tower manager would announce it.
  void RecordTowerRaises() {
    // Only the first action is filled. It turns the raise into a LevelUpTurret message on the same
    // bus as the manager's own messages, so a test can check where the raise falls in the order.
    Cards().SetTowerActions({[](int level) {
                               Message::MessageManager::Instance().SendMessage(
                                   MessageName::LevelUpTurret, {level});
                             },
                             {},
                             {}});
  }
};

// Card id 1001 is saved under the key 1#1. The builder (101) and merge-space (102) cards also
// start at level 1, but they have no entry in this saved text.
TEST_F(TowerCards, NewPlayerOwnsOneDoomCannonCard) {
  MakeManagers();
  EXPECT_EQ(Saved().TurretCardsLevelDic(), "{\"1#1\":{\"CardLevel\":1,\"CardCount\":1}}");
  EXPECT_EQ(Cards().GetCardLevel(1001), 1);
  EXPECT_EQ(Cards().GetCardCount(1001), 1);
  EXPECT_EQ(Cards().GetCardLevel(101), 1);
  EXPECT_EQ(Cards().GetCardLevel(102), 1);
  EXPECT_EQ(Cards().CurrencyCount(), 0);
  EXPECT_EQ(Cards().TurretCardUserSelected(), std::vector<TurretType>{TurretType::Doom_Cannon});
  EXPECT_EQ(Cards().GetTurretCardUnlockCount(), 1);
}

TEST_F(TowerCards, CostsPerKindAndTopLevel) {
  MakeManagers();
  struct Case {
    int cardType;
    int costCard;
    int costCurrency;
  };
  // Level 1 of every kind: the next rows of the fixture tables.
  for (const Case& c : std::vector<Case>{{1001, 2, 20}, {101, 3, 50}, {102, 2, 40}}) {
    SCOPED_TRACE(c.cardType);
    EXPECT_EQ(Cards().LevelUpCostCard(c.cardType), c.costCard);
    EXPECT_EQ(Cards().LevelUpCostCurrency(c.cardType), c.costCurrency);
  }
  // Past the last row both costs become INT_MAX, so an amount check fails without a separate
  // top-level case. The 50 cards and 1000 currency exceed the earlier prices by far, which leaves
  // the missing row as the only ground for refusal.
  Cards().SetSpaceCardLevel(2);  // the last merge-space row
  Cards().AddCard(102, 50);
  Cards().AddCurrency(1000, false);
  EXPECT_EQ(Cards().LevelUpCostCard(102), INT_MAX);
  EXPECT_EQ(Cards().LevelUpCostCurrency(102), INT_MAX);
  EXPECT_FALSE(Cards().IsCardCanLevelUp(102));
  EXPECT_FALSE(Cards().IsCardEnoughLevelUp(102));
  bus_.Clear();
  Cards().LevelUpCard(102);
  EXPECT_TRUE(bus_.bodies.empty());
  EXPECT_EQ(Cards().GetCardLevel(102), 2);
}

// The three cases share one wallet and are not reset between rounds, so the totals at the end add
// up all payments.
TEST_F(TowerCards, LevelUpMessageOrders) {
  MakeManagers();
  RecordTowerRaises();
  Cards().AddCard(1001, 5);
  Cards().AddCard(101, 5);
  Cards().AddCard(102, 5);
  Cards().AddCurrency(500, true);
  using M = MessageName;
  struct Case {
    int cardType;
    std::vector<MessageName> sent;
    std::string action;
    std::string behaviour;
  };
  // The 101 row has to stay last: the payload check at the end reads the last message on the bus,
  // which must be the LevelUpTurret raise.
  const std::vector<Case> cases = {
      {1001,
       {M::AddTurretCard, M::TurretCurrencyChange, M::LevelupTurretCard},
       "1001_2",
       "upgrade_card_tower"},
      {102,
       {M::TurretCurrencyChange, M::AddNormalSpaceCard, M::NormalTurretSpaceLevelUp},
       "102_2",
       "upgrade_card_102"},
      {101,
       {M::AddBuilderCard, M::TurretCurrencyChange, M::TurretBuilderLevelUp, M::LevelUpTurret},
       "101_2",
       "upgrade_card_101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cardType);
    bus_.Clear();
    TrackedEvents::Instance().Clear();
    ASSERT_TRUE(Cards().IsCardCanLevelUp(c.cardType));
    Cards().LevelUpCard(c.cardType);
    EXPECT_EQ(bus_.Names(), c.sent);
    EXPECT_EQ(Cards().GetCardLevel(c.cardType), 2);
    ASSERT_EQ(Events().size(), 2u);
    EXPECT_EQ(Events()[0].name, "unlock_card_level");
    EXPECT_EQ(Events()[0].Value("action"), c.action);
    EXPECT_EQ(Events()[1].name, c.behaviour);
    EXPECT_EQ(Events()[1].Value("card_level"), "2");
  }
  // Payments: 1001 paid 2 cards and 20, 102 paid 2 and 40, 101 paid 3 and 50.
  EXPECT_EQ(Cards().GetCardCount(1001), 4);
  // Card 1001 began with one card, so 1 + 5 - 2 = 4. The other two began with none: 5 - 2 = 3 and
  // 5 - 3 = 2. The currency is 500 - 20 - 40 - 50 = 390.
  EXPECT_EQ(Cards().GetCardCount(102), 3);
  EXPECT_EQ(Cards().GetCardCount(101), 2);
  EXPECT_EQ(Cards().CurrencyCount(), 390);
  EXPECT_EQ(Saved().TurretBuilderLevel(), 2);
  EXPECT_TRUE(GameStateManager::Instance().BuiderLevelChange);
  // The raise payload is the builder level number itself.
  ASSERT_NE(bus_.bodies.back().Get<int>(0), nullptr);
  EXPECT_EQ(*bus_.bodies.back().Get<int>(0), 2);
}

TEST_F(TowerCards, UnpaidLevelUpChangesNothing) {
  MakeManagers();
  // This gives 6 cards against a cost of 2, but 0 currency against a cost of 20.
  // IsCardEnoughLevelUp looks at the cards alone, while IsCardCanLevelUp needs the currency as
  // well.
  Cards().AddCard(1001, 5);  // cards enough, no currency
  EXPECT_TRUE(Cards().IsCardEnoughLevelUp(1001));
  EXPECT_FALSE(Cards().IsCardCanLevelUp(1001));
  bus_.Clear();
  TrackedEvents::Instance().Clear();
  Cards().LevelUpCard(1001);
  EXPECT_TRUE(bus_.bodies.empty());
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(Cards().GetCardLevel(1001), 1);
}

TEST_F(TowerCards, UnownedCardsCannotBeLevelledOrPaidFrom) {
  MakeManagers();
  Cards().AddCurrency(500, false);
  // A level-0 record made by a query: the first level-up row costs nothing.
  EXPECT_EQ(Cards().GetTurretCardLevel(1004), 0);
  // As the price is zero, comparing amounts would let this level-up through; the refusal has to
  // come from the level being 0.
  EXPECT_FALSE(Cards().IsCardCanLevelUp(1004));
  EXPECT_FALSE(Cards().IsCardEnoughLevelUp(1004));
  bus_.Clear();
  Cards().LevelUpCard(1004);
  EXPECT_EQ(Cards().GetTurretCardLevel(1004), 0);
  // A count of zero or less must not turn the level-0 record into an owned card. It is logged as
  // an error instead.
  for (int count : {0, -3}) {
    SCOPED_TRACE(count);
    engine::LogCapture log;
    Cards().AddCard(1004, count);
    EXPECT_EQ(Cards().GetTurretCardLevel(1004), 0);
    EXPECT_TRUE(log.HasError("not owned"));
  }
  // The bus was last cleared before LevelUpCard, so this covers the refused level-up and both
  // rejected adds.
  EXPECT_TRUE(bus_.bodies.empty());
  EXPECT_FALSE(Saved().FirstGetVoiletTowerCard());
  EXPECT_TRUE(GameStateManager::Instance().WaitToShowCard().empty());
}

TEST_F(TowerCards, AddingToAQueriedRecordCreatesTheCard) {
  MakeManagers();
  EXPECT_EQ(Cards().GetTurretCardCount(1003), 0);  // inserts 3#1 at level 0
  bus_.Clear();
  Cards().AddCard(1003, 4);
  // The add lifts the record from level 0 to 1 and still credits the full count: 0 + 4 = 4, with
  // no card used up by the unlock.
  EXPECT_EQ(Cards().GetTurretCardLevel(1003), 1);
  EXPECT_EQ(Cards().GetTurretCardCount(1003), 4);
  ASSERT_FALSE(bus_.bodies.empty());
  EXPECT_EQ(bus_.bodies.back().name, MessageName::AddTurretCard);
  ASSERT_NE(bus_.bodies.back().Get<TurretType>(0), nullptr);
  EXPECT_EQ(*bus_.bodies.back().Get<TurretType>(0), TurretType::Ice_Pot);
}

TEST_F(TowerCards, FirstCardOfEachType) {
  MakeManagers();
  struct Case {
    int turretId;
    bool (CommonDataHanadler::*flag)() const;
    const char* action;  // "" for no unlock_new_tower event
  };
  using C = CommonDataHanadler;
  const std::vector<Case> cases = {
      {1002, &C::FirstGetGreenTowerCard, "normal_poison_tower"},
      {1003, &C::FirstGetBlueTowerCard, "normal_frost_tower"},
      {1004, &C::FirstGetVoiletTowerCard, "normal_arcane_tower"},
      {1005, &C::FirstGetMortalGloveTowerCard, ""},
      {1006, &C::FirstGetPurpleChomperTowerCard, ""},
      {1007, &C::FirstGetThreepeaterTowerCard, "normal_threepeater_tower"},
      {1008, &C::FirstGetMagnetSunflowerTowerCard, "normal_magnet_tower"},
  };
  // A reference to the live queue, so clearing it here empties the game state's own list and later
  // additions show up in it.
  auto& waiting = GameStateManager::Instance().WaitToShowCard();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.turretId);
    TrackedEvents::Instance().Clear();
    waiting.clear();
    Cards().AddCard(c.turretId, 1);
    EXPECT_TRUE((Saved().*c.flag)());
    ASSERT_EQ(waiting.size(), 1u);
    // The queue holds tower types, and the type number is the card id less 1000: 1004 queues type
    // 4.
    EXPECT_EQ(static_cast<int>(waiting[0]), c.turretId - 1000);
    if (*c.action) {
      ASSERT_EQ(Events().size(), 1u);
      EXPECT_EQ(Events()[0].name, "unlock_new_tower");
      EXPECT_EQ(Events()[0].Value("action"), c.action);
    } else {
      EXPECT_TRUE(Events().empty());
    }
    Cards().AddCard(c.turretId, 1);  // a second card queues nothing
    EXPECT_EQ(waiting.size(), 1u);
    EXPECT_EQ(Cards().GetCardCount(c.turretId), 2);
  }
  // Card 1001 is owned from the start, so adding another is not a first card and nothing is
  // queued.
  waiting.clear();
  Cards().AddCard(1001, 1);
  EXPECT_TRUE(waiting.empty());
}

// The texts are compared byte for byte, including the full-width exclamation mark at the end, so
// rewording either one breaks this test.
TEST_F(TowerCards, UnknownTurretIdsRaiseTheFixedTexts) {
  MakeManagers();
  try {
    Cards().GetTurretType(1099);
    FAIL() << "no error";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "TurretCardDataManager.GetTurretType : turretID is invalid！");
  }
  try {
    Cards().GetTurretRarity(7);
    FAIL() << "no error";
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "TurretCardDataManager.GetTurretRarity : turretID is invalid！");
  }
}

TEST_F(TowerCards, SavedCardsSurviveARestartAndBrokenOnesAreLogged) {
  MakeManagers();
  Cards().AddCard(1002, 3);
  Restart();
  EXPECT_EQ(Cards().GetTurretCardCount(1002), 3);
  // One usable entry stands beside one whose key lacks the number#number form. The bad entry must
  // be logged by its key without costing the player the good one.
  Saved().SetTurretCardsLevelDic("{\"2#1\":{\"CardLevel\":2,\"CardCount\":1},\"x\":{}}");
  // The capture has to exist before Restart, because the saved text is parsed while the new
  // managers are built.
  engine::LogCapture log;
  Restart();
  EXPECT_TRUE(log.HasError("card x"));
  EXPECT_EQ(Cards().GetTurretCardLevel(1002), 2);
}

}  // namespace
}  // namespace economy_test
