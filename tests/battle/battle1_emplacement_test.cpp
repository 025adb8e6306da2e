// The slots of the field: merge slots opening with the merge-space level, the battle slot's
// hint, highlight and disarm.

#include "data/managers/TurretCardDataManager.h"
#include "engine/ui/tween.h"
#include "guides/GuideEventListener.h"
#include "tests/battle/battle1_fixture.h"

namespace battle_test {
namespace {

// Six merge slots are open at the start, so 7 is the first closed one. Slot 8 is checked as well,
// to show that one level opens one slot only.
TEST_F(BattleTest, ARaisedMergeSpaceOpensTheNextSlotAndFreesItsPosition) {
  World& w = *world;
  int unlockTriggers = 0;
  GuideEventListener::Instance().AddListener(GuideTrigger::UnlockNewEmplacement,
                                             [&](GuideTrigger) { ++unlockTriggers; });
  ASSERT_FALSE(w.Slot(7)->ActiveSelf());
  InstanceDataManager::Instance().TurretCardDataManager()->SetSpaceCardLevel(2);
  EXPECT_TRUE(w.Slot(7)->ActiveSelf());
  EXPECT_FALSE(w.Slot(8)->ActiveSelf());
  EXPECT_TRUE(World::Positions().IsNormalEmptyPos(7));
  w.Frames(3);
  // Three frames give at least three calls; the lower bound leaves room for one made outside the
  // frame loop.
  EXPECT_GE(unlockTriggers, 3) << "the new slot calls the tutorial on every frame";
  // Six buys fill positions 1 to 6. The seventh can land only if 7 has joined the empty positions,
  // and as the newest entry it comes last in Owned().
  for (int i = 0; i < 7; ++i) w.ClickBuy();
  EXPECT_EQ(World::Owned().back(), "7:1:1");
}

TEST_F(BattleTest, AnEmptyOpenBattleSlotInvitesAfterThreeSecondsAndStopsWhenATowerArrives) {
  World& w = *world;
  auto* slot = w.Content()->Find(101);
  auto* launching = dynamic_cast<LaunchingEmplacement*>(slot);
  ASSERT_NE(launching, nullptr);
  engine::GameObject& hint = launching->_PositionAnim->Owner();
  // Seconds counts 60 frames to the second: 168 here plus the two from World's constructor make
  // 170, short of the 180 in three seconds. The next 24 frames pass that mark.
  w.Seconds(2.8);
  EXPECT_FALSE(hint.ActiveSelf());
  w.Seconds(0.4);
  EXPECT_TRUE(hint.ActiveSelf());
  w.ClickBuy();
  w.DragTowerOnto(1, 101);
  w.Seconds(0.8);
  EXPECT_FALSE(hint.ActiveSelf()) << "a tower hides the hint within half a second";
  EXPECT_EQ(launching->_GuidePos->Name(), "BattleEmplacementGuidePos101");
}

TEST_F(BattleTest, ADraggedTowerHighlightsTheSlotItHoversOver) {
  World& w = *world;
  w.ClickBuy();
  // The drop target takes its slot's name on its first frame.
  engine::GameObject* shade = w.Slot(102)->FindChild("102/AirItemShade");
  // The constructor's two frames have already given the child its slot's name, so the path
  // resolves here.
  ASSERT_NE(shade, nullptr);
  const engine::Vec3 from = World::ScreenOf(*w.DragTowerOf(1));
  const engine::Vec3 over = World::ScreenOf(*w.Slot(102));
  auto& input = w.ui.Input();
  // The events are injected one by one because DragTowerOnto also lifts the finger, which would
  // end the hover before the shade could be checked.
  input.Inject({engine::PointerEvent::Type::Down, from.x, from.y});
  input.Inject({engine::PointerEvent::Type::Move, over.x, over.y});
  w.Frames(1);
  EXPECT_TRUE(shade->ActiveSelf());
  // 300 units sideways is well outside the 130-unit cell, which reaches 65 from its centre.
  input.Inject({engine::PointerEvent::Type::Move, over.x + 300, over.y});
  w.Frames(1);
  EXPECT_FALSE(shade->ActiveSelf());
  input.Inject({engine::PointerEvent::Type::Up, over.x + 300, over.y});
  w.Frames(1);
}

// The highlight belongs to the hover: a tower dropped on an empty slot, battle or merge, leaves
// that slot unlit once it stands there.
TEST_F(BattleTest, ADroppedTowerLeavesNoHighlightOnTheSlotItLandsOn) {
  World& w = *world;
  w.ClickBuy();
  for (int target : {102, 3}) {
    SCOPED_TRACE(target);
    // The single tower is dragged on from wherever it stands: from 1 to 102 in the first pass,
    // then from 102 to 3.
    const int from = World::Towers().UserOwnedTurretDic().Snapshot().front()->OwnedTurretPos;
    const std::string name = std::to_string(target);
    engine::GameObject* shade = w.Slot(target)->FindChild(name + "/AirItemShade");
    ASSERT_NE(shade, nullptr);
    w.DragTowerOnto(from, target);
    // Without this check a failed drop would pass too, since an untouched slot is also unlit.
    ASSERT_NE(World::Towers().GetTurret(target), nullptr) << "the tower moved there";
    EXPECT_FALSE(shade->ActiveSelf());
  }
}

TEST_F(BattleTest, ADisarmLastsItsTimeOfUnpausedFrames) {
  World& w = *world;
  auto* slot = dynamic_cast<LaunchingEmplacement*>(w.Content()->Find(102));
  BusRecorder bus;
  bus.Listen({MessageName::StartDisarm, MessageName::EndDisarm});
  slot->Disarm(1.0f);
  EXPECT_TRUE(slot->IsDisarm());
  GameStateManager::Instance().SetIsPauseGame(true);
  // 120 paused frames are twice the disarm time, so counting them would have ended it. The 66
  // unpaused frames below are six more than the 60 it needs.
  w.Seconds(2.0);
  EXPECT_TRUE(slot->IsDisarm()) << "paused frames do not count";
  GameStateManager::Instance().SetIsPauseGame(false);
  w.Seconds(1.1);
  EXPECT_FALSE(slot->IsDisarm());
  // This has to be an ASSERT, because the next line indexes the second message. Its first value is
  // the slot's position.
  ASSERT_EQ(bus.Names(),
            (std::vector<MessageName>{MessageName::StartDisarm, MessageName::EndDisarm}));
  EXPECT_EQ(*bus.bodies[1].Get<int>(0), 102);
}

// In an exchange the displaced tower flies from the drop position to its new slot; the dragged
// tower is already where it was dropped.
TEST_F(BattleTest, AfterAnExchangeOnlyTheDisplacedTowerTravels) {
  World& w = *world;
  w.ClickBuy();
  // A level 3 tower on position 3 meets the bought level 1 tower; unequal levels make the drop an
  // exchange instead of a merge.
  World::Towers().AddTurret({3, TurretType::Doom_Cannon}, false, 3);
  w.Frames(1);
  w.DragTowerOnto(1, 3);
  ASSERT_EQ(World::Owned()[0], "1:1:3");
  // Towers are looked up by slot after the swap, so slot 1 now gives the level 3 tower that was
  // pushed out.
  engine::GameObject* displaced = w.DragTowerOf(1);
  engine::GameObject* dragged = w.DragTowerOf(3);
  // These checks must directly follow the drag, which has run only two frames; the 24 frames below
  // outlast the flight.
  EXPECT_NE(displaced->LocalPosition(), engine::Vec3::Zero()) << "in flight";
  EXPECT_NE(displaced->GetComponent<engine::TweenPosition>(), nullptr);
  EXPECT_FALSE(displaced->GetComponent<DragTowerItem>()->Enabled()) << "no drag during the flight";
  EXPECT_LT(engine::Distance(dragged->Position(), w.Slot(3)->Position()), 1e-4f);
  w.Seconds(0.4);
  EXPECT_EQ(displaced->LocalPosition(), engine::Vec3::Zero());
  EXPECT_TRUE(displaced->GetComponent<DragTowerItem>()->Enabled());
}

}  // namespace
}  // namespace battle_test
