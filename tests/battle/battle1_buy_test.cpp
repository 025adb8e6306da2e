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
