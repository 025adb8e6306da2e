// Enemies: the walk, the death and its coins, the one result of a wave, skills.

#include <numeric>

#include "tests/battle2/battle2_fixture.h"

namespace battle2_test {
namespace {

struct Enemies : Battle2Test {
  Enemies() {
    MakeSpawner();
    world->Frames(2);
    spawner->StopAllRoutines();  // the tests make their own enemies, not the level's wave
  }
  static void Kill(EnemyItem* e) { e->Controller().EnemyAtkDamage(BigNumber(1e12)); }
};

TEST_F(Enemies, AWaveEnemyWaitsItsDelayInTenthsThenHeadsForTheSecondPoint) {
  EnemyItem* e = AddEnemy(101, 0, 0.25f);
  const engine::Vec3 start = TrackTransform::TrackPathMiddle[0];
  auto atStart = [&] { return engine::Distance(e->Owner().Position(), start) < 1e-5f; };
  EXPECT_TRUE(atStart());
  EXPECT_EQ(e->posIndex, 1);
  // The counter advances 0.1 at a time; the walk starts with the third advance, about 0.3 s in.
  int steps = 0;
  while (atStart() && steps < 40) {
    Steps(1);
    ++steps;
  }
  EXPECT_GE(steps, 15);
  EXPECT_LE(steps, 19);
  EXPECT_NEAR(e->totalDelayTime, 0.3f, 1e-5f);
  EXPECT_LT(e->Owner().Position().y, start.y);
  EXPECT_EQ(e->posIndex, 1);
}

TEST_F(Enemies, AFastEnemyStillTurnsAtEveryWaypointAndArrivesOnce) {
  EnemyDataModel fast = Monster(101);
  fast.MoveSpeed = 4.0f;  // 0.08 world units a step: far more than the 0.01 waypoint test
  engine::Handle<EnemyItem> handle = AddEnemy(fast);
  AddEnemy(fast);
  int lastIndex = handle->posIndex;
  for (int i = 0; i < 100 && Count(MessageName::FailThisLevel) == 0; ++i) {
    Steps(1);
    EnemyItem* e = handle.Get();
    if (e == nullptr) break;
    EXPECT_LE(e->posIndex, lastIndex + 1);
    lastIndex = e->posIndex;
    // Never off the track: on an axis-aligned track one coordinate matches the leg's line.
    const auto& p = e->Owner().Position();
    const auto& path = TrackTransform::TrackPathMiddle;
    const int k = std::min<int>(e->posIndex, static_cast<int>(path.size()) - 1);
    const engine::Vec3 a = path[k - 1], b = path[k];
    EXPECT_TRUE(std::fabs(p.x - a.x) < 0.011f || std::fabs(p.y - a.y) < 0.011f)
        << i << " " << p.x << "," << p.y << " leg " << k << " " << a.x << "," << a.y << " " << b.x
        << "," << b.y;
    (void)b;
  }
  Steps(10);
  EXPECT_EQ(Count(MessageName::FailThisLevel), 1);
  EXPECT_EQ(hooks->Count("fail"), 1);
}

TEST_F(Enemies, TwoDeathsInOneStepCompleteTheLevelOnceAfterTheVictoryToast) {
  EnemyItem* a = AddEnemy(101);
  EnemyItem* b = AddEnemy(101);
  Kill(a);
  Kill(b);
  world->Frames(1);
  EXPECT_TRUE(Enemys().empty());
  EXPECT_EQ(hooks->Count("victory"), 1);
  EXPECT_EQ(Count(MessageName::CompleteThisLevel), 0);
  EXPECT_EQ(Count(MessageName::EnemyDie), 2);
  Seconds(0.4);
  EXPECT_EQ(Count(MessageName::CompleteThisLevel), 1);
  EXPECT_EQ(hooks->pieces, (std::vector<int>{4, 4}));
}

TEST_F(Enemies, ADeathSettledAfterARestartReportsNothing) {
  EnemyItem* a = AddEnemy(101);
  Kill(a);
  // The level is lost and replayed before the death is settled.
  Message::MessageManager::Instance().SendMessage(MessageName::ReShowLevel);
  Seconds(1);
  EXPECT_EQ(hooks->Count("victory"), 0);
  EXPECT_EQ(Count(MessageName::CompleteThisLevel), 0);
}

TEST_F(Enemies, AWaveEndsInOneResultAWinAfterALossIsNotReported) {
  EnemyItem* a = AddEnemy(101);
  EnemyItem* b = AddEnemy(101);
  b->EnemyArrivedEnd();
  a->EnemyArrivedEnd();
  EXPECT_EQ(Count(MessageName::FailThisLevel), 1);
}

TEST_F(Enemies, CoinPiecesPayTheWholeAmount) {
  EXPECT_EQ(EnemyDieController::CoinPieces(7, false), (std::vector<int>{7}));
  const auto boss = EnemyDieController::CoinPieces(100, true);
  ASSERT_EQ(boss.size(), 15u);
  EXPECT_EQ(boss.front(), 6);
  EXPECT_EQ(boss.back(), 6 + 10);  // the remainder rides on the last piece
  EXPECT_EQ(std::accumulate(boss.begin(), boss.end(), 0), 100);
}

TEST_F(Enemies, ASplitEnemyListsItsChildrenBeforeItsDeathAndNeverCompletesTheLevel) {
  EnemyItem* parent = AddEnemy(106);
  Steps(60);
  const engine::Vec3 where = parent->Owner().Position();
  const int index = parent->posIndex;
  Kill(parent);
  ASSERT_EQ(Enemys().size(), 3u);  // listed at once, in the same call
  EXPECT_EQ(Enemys()[1]->Name(), "Order_1/1");
  EXPECT_EQ(Enemys()[2]->Name(), "Order_2/2");
  auto* child = Enemys()[1]->GetComponent<EnemyItem>();
  EXPECT_EQ(child->posIndex, std::min<int>(index, TrackTransform::TrackPathLeft.size() - 1));
  (void)where;
  Seconds(1);
  EXPECT_EQ(Enemys().size(), 2u);
  EXPECT_EQ(hooks->Count("victory"), 0);
  EXPECT_EQ(Count(MessageName::CompleteThisLevel), 0);
}

TEST_F(Enemies, ADeadSummonerSummonsNoMore) {
  EnemyItem* summoner = AddEnemy(108);
  Seconds(6.5);  // the first summon at a little over 6 s, its children 0.5 s later
  EXPECT_EQ(Enemys().size(), 1u);
  Seconds(0.6);
  EXPECT_EQ(Enemys().size(), 3u);
  Kill(summoner);
  Seconds(8);
  // Its body stays a moment for the death frames, but no further summon comes.
  EXPECT_EQ(Enemys().size(), 2u);
}

TEST_F(Enemies, OnlyABossBringsTheWeakenOfferAndItClearsTheWholeWave) {
  InstanceDataManager::Instance().ChapterDataManager()->JumpLevel(10);  // a boss level
  world->Frames(2);
  spawner->StopAllRoutines();
  ASSERT_TRUE(InstanceDataManager::Instance().ChapterDataManager()->ChapterDataModel()->IsBoss);
  EnemyDataModel bossRow = Monster(101);
  bossRow.EnemyType = 100;
  // The weakened boss arrives and the offer comes; every enemy leaves the field with the list.
  AddEnemy(101);
  EnemyItem* boss = AddEnemy(bossRow);
  AddEnemy(101);
  boss->Controller().EnemyAtkDamage(BigNumber(bossRow.EnemyHp).Times(0.8));
  boss->EnemyArrivedEnd();
  EXPECT_EQ(hooks->Count("cut 100"), 1);
  EXPECT_EQ(Count(MessageName::FailThisLevel), 0);
  EXPECT_TRUE(Enemys().empty());
  world->Frames(1);
  EXPECT_EQ(world->engine.FindObjectsOfType<EnemyItem>(true).size(), 0u);
  // Replayed: a walker at a fifth of its hit points is no boss, its arrival fails the level.
  Message::MessageManager::Instance().SendMessage(MessageName::ReShowLevel);
  spawner->StopAllRoutines();
  EnemyItem* walker = AddEnemy(101);
  walker->Controller().EnemyAtkDamage(BigNumber(Monster(101).EnemyHp).Times(0.8));
  walker->EnemyArrivedEnd();
  EXPECT_EQ(hooks->Count("cut 100"), 1);
  EXPECT_EQ(Count(MessageName::FailThisLevel), 1);
}

}  // namespace
}  // namespace battle2_test
