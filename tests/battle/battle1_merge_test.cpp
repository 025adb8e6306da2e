// Merging by drag and drop, exchanges, and the automatic merges after a buy.

#include "tests/battle/battle1_fixture.h"

namespace battle_test {
namespace {

TEST_F(BattleTest, TwoEqualTowersDroppedOnEachOtherBecomeOneOfTheNextLevel) {
  World& w = *world;
  BusRecorder bus;
  bus.Listen({MessageName::MergeTurret, MessageName::ExchangeTurretPos});
  w.ClickBuy();
  w.ClickBuy();
  w.DragTowerOnto(1, 2);
  EXPECT_EQ(World::Owned(), (std::vector<std::string>{"2:1:2"}));
  ASSERT_EQ(bus.Names(), (std::vector<MessageName>{MessageName::MergeTurret}));
  EXPECT_EQ((*bus.bodies[0].Get<OwnedTurretPtr>(0))->OwnedTurretPos, 1)
      << "the removed tower first";
  EXPECT_TRUE(World::Positions().IsNormalEmptyPos(1));
  EXPECT_EQ(w.ShownLevel(1), "");
  EXPECT_EQ(w.ShownLevel(2), "2");
  EXPECT_EQ(w.DragTowerOf(2)->LocalPosition(), engine::Vec3::Zero());

  // A level-1 tower dropped on the level-2 tower swaps places with it.
  w.ClickBuy();
  w.DragTowerOnto(1, 2);
  EXPECT_EQ(World::Owned(), (std::vector<std::string>{"1:1:2", "2:1:1"}));
  ASSERT_EQ(bus.Names().back(), MessageName::ExchangeTurretPos);
  EXPECT_EQ((*bus.bodies.back().Get<OwnedTurretPtr>(0))->OwnedTurretPos, 1);
  w.Seconds(0.4);  // the displaced tower's flight
  EXPECT_EQ(w.ShownLevel(1), "2");
  EXPECT_EQ(w.ShownLevel(2), "1");
  EXPECT_EQ(w.DragTowerOf(1)->LocalPosition(), engine::Vec3::Zero());
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(BattleTest, TheMergeCutInPuffsSmokeOnTheSlotWhenTheTowersMeet) {
  World& w = *world;
  w.ClickBuy();
  w.ClickBuy();
  engine::SpriteAnimation* smoke = w.Content()->Find(2)->_SmokeAnim.Get();
  ASSERT_NE(smoke, nullptr);
  EXPECT_FALSE(smoke->Owner().ActiveSelf());
  w.DragTowerOnto(1, 2);
  bool puffed = false;
  for (int frame = 0; frame < 60 && !puffed; ++frame) {
    w.Frames(1);
    puffed = smoke->IsPlaying();
  }
  EXPECT_TRUE(puffed);
  w.Seconds(2.0);
  EXPECT_FALSE(smoke->Owner().ActiveSelf()) << "the puff hides when its frames end";
  EXPECT_FALSE(w.Content()->Find(1)->_SmokeAnim->Owner().ActiveSelf());
}

TEST_F(BattleTest, WithoutThePermissionNothingMergesByItself) {
  World& w = *world;
  w.ClickBuy();
  w.ClickBuy();
  w.Seconds(2.0);
  EXPECT_EQ(World::Owned(), (std::vector<std::string>{"1:1:1", "2:1:1"}));
}

// With automatic merging allowed, a bought tower equal to one on the grid vanishes into it 0.1 s
// later; the merged tower then merges with a further equal one 0.5 s after that.
TEST_F(BattleTest, ABoughtTowerMergesByItselfAndChainsFollowHalfASecondApart) {
  World& w = *world;
  GameStateManager::Instance().SetIsCanAutoMerge(true);
  w.ClickBuy();
  w.Seconds(0.3);
  w.ClickBuy();
  EXPECT_EQ(World::Owned().size(), 2u);
  w.Seconds(0.15);
  EXPECT_EQ(World::Owned(), (std::vector<std::string>{"1:1:2"}))
      << "the new tower went into the older one";

  // Two towers of level 1 more: the first merge gives a second level-2 tower, which the chain
  // then merges into the first one.
  w.ClickBuy();
  w.Seconds(0.3);
  w.ClickBuy();
  w.Seconds(0.15);
  ASSERT_EQ(World::Owned().size(), 2u);
  w.Seconds(0.3);
  EXPECT_EQ(World::Owned().size(), 2u) << "the chain waits half a second";
  w.Seconds(0.3);
  EXPECT_EQ(World::Owned().size(), 1u);
  EXPECT_EQ(World::Towers().GetTurretMaxLevel(TurretType::Doom_Cannon), 3);
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

// Both towers bought within 0.1 s: the first request sees the second still waiting and passes;
// the second merges into the first.
TEST_F(BattleTest, TwoTowersBoughtAtOnceMergeIntoTheFirst) {
  World& w = *world;
  GameStateManager::Instance().SetIsCanAutoMerge(true);
  const engine::Vec3 p = World::ScreenOf(*w.buyButton);
  w.ui.Input().InjectClick(p.x, p.y);
  w.ui.Input().InjectClick(p.x, p.y);
  w.Seconds(0.3);
  EXPECT_EQ(World::Owned(), (std::vector<std::string>{"1:1:2"}));
}

TEST_F(BattleTest, APassOverTheTypesRunsOneSecondAfterTheManagerIsMade) {
  World& w = *world;
  for (int i = 0; i < 4; ++i) w.ClickBuy();
  GameStateManager::Instance().SetIsCanAutoMerge(true);
  World::Towers().AutoMerge();
  w.Seconds(0.9);
  EXPECT_EQ(World::Owned().size(), 4u);
  w.Seconds(0.2);
  // 1 goes into 2 and 3 into 4; when 4's turn comes it is level 2 and goes into 2.
  EXPECT_EQ(World::Owned(), (std::vector<std::string>{"2:1:3"}));
  w.Seconds(1.0);
  EXPECT_EQ(World::Owned(), (std::vector<std::string>{"2:1:3"}));
}

}  // namespace
}  // namespace battle_test
