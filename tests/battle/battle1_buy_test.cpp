// Buying towers with the buy button until the merge grid is full, and the two refusals.

#include "tests/battle/battle1_fixture.h"

namespace battle_test {
namespace {

TEST_F(BattleTest, TheFieldBuildsEveryLaidOutSlotAndShowsOnlyTheUsableOnes) {
  World& w = *world;
  const auto& slots = w.Content()->Emplacements();
  ASSERT_EQ(slots.size(), 15u + 9u);
  EXPECT_EQ(slots.front().first, "1");
  EXPECT_EQ(slots[15].first, "101");
  EXPECT_EQ(slots.back().first, "109");
  // A new player has 6 merge positions and 3 open battle positions.
  for (int pos : {1, 6, 101, 103}) EXPECT_TRUE(w.Slot(pos)->ActiveSelf()) << pos;
  for (int pos : {7, 15, 104, 109}) EXPECT_FALSE(w.Slot(pos)->ActiveSelf()) << pos;
  EXPECT_EQ(World::Positions().NormalEmptyPositionList(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(World::Positions().BattleEmptyPositonList(), (std::vector<int>{101, 102, 103}));
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

}  // namespace
}  // namespace battle_test

namespace battle_test {
namespace {

// Six merge positions and 100 coins at 10 a tower: the grid fills after six buys and the trash
// can takes the buy button's place; four towers thrown away make room for four more, which spend
// the rest; then the purse is empty.
TEST_F(BattleTest, BuyingFillsTheGridThenRefusesForPositionAndForMoney) {
  World& w = *world;
  ASSERT_EQ(World::Coins().CurrentUserCoins(), 100);
  for (int i = 0; i < 6; ++i) w.ClickBuy();
  EXPECT_EQ(World::Owned(),
            (std::vector<std::string>{"1:1:1", "2:1:1", "3:1:1", "4:1:1", "5:1:1", "6:1:1"}));
  for (int pos = 1; pos <= 6; ++pos) EXPECT_EQ(w.ShownLevel(pos), "1") << pos;
  EXPECT_EQ(World::Coins().CurrentUserCoins(), 40);
  EXPECT_FALSE(World::Positions().HasNormalEmptyPos());
  EXPECT_FALSE(w.buyButton->ActiveInHierarchy()) << "a full grid hides the buy button";
  EXPECT_TRUE(w.Trash()->ActiveInHierarchy());

  w.ClickBuy();  // the finger lands on the trash can
  EXPECT_EQ(World::Coins().CurrentUserCoins(), 40) << "a tap on the trash costs nothing";
  EXPECT_EQ(World::Owned().size(), 6u);
  World::Towers().QuickBuyTurret(-1);  // a buy that still gets through is refused
  EXPECT_EQ(w.Toast(), "No enough position.");
  EXPECT_EQ(World::Coins().CurrentUserCoins(), 40) << "a refusal costs nothing";
  EXPECT_EQ(World::Owned().size(), 6u);

  for (int pos : {2, 3, 4, 5}) w.DragTower(pos, World::ScreenOf(*w.Trash()));
  EXPECT_EQ(World::Owned(), (std::vector<std::string>{"1:1:1", "6:1:1"}));
  for (int i = 0; i < 4; ++i) w.ClickBuy();
  EXPECT_EQ(World::Coins().CurrentUserCoins(), 0);
  EXPECT_EQ(World::Owned().size(), 6u);

  w.DragTower(6, World::ScreenOf(*w.Trash()));
  ASSERT_TRUE(World::Positions().HasNormalEmptyPos());
  EXPECT_TRUE(w.buyButton->ActiveInHierarchy()) << "a free position brings the button back";
  EXPECT_TRUE(w.buyButton->FindChild("Mask")->ActiveSelf()) << "greyed out without the price";
  w.ClickBuy();
  EXPECT_EQ(World::Owned().size(), 5u) << "the greyed-out button buys nothing";
  EXPECT_EQ(w.Toast(), "No enough position.") << "the first toast is still up";
  World::Towers().QuickBuyTurret(-1);
  EXPECT_EQ(w.Toast(), "No enough money.") << "the toast on screen is replaced";
  EXPECT_EQ(World::Owned().size(), 5u);
  w.Seconds(2.6);
  EXPECT_EQ(w.Toast(), "") << "a toast stays 2.5 seconds";
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

// The saved text is the dictionary in slot order: a bought tower takes the slot its trashed
// predecessor left.
TEST_F(BattleTest, EveryBuyIsSavedAtOnceInSlotOrder) {
  World& w = *world;
  w.ClickBuy();
  w.ClickBuy();
  EXPECT_EQ(
      SavedTowersText(),
      R"({"1":{"OwnedTurretData":{"TurretLevel":1,"TurretType":1,"TurretRarity":1},"OwnedTurretPos":1},)"
      R"("2":{"OwnedTurretData":{"TurretLevel":1,"TurretType":1,"TurretRarity":1},"OwnedTurretPos":2}})");
  w.DragTower(1, World::ScreenOf(*w.Trash()));
  EXPECT_EQ(
      SavedTowersText(),
      R"({"2":{"OwnedTurretData":{"TurretLevel":1,"TurretType":1,"TurretRarity":1},"OwnedTurretPos":2}})");
  w.DragTowerOnto(2, 4);
  w.ClickBuy();  // takes position 1 and the slot the trashed tower left, ahead of 4
  EXPECT_EQ(World::Owned(), (std::vector<std::string>{"1:1:1", "4:1:1"}));
}

}  // namespace
}  // namespace battle_test
