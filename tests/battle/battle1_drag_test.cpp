// Dragging towers to battle positions, back, onto the trash and onto nothing; the saved towers
// after a restart.

#include "battle/InPlayTower.h"
#include "data/managers/BoostManagers.h"
#include "guides/GuideEventListener.h"
#include "tests/battle/battle1_fixture.h"

namespace battle_test {
namespace {

class DragTest : public BattleTest {
 protected:
  DragTest() {
    for (GuideTrigger t :
         {GuideTrigger::OnMoveToBattleTurret, GuideTrigger::OnMergeToBattleTurret}) {
      GuideEventListener::Instance().AddListener(
          t, [this](GuideTrigger fired) { triggers.push_back(fired); });
    }
  }
  std::vector<GuideTrigger> triggers;
};

TEST_F(DragTest, ATowerGoesToBattlePosition101BackAndOntoTheTrash) {
  World& w = *world;
  w.ClickBuy();
  w.DragTowerOnto(1, 101);
  EXPECT_EQ(World::Owned(), (std::vector<std::string>{"101:1:1"}));
  EXPECT_EQ(World::Positions().BattleEmptyPositonList(), (std::vector<int>{102, 103}));
  EXPECT_TRUE(World::Positions().IsNormalEmptyPos(1));
  EXPECT_EQ(triggers, (std::vector<GuideTrigger>{GuideTrigger::OnMoveToBattleTurret}));
  TowerItem* onBattle = w.TowerOf(101);
  ASSERT_TRUE(onBattle->Owner().ActiveInHierarchy());
  EXPECT_TRUE(onBattle->_InPlay->ActiveSelf()) << "the in-play look on a battle position";
  EXPECT_FALSE(onBattle->_Idle->ActiveSelf());
  ASSERT_NE(onBattle->GetInPlayTower(), nullptr);
  EXPECT_EQ(onBattle->GetInPlayTower()->State()->OwnedTurretPos, 101);
  EXPECT_FALSE(w.TowerOf(1)->Owner().ActiveSelf());

  w.DragTowerOnto(101, 3);
  EXPECT_EQ(World::Owned(), (std::vector<std::string>{"3:1:1"}));
  EXPECT_TRUE(World::Positions().IsBattleEmptyPos(101));
  EXPECT_TRUE(w.TowerOf(3)->_Idle->ActiveSelf());
  EXPECT_EQ(triggers.size(), 1u) << "a move off a battle position fires nothing";

  w.DragTower(3, World::ScreenOf(*w.Trash()));
  EXPECT_TRUE(World::Owned().empty());
  EXPECT_EQ(World::Positions().NormalEmptyPositionList().size(), 6u);
  EXPECT_EQ(World::Coins().CurrentUserCoins(), 90) << "a trashed tower pays nothing back";
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

// A drop on the edge of an occupied slot, where only the slot's cell lies under the finger,
// is a drop on its tower: merge or exchange, never an overwrite.
TEST_F(DragTest, ADropOnTheCellOfAnOccupiedSlotIsADropOnItsTower) {
  World& w = *world;
  w.ClickBuy();
  w.ClickBuy();
  w.DragTowerOnto(1, 101);
  engine::Vec3 edge = World::ScreenOf(*w.Slot(101));
  edge.x += 63.0f;  // inside the 130-unit cell, outside the 120-unit tower
  w.DragTower(2, edge);
  EXPECT_EQ(World::Owned(), (std::vector<std::string>{"101:1:2"}));
  EXPECT_EQ(triggers.back(), GuideTrigger::OnMergeToBattleTurret);

  w.ClickBuy();
  w.DragTower(1, edge);  // level 1 onto level 2: they swap
  EXPECT_EQ(World::Owned(), (std::vector<std::string>{"101:1:1", "1:1:2"}));
  EXPECT_EQ(World::Positions().BattleEmptyPositonList(), (std::vector<int>{102, 103}));
}

TEST_F(DragTest, ADropOnNothingOrOnItsOwnSlotSendsTheTowerHome) {
  World& w = *world;
  w.ClickBuy();
  BusRecorder bus;
  bus.Listen(
      {MessageName::DragTurretStart, MessageName::DragTurretRelease, MessageName::MoveTurret});
  const engine::Vec3 home = World::ScreenOf(*w.DragTowerOf(1));
  struct Case {
    const char* what;
    engine::Vec3 to;
  };
  for (const Case& c : {Case{"nothing", {540.0f, 1000.0f, 0.0f}},
                        Case{"its own slot", home + engine::Vec3{30, 0, 0}}}) {
    SCOPED_TRACE(c.what);
    bus.bodies.clear();
    w.ui.Input().InjectDrag(home.x, home.y, c.to.x, c.to.y, 6);
    w.Frames(1);
    EXPECT_EQ(bus.Names(), (std::vector<MessageName>{MessageName::DragTurretStart,
                                                     MessageName::DragTurretRelease}));
    EXPECT_NE(w.DragTowerOf(1)->LocalPosition(), engine::Vec3::Zero()) << "on its way home";
    EXPECT_EQ(w.DragTowerOf(1)->LocalScale(), engine::Vec3::One());
    w.Seconds(0.25);
    EXPECT_EQ(w.DragTowerOf(1)->LocalPosition(), engine::Vec3::Zero());
    EXPECT_EQ(World::Owned(), (std::vector<std::string>{"1:1:1"}));
  }
  EXPECT_FALSE(GameStateManager::Instance().TowerIsInDragging);
}

// Dragged out of the merge area the tower shows its in-play look, once per crossing.
TEST_F(DragTest, TheLookSwitchesAtTheBorderOfTheNoPlayRectangle) {
  World& w = *world;
  w.ClickBuy();
  TowerItem* item = w.TowerOf(1);
  const engine::Vec3 from = World::ScreenOf(*w.DragTowerOf(1));
  auto& input = w.ui.Input();
  input.Inject({engine::PointerEvent::Type::Down, from.x, from.y});
  input.Inject({engine::PointerEvent::Type::Move, from.x, from.y - 40});
  w.Frames(1);
  EXPECT_EQ(w.DragTowerOf(1)->LocalScale(), (engine::Vec3{2, 2, 2}));
  EXPECT_FALSE(item->_InPlay->ActiveSelf());
  EXPECT_TRUE(GameStateManager::Instance().TowerIsInDragging);
  input.Inject({engine::PointerEvent::Type::Move, from.x, 700});  // above the merge area
  w.Frames(1);
  EXPECT_TRUE(item->_InPlay->ActiveSelf());
  EXPECT_FALSE(item->_Idle->ActiveSelf());
  input.Inject({engine::PointerEvent::Type::Move, from.x, from.y});
  w.Frames(1);
  EXPECT_FALSE(item->_InPlay->ActiveSelf());
  input.Inject({engine::PointerEvent::Type::Up, from.x, from.y});
  w.Seconds(0.3);
  EXPECT_TRUE(item->_Idle->ActiveSelf());
  EXPECT_EQ(World::Owned(), (std::vector<std::string>{"1:1:1"}));
}

TEST_F(DragTest, PausingTheAppInMidDragBringsTheTowerHome) {
  World& w = *world;
  w.ClickBuy();
  const engine::Vec3 from = World::ScreenOf(*w.DragTowerOf(1));
  w.ui.Input().Inject({engine::PointerEvent::Type::Down, from.x, from.y});
  w.ui.Input().Inject({engine::PointerEvent::Type::Move, from.x + 200, from.y - 200});
  w.Frames(1);
  ASSERT_NE(w.DragTowerOf(1)->LocalPosition(), engine::Vec3::Zero());
  w.engine.NotifyApplicationPause(true);
  w.Seconds(0.3);
  EXPECT_EQ(w.DragTowerOf(1)->LocalPosition(), engine::Vec3::Zero());
}

// A tower taken off its slot while the finger still holds it (an automatic merge consumes it)
// ends its drag there: the buy bar hears the release, lifting the finger later changes nothing,
// and the slot's next tower rests at the normal drawing order and shows the fire-rate boost.
TEST_F(DragTest, ATowerTakenAwayInMidDragLeavesNoDragBehind) {
  World& w = *world;
  InstanceDataManager::Instance().FireRateUpManager()->AddFireRateUpTime(false);
  w.ClickBuy();
  w.ClickBuy();
  ASSERT_EQ(World::Owned(), (std::vector<std::string>{"1:1:1", "2:1:1"}));
  BusRecorder bus;
  bus.Listen({MessageName::DragTurretStart, MessageName::DragTurretRelease});
  const engine::Vec3 from = World::ScreenOf(*w.DragTowerOf(1));
  w.ui.Input().Inject({engine::PointerEvent::Type::Down, from.x, from.y});
  w.ui.Input().Inject({engine::PointerEvent::Type::Move, from.x + 200, from.y - 200});
  w.Frames(1);
  auto* panel = w.TowerOf(1)->GetComponent<engine::Panel>();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->sortingOrder, 5) << "held above the others";

  OwnedTurretPtr held = World::Towers().GetTurret(1);
  OwnedTurretPtr twin = World::Towers().GetTurret(2);
  World::Towers().MergeTurret(held->OwnedTurretData, 1, twin->OwnedTurretData, 2);
  w.Frames(1);
  EXPECT_EQ(bus.Names(), (std::vector<MessageName>{MessageName::DragTurretStart,
                                                   MessageName::DragTurretRelease}));
  EXPECT_FALSE(GameStateManager::Instance().TowerIsInDragging);

  w.ui.Input().Inject({engine::PointerEvent::Type::Up, from.x + 200, from.y - 200});
  w.Frames(2);
  EXPECT_EQ(World::Owned(), (std::vector<std::string>{"2:1:2"}));
  EXPECT_EQ(bus.bodies.size(), 2u) << "the lifted finger releases nothing more";

  w.ClickBuy();
  w.Seconds(0.4);  // past the arrival pulse
  ASSERT_EQ(World::Owned(), (std::vector<std::string>{"1:1:1", "2:1:2"}));
  EXPECT_EQ(panel->sortingOrder, 3);
  EXPECT_EQ(w.DragTowerOf(1)->LocalPosition(), engine::Vec3::Zero());
  EXPECT_EQ(w.DragTowerOf(1)->LocalScale(), engine::Vec3::One());
  auto* shake = w.DragTowerOf(1)->GetComponent<ShakeTower>();
  ASSERT_NE(shake, nullptr);
  ASSERT_NE(shake->_Effect.Get(), nullptr);
  EXPECT_TRUE(shake->_Effect->ActiveInHierarchy()) << "the boost shows on the new tower";
}

// A tower that leaves its slot while it is still flying (home after a drop on nothing, or to its
// new place in an exchange) takes its flight with it: the slot's next tower stands still at home
// and can be dragged at once.
TEST_F(DragTest, ATowerTakenAwayInMidFlightLeavesTheSlotAtRest) {
  World& w = *world;
  auto expectAtRest = [&](int pos, const char* what) {
    for (int frame = 0; frame < 15; ++frame) {
      ASSERT_EQ(w.DragTowerOf(pos)->LocalPosition(), engine::Vec3::Zero()) << what << " " << frame;
      w.Frames(1);
    }
    EXPECT_EQ(w.DragTowerOf(pos)->GetComponent<engine::TweenPosition>(), nullptr) << what;
    EXPECT_TRUE(w.DragTowerOf(pos)->GetComponent<DragTowerItem>()->Enabled()) << what;
  };

  // Home: dropped on nothing far from its slot, trashed by the game on the way back.
  w.ClickBuy();
  const engine::Vec3 from = World::ScreenOf(*w.DragTowerOf(1));
  w.ui.Input().InjectDrag(from.x, from.y, from.x + 300, from.y - 600, 6);
  w.Frames(1);
  ASSERT_NE(w.DragTowerOf(1)->GetComponent<engine::TweenPosition>(), nullptr) << "flying home";
  World::Towers().TrashTurret(*World::Towers().GetTurret(1));
  w.Seconds(1);
  w.ClickBuy();
  ASSERT_EQ(World::Owned(), (std::vector<std::string>{"1:1:1"}));
  expectAtRest(1, "after the flight home");

  // Exchange: the tower dropped on flies to the dragged one's slot and is taken on the way.
  w.ClickBuy();
  w.ClickBuy();
  w.DragTowerOnto(1, 2);  // 2 is level 2, 3 is level 1
  w.Seconds(1);
  w.DragTowerOnto(3, 2);  // different levels: they swap, the level-2 tower flies to 3
  ASSERT_NE(w.DragTowerOf(3)->GetComponent<engine::TweenPosition>(), nullptr) << "in flight";
  World::Towers().TrashTurret(*World::Towers().GetTurret(3));
  w.Seconds(1);
  World::Towers().AddTurret(TurretDataModel{1, TurretType::Doom_Cannon}, false, 3);
  expectAtRest(3, "after the exchange flight");
  w.DragTowerOnto(3, 101);
  EXPECT_NE(World::Towers().GetTurret(101), nullptr) << "the new tower drags";
}

// The player's towers, on merge and battle positions, come back exactly after a restart, and
// the field shows them.
TEST_F(DragTest, OwnedTowersAreSavedAndRestoredExactlyAfterARestart) {
  World& w = *world;
  for (int i = 0; i < 5; ++i) w.ClickBuy();
  w.DragTowerOnto(1, 2);    // 2 is level 2
  w.DragTowerOnto(3, 101);  // a battle tower
  w.DragTowerOnto(5, 103);
  const std::vector<std::string> before = World::Owned();
  const std::string text = SavedTowersText();
  const std::int64_t coins = World::Coins().CurrentUserCoins();
  // Dictionary order: a moved tower takes the slot it left.
  ASSERT_EQ(before, (std::vector<std::string>{"2:1:2", "101:1:1", "4:1:1", "103:1:1"}));

  Restart();
  World& again = *world;
  EXPECT_EQ(World::Owned(), before);
  EXPECT_EQ(SavedTowersText(), text);
  EXPECT_EQ(World::Coins().CurrentUserCoins(), coins);
  EXPECT_EQ(World::Positions().NormalEmptyPositionList(), (std::vector<int>{1, 3, 5, 6}));
  EXPECT_EQ(World::Positions().BattleEmptyPositonList(), (std::vector<int>{102}));
  EXPECT_EQ(again.ShownLevel(2), "2");
  EXPECT_EQ(again.ShownLevel(4), "1");
  EXPECT_TRUE(again.TowerOf(101)->_InPlay->ActiveSelf());
  EXPECT_TRUE(again.TowerOf(103)->Owner().ActiveInHierarchy());
  EXPECT_EQ(again.ShownLevel(1), "");
  // And the restored towers play on: the level-1 tower on 4 is bought a partner and merged.
  again.ClickBuy();
  again.DragTowerOnto(1, 4);
  EXPECT_EQ(World::Owned(), (std::vector<std::string>{"2:1:2", "101:1:1", "4:1:2", "103:1:1"}));
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

}  // namespace
}  // namespace battle_test
