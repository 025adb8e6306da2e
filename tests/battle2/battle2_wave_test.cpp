// Waves: the spawner's schedule, children of skills, restarts and the one result of a wave.

#include "data/store/CommonDataHanadler.h"
#include "online/events/TrackedEvents.h"
#include "tests/battle2/battle2_fixture.h"

namespace battle2_test {
namespace {

// Runs whole waves through the spawner on the fixed clock and checks their schedule, their enemies
// and the result they report. Some tests let the chapter's own levels play, with or without
// towers, and count bus messages and screen calls. The others stop the spawner's routines and hand
// SpawnWave a row of their own, so the scheduled wave cannot mix with it. Time moves only when a
// test steps it, so waits are chosen just before and just after the expected moment.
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
  EXPECT_GT(engine::Distance(Enemys()[0]->Position(), start), 1e-3f);
  EXPECT_LT(engine::Distance(Enemys()[1]->Position(), start), 1e-5f);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

}  // namespace
}  // namespace battle2_test

namespace battle2_test {
namespace {

TEST_F(Battle2Test, TowersOnBattlePositionsWinLevelOneAndTheNextWaveFollows) {
  // Towers go down before the spawner is made, so they stand ready when the first wave comes.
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
  // The chapter starts at level 1, so two wins must leave it at level 3.
  EXPECT_EQ(InstanceDataManager::Instance().ChapterDataManager()->CurrentLevel(), wins + 1);
  EXPECT_GE(hooks->pieces.size(), 12u);
  EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
}

TEST_F(Battle2Test, AWaveNobodyFightsFailsOnceHoweverManyEnemiesArrive) {
  auto firstFails = [] {
    std::vector<std::string> levels;
    for (const auto& e : TrackedEvents::Instance().All()) {
      if (e.name == "first_fail") levels.push_back(e.Value("action"));
    }
    return levels;
  };
  // The event log is a singleton, so entries left from before would spoil the count of first_fail.
  TrackedEvents::Instance().Clear();
  ASSERT_TRUE(CommonDataHanadler::Instance().FirstFailed()) << "a fresh player";
  MakeSpawner();
  Seconds(36);
  // Six enemies walk in level one, yet the wave may report its loss just once.
  EXPECT_EQ(Count(MessageName::FailThisLevel), 1);
  EXPECT_EQ(hooks->Count("fail"), 1);
  EXPECT_EQ(Count(MessageName::CompleteThisLevel), 0);
  EXPECT_EQ(Count(MessageName::ChapterLevelChange), 1);
  // The player's first loss ever is reported once, with its level.
  EXPECT_EQ(firstFails(), (std::vector<std::string>{"1"}));
  EXPECT_FALSE(CommonDataHanadler::Instance().FirstFailed());
  // Time for a further wave to be lost: the failure count grows while first_fail stays at one
  // entry.
  Seconds(40);
  EXPECT_GE(Count(MessageName::FailThisLevel), 2);
  EXPECT_EQ(firstFails().size(), 1u);
}

}  // namespace
}  // namespace battle2_test

namespace battle2_test {
namespace {

TEST_F(Battle2Test, AWaveThatYieldsNoEnemyIsLoggedAndEnds) {
  MakeSpawner();
  world->Frames(2);
  // The two frames let the spawner start; stopping its routines then cancels its own schedule, so
  // the enemies and messages below come from the SpawnWave call alone.
  spawner->StopAllRoutines();
  ChapterDataModel row;
  row.LevelId = 77;
  row.EnemysDic.TryAdd(EnemyOrder::Order_Middle, "1#7;x#101");  // unknown monster, broken entry
  row.EnemysDic.TryAdd(EnemyOrder::Order_1, "");
  EXPECT_EQ(spawner->SpawnWave(row), 0);
  // SpawnWave returns 0 at once, and the end of the empty wave is awaited here. It counts as a
  // victory, so the game does not stall on a level without enemies.
  Seconds(0.5);
  EXPECT_EQ(hooks->Count("victory"), 1);
  EXPECT_EQ(Count(MessageName::CompleteThisLevel), 1);
  ASSERT_FALSE(log.Errors().empty());
  EXPECT_NE(log.Errors().back().find("level 77 has no enemy"), std::string::npos);
}

TEST_F(Battle2Test, WaveEntriesSkipUnknownMonstersAndCountDelaysFromTheWave) {
  MakeSpawner();
  world->Frames(2);
  spawner->StopAllRoutines();
  ChapterDataModel row;
  // Entries are split by ";" and read as delay#monster. Monster 7 is unknown and dropped, the
  // second 101 waits 2.5 s, and the bare 101 has no delay.
  row.EnemysDic.TryAdd(EnemyOrder::Order_1, "1#7;2.5#101;101");
  EXPECT_EQ(spawner->SpawnWave(row), 2);
  ASSERT_EQ(Enemys().size(), 2u);
  // Numbering starts at 1 and the dropped entry takes no number, so the 2.5 s enemy gets it.
  EXPECT_EQ(Enemys()[0]->Name(), "Order_1/1");
  auto* late = Enemys()[0]->GetComponent<EnemyItem>();
  auto* early = Enemys()[1]->GetComponent<EnemyItem>();
  const engine::Vec3 start = TrackTransform::TrackPathLeft.front();
  auto atStart = [&](EnemyItem* e) {
    return engine::Distance(e->Owner().Position(), start) < 1e-5f;
  };
  // At 2.0 s the undelayed enemy has left although it is listed after the 2.5 s one, so delays do
  // not add up along the list. At 3.5 s the late one has left too.
  Seconds(2.0);
  EXPECT_FALSE(atStart(early));
  EXPECT_TRUE(atStart(late));
  Seconds(1.5);
  EXPECT_FALSE(atStart(late));
}

}  // namespace
}  // namespace battle2_test
