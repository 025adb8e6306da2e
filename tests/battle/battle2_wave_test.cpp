// Waves: the spawner's schedule, children of skills, restarts and the one result of a wave.

#include "tests/battle/battle2_fixture.h"

namespace battle2_test {
namespace {

TEST_F(Battle2Test, LevelOneWaveComesFiveSecondsAfterTheStartOnTheMiddleTrack) {
  MakeSpawner();
  Seconds(4.9);
  EXPECT_TRUE(Enemys().empty());
  Seconds(0.2);
  ASSERT_EQ(Enemys().size(), 6u);
  EXPECT_EQ(Count(MessageName::CreateEnemy), 6);
  EXPECT_EQ(Enemys()[0]->Name(), "Order_Middle/1");
  EXPECT_EQ(Enemys()[5]->Name(), "Order_Middle/6");
  // The first walks at once, the second waits its 1.8 s on the first point.
  const engine::Vec3 start = TrackTransform::TrackPathMiddle.front();
  Seconds(1.0);
  EXPECT_NE(Enemys()[0]->Position(), start);
  EXPECT_EQ(Enemys()[1]->Position(), start);
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

}  // namespace
}  // namespace battle2_test

namespace battle2_test {
namespace {

TEST_F(Battle2Test, TowersOnBattlePositionsWinLevelOneAndTheNextWaveFollows) {
  PlaceTower(TurretType::Doom_Cannon, 2, 101);
  PlaceTower(TurretType::Doom_Cannon, 2, 102);
  MakeSpawner();
  Seconds(60);
  // Each won wave reports once and the chapter moves on by one level each time.
  const int wins = Count(MessageName::CompleteThisLevel);
  EXPECT_GE(wins, 2);
  EXPECT_EQ(Count(MessageName::FailThisLevel), 0);
  EXPECT_EQ(hooks->Count("victory"), wins);
  EXPECT_EQ(Count(MessageName::ChapterLevelChange), wins);
  EXPECT_EQ(InstanceDataManager::Instance().ChapterDataManager()->CurrentLevel(), wins + 1);
  EXPECT_GE(hooks->pieces.size(), 12u);
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(Battle2Test, AWaveNobodyFightsFailsOnceHoweverManyEnemiesArrive) {
  MakeSpawner();
  Seconds(36);
  EXPECT_EQ(Count(MessageName::FailThisLevel), 1);
  EXPECT_EQ(hooks->Count("fail"), 1);
  EXPECT_EQ(Count(MessageName::CompleteThisLevel), 0);
  EXPECT_EQ(Count(MessageName::ChapterLevelChange), 1);
}

}  // namespace
}  // namespace battle2_test
