// Enemies: the walk, the death and its coins, the one result of a wave, skills.

#include <numeric>

#include "battle/Emplacement.h"
#include "battle/TurretDataUtils.h"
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

// On each of the three tracks, from the first step to the end: a figure walking across faces
// its way (right: 0, left: 180), and keeps its facing on a leg straight up or down.
TEST_F(Enemies, AnEnemysFigureFacesTheWayItWalksAcross) {
  EnemyDataModel fast = Monster(101);
  fast.MoveSpeed = 4.0f;  // 0.08 world units a step
  int turns = 0;
  for (int order : {0, 1, 2}) {
    engine::Handle<EnemyItem> handle = AddEnemy(fast, order);
    const int points = static_cast<int>(TrackTransform::GetTrackPath(order).size());
    engine::Vec3 was = handle->Owner().Position();
    float facing = handle->_EnemyTransform.Get()->LocalEulerAngles().y;
    for (int i = 0; i < 500 && handle.Alive() && handle->posIndex < points; ++i) {
      Steps(1);
      EnemyItem* e = handle.Get();
      if (e == nullptr) break;
      const float dx = e->Owner().Position().x - was.x;
      if (std::fabs(dx) > 0.01f) {
        const float want = dx > 0.0f ? 0.0f : 180.0f;
        turns += want != facing;
        facing = want;
      }
      EXPECT_EQ(e->_EnemyTransform.Get()->LocalEulerAngles().y, facing)
          << "track " << order << ", step " << i;
      EXPECT_EQ(e->rotation.y, facing) << "track " << order << ", step " << i;
      was = e->Owner().Position();
    }
  }
  EXPECT_GT(turns, 0) << "the tracks go both ways across";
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

TEST_F(Enemies, AHitDimsTheFigureForATenthOfASecondOverItsTint) {
  const engine::Color white{}, green{114 / 255.0f, 1.0f, 168 / 255.0f, 1.0f};
  const float dim = 1.0f - 92 / 255.0f;
  for (int tower : {1001, 1002}) {  // a plain blow, a poisoning one
    SCOPED_TRACE(tower);
    EnemyItem* e = AddEnemy(101);
    Steps(2);
    engine::SkeletonAnimation* body = e->skeletonAnimation.Get();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->color, white);
    e->HitDamage(Row(tower), Tower(TurretDataUtils::GetTurretType(tower)));
    Steps(1);
    const engine::Color tint = tower == 1002 ? green : white;
    EXPECT_NEAR(body->color.r, tint.r * dim, 1e-4f);
    EXPECT_NEAR(body->color.g, tint.g * dim, 1e-4f);
    Steps(6);
    EXPECT_EQ(body->color, tint) << "the flash is over after 0.1 s";
  }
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

// Skill 1: three seconds of walking, one of standing, over and over.
TEST_F(Enemies, AStopAndGoEnemyStandsOneSecondAfterEveryThreeOfWalking) {
  EnemyItem* e = AddEnemy(104);
  auto at = [&](double seconds) {
    Seconds(seconds);
    return e->Owner().Position();
  };
  const engine::Vec3 a = at(2.0), b = at(0.6);
  EXPECT_GT(engine::Distance(a, b), 0.01f) << "walking";
  const engine::Vec3 c = at(0.7), d = at(0.5);
  EXPECT_EQ(c, d) << "standing between 3.3 s and 3.8 s";
  EXPECT_TRUE(e->SkillController().StopMoving());
  const engine::Vec3 f = at(0.6);
  EXPECT_GT(engine::Distance(d, f), 0.01f) << "walking again";
}

// Skill 2: four seconds still, then a jump of 0.25 along the middle track.
TEST_F(Enemies, AFlashEnemyJumpsAlongTheMiddleTrackAfterItsPause) {
  EnemyItem* e = AddEnemy(105);
  const auto& path = TrackTransform::TrackPathMiddle;
  ASSERT_GE(path.size(), 2u);
  const engine::Vec3 start = path[0];
  EXPECT_LT(engine::Distance(e->Owner().Position(), start), 1e-5f);
  Seconds(3.8);
  EXPECT_LT(engine::Distance(e->Owner().Position(), start), 1e-5f) << "it never walks";
  Seconds(0.5);
  // Where 0.25 along the track lies.
  float left = 0.25f;
  engine::Vec3 expected = start;
  for (std::size_t k = 1; k < path.size(); ++k) {
    const float leg = engine::Distance(expected, path[k]);
    if (leg >= left) {
      expected = expected + (path[k] - expected) * (left / leg);
      break;
    }
    left -= leg;
    expected = path[k];
  }
  EXPECT_NEAR(e->Owner().Position().x, expected.x, 1e-4f);
  EXPECT_NEAR(e->Owner().Position().y, expected.y, 1e-4f);
}

// Skill 6: every 8 s the nearest open battle position is silenced for 2 s.
TEST_F(Enemies, ADisarmerSilencesTheNearestBattlePositionForItsTime) {
  engine::GameObject* field = TurretDataUtils::GetBattlesParent();
  ASSERT_NE(field, nullptr);
  const auto positions = field->GetComponentsInChildren<LaunchingEmplacement>();
  ASSERT_GE(positions.size(), 2u);
  auto disarmed = [&] {
    std::vector<LaunchingEmplacement*> out;
    for (auto* p : positions) {
      if (p->IsDisarm()) out.push_back(p);
    }
    return out;
  };
  EnemyItem* e = AddEnemy(112);
  Seconds(7.8);
  EXPECT_TRUE(disarmed().empty());
  Seconds(0.4);
  const auto silenced = disarmed();
  ASSERT_EQ(silenced.size(), 1u);
  const float nearest = engine::Distance(silenced[0]->Owner().Position(), e->Owner().Position());
  for (auto* p : positions) {
    EXPECT_GE(engine::Distance(p->Owner().Position(), e->Owner().Position()) + 0.02f, nearest);
  }
  Seconds(2.1);
  EXPECT_TRUE(disarmed().empty()) << "the silence ends after 2 s";
}

TEST_F(Enemies, ADeathWhoseChildListYieldsNoneCountsAsOneWithoutChildren) {
  struct Case {
    const char* childList;
    bool split;
    std::size_t children;
  };
  const Case cases[] = {
      {"0#107;0.3#107", true, 2},
      {"0#111", false, 1},
      {"0#7", true, 0},  // no monster 7
      {"", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.childList);
    Enemys().clear();
    std::unique_ptr<EnemyBaseSkill> skill;
    if (c.split) {
      skill = std::make_unique<EnemySplitSkill>(c.childList);
    } else {
      skill = std::make_unique<EnemyDollSkill>(c.childList);
    }
    skill->TriggerSkill(1, TrackTransform::TrackPathMiddle[0], true);
    EXPECT_EQ(Enemys().size(), c.children);
    // Only a death that listed children leaves the level to them.
    EXPECT_EQ(skill->ProduceChild, c.children > 0);
  }
}

// Skill 5: three children at the death, listed at once.
TEST_F(Enemies, ADollLeavesItsThreeChildrenWhereItDied) {
  EnemyItem* doll = AddEnemy(110);
  Steps(60);
  const engine::Vec3 where = doll->Owner().Position();
  Kill(doll);
  ASSERT_EQ(Enemys().size(), 4u);
  for (std::size_t i = 1; i < 4; ++i) {
    auto* child = Enemys()[i]->GetComponent<EnemyItem>();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->Data().EnemyId, 111);
    EXPECT_LT(engine::Distance(child->Owner().Position(), where), 0.05f);
  }
  Seconds(1);
  EXPECT_EQ(Enemys().size(), 3u);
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
