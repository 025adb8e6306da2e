// Towers in play and their bullets: aiming, cadence, strategies, targets and every bullet kind.

#include <cmath>
#include <functional>

#include "tests/battle2/battle2_fixture.h"

namespace battle2_test {
namespace {

TEST(TowerAim, AngleFromUpCounterClockwise) {
  struct Case {
    engine::Vec3 d;
    float aim;
  };
  const Case cases[] = {{{0, 1, 0}, 0.0f},
                        {{1, 0, 0}, -90.0f},
                        {{0, -1, 0}, 180.0f},
                        {{1, -1, 0}, -135.0f},
                        {{-1, 0, 0}, 90.0f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(InPlayTowerShooter::AimAngle(c.d), c.aim, 0.01f) << c.d.x << "," << c.d.y;
  }
}

TEST(TowerAim, Cadence) {
  EXPECT_NEAR(InPlayTowerShooter::ShotLimit(1.5f, 0.5f, 1.5f), 0.6667f, 1e-3f);
  EXPECT_FLOAT_EQ(InPlayTowerShooter::ShotLimit(0.4f, 0.0f, 1.0f), 0.4f);
}

TEST_F(Battle2Test, ShotStrategiesByAttackType) {
  for (int type : {1, 3, 4}) {
    EXPECT_TRUE(dynamic_cast<NormalShot*>(InPlayTowerShooter::MakeShot(type).get())) << type;
  }
  EXPECT_TRUE(dynamic_cast<MultipleShot*>(InPlayTowerShooter::MakeShot(2).get()));
  EXPECT_EQ(InPlayTowerShooter::MakeShot(0), nullptr);
  EXPECT_EQ(InPlayTowerShooter::MakeShot(5), nullptr);
}

struct Fire : Battle2Test {
  Fire() {
    MakeSpawner();
    world->Frames(2);
    spawner->StopAllRoutines();
    record = std::make_shared<UserOwnedTurretModel>();
    record->OwnedTurretData = MakeTurretData(1, TurretType::Doom_Cannon);
    record->OwnedTurretPos = 101;
    start = world->engine.CreateObject("Start", bulletLayer);
  }
  // An enemy that never walks, at a world point.
  EnemyItem* StandingEnemy(engine::Vec3 at, double hp = 1e9) {
    EnemyDataModel still = Monster(101);
    still.MoveSpeed = 0.0f;
    still.EnemyHp = BigNumber(hp);
    EnemyItem* e = AddEnemy(still);
    e->Owner().SetPosition(at);
    return e;
  }
  BaseBulletItem* Shoot(int bulletType, EnemyItem* target, const TurretAttributeModel& row,
                        engine::Vec3 from) {
    start->SetPosition(from);
    engine::GameObject* o = PoolManager::Instance().SpwanPoolGo(PoolType::Bullet, {bulletType});
    o->SetParent(bulletLayer, false);
    auto* b = o->GetComponent<BaseBulletItem>();
    b->InitBullet(target ? &target->Owner() : nullptr, *start, row, record);
    return b;
  }
  // Hit points lost, as a plain number.
  static double Lost(EnemyItem* e) {
    BigNumber full(1e9);
    BigNumber left;
    left.SetNumber(e->Controller().CurrentHp());
    return full.Number() * std::pow(1000.0, full.Units()) -
           left.Number() * std::pow(1000.0, left.Units());
  }

  OwnedTurretPtr record;
  engine::GameObject* start = nullptr;
};

TEST_F(Fire, ANewBulletWaitsThenFliesAReusedOneFliesAtOnce) {
  EnemyItem* target = StandingEnemy({0.0f, 0.5f, 0.0f});
  TurretAttributeModel row = Row(1001);
  BaseBulletItem* b = Shoot(101, target, row, {0.0f, -0.5f, 0.0f});
  Steps(4);  // 0.08 s: still waiting
  EXPECT_EQ(b->Owner().Position(), engine::Vec3(0.0f, -0.5f, 0.0f));
  Steps(60);
  EXPECT_FALSE(b->IsShot());
  EXPECT_NEAR(Lost(target), 10.0, 1e-3);
  // The same object again: no wait.
  BaseBulletItem* again = Shoot(101, target, row, {0.0f, -0.5f, 0.0f});
  EXPECT_EQ(again, b);
  Steps(1);
  EXPECT_GT(again->Owner().Position().y, -0.5f);
}

TEST_F(Fire, ABulletEndsAtItsTargetWhateverTheLayerScale) {
  // A layer scaled so that one 30-unit step is 0.5 world units would jump over the 0.03 hit
  // distance forever; the step stops at the target instead.
  bulletLayer->SetLocalScale({16.0f, 16.0f, 1.0f});
  EnemyItem* target = StandingEnemy({0.1f, 0.37f, 0.0f});
  BaseBulletItem* b = Shoot(101, target, Row(1001), {0.0f, -0.6f, 0.0f});
  Steps(30);
  EXPECT_FALSE(b->IsShot());
  EXPECT_NEAR(Lost(target), 10.0, 1e-3);
}

// The bullets whose hit plays an animation: the plain one and the tracking one, each with the
// attribute row of a tower that fires it.
struct HitAnimatedBullet {
  int bulletType;
  int attributeId;
};
constexpr HitAnimatedBullet kHitAnimatedBullets[] = {{101, 1001}, {501, 1005}};

TEST_F(Fire, AHitAnimationEndsItsOwnFlightOnlyAndPutsATrackingPictureBack) {
  for (const HitAnimatedBullet& c : kHitAnimatedBullets) {
    SCOPED_TRACE(c.bulletType);
    const TurretAttributeModel row = Row(c.attributeId);
    EnemyItem* near = StandingEnemy({0.0f, -0.42f, 0.0f});
    EnemyItem* far = StandingEnemy({0.0f, 0.9f, 0.0f});
    BaseBulletItem* b = Shoot(c.bulletType, near, row, {0.0f, -0.5f, 0.0f});
    for (int i = 0; i < 40 && !b->IsHited(); ++i) Steps(1);
    ASSERT_TRUE(b->IsHited());
    ASSERT_TRUE(b->IsShot()) << "its hit animation plays";
    // Ended before its animation did, and fired again from the pool at once.
    b->RecycleBullet();
    BaseBulletItem* again = Shoot(c.bulletType, far, row, {0.0f, -0.5f, 0.0f});
    ASSERT_EQ(again, b);
    Steps(10);  // 0.2 s: the first flight's 0.1 s animation is over
    EXPECT_TRUE(again->IsShot()) << "the old animation left the new flight alone";
    EXPECT_FALSE(again->IsHited());
    Steps(90);
    EXPECT_FALSE(again->IsShot()) << "its own animation ended it";
    EXPECT_GT(Lost(far), 0.0);
    EXPECT_EQ(again->bulletSprite->Owner().LocalPosition(), engine::Vec3{});
    world->engine.Destroy(&near->Owner());
    world->engine.Destroy(&far->Owner());
  }
}

TEST_F(Fire, AFinishedHitPictureIsGoneWhenTheBulletFliesAgain) {
  for (const HitAnimatedBullet& c : kHitAnimatedBullets) {
    SCOPED_TRACE(c.bulletType);
    const TurretAttributeModel row = Row(c.attributeId);
    EnemyItem* target = StandingEnemy({0.0f, 0.5f, 0.0f});
    BaseBulletItem* b = Shoot(c.bulletType, target, row, {0.0f, -0.5f, 0.0f});
    for (int i = 0; i < 200 && b->IsShot(); ++i) Steps(1);
    ASSERT_FALSE(b->IsShot()) << "its hit animation ended the flight";
    BaseBulletItem* again = Shoot(c.bulletType, target, row, {0.0f, -0.5f, 0.0f});
    ASSERT_EQ(again, b);
    Steps(2);
    ASSERT_FALSE(again->IsHited());
    engine::SpriteAnimation* hit = c.bulletType == 101
                                       ? static_cast<NormalBullet*>(again)->_BulletAnim.Get()
                                       : static_cast<TrackBullet*>(again)->_BulletAnim.Get();
    ASSERT_NE(hit, nullptr);
    EXPECT_FALSE(hit->Owner().ActiveInHierarchy()) << "the last hit's picture flies along";
    world->engine.Destroy(&target->Owner());
  }
}

TEST_F(Fire, AFlightStepStartsFromWhereTheObjectsAreAfterAMoveFromOutside) {
  struct Case {
    const char* name;
    std::function<void(BaseBulletItem&, EnemyItem&)> move;
  };
  const Case cases[] = {
      {"the bullet put elsewhere",
       [](BaseBulletItem& b, EnemyItem&) {
         b.Owner().SetPosition({0.3f, -0.4f, 0.0f});
       }},
      {"its layer shaken",
       [this](BaseBulletItem&, EnemyItem&) {
         bulletLayer->SetLocalPosition(bulletLayer->LocalPosition() +
                                       engine::Vec3{40.0f, -25.0f, 0.0f});
       }},
      {"the target moved",
       [](BaseBulletItem&, EnemyItem& e) {
         e.Owner().SetPosition({-0.5f, 0.7f, 0.0f});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnemyItem* target = StandingEnemy({0.0f, 0.9f, 0.0f});
    BaseBulletItem* b = Shoot(101, target, Row(1001), {0.0f, -0.5f, 0.0f});
    Steps(7);  // past its wait, a step or two into its flight
    ASSERT_TRUE(b->IsShot());
    c.move(*b, *target);
    const engine::Vec3 from = b->Owner().LocalPosition();
    const engine::Vec3 toward =
        (bulletLayer->InverseTransformPoint(target->Owner().Position()) - from).Normalized();
    Steps(1);
    const engine::Vec3 step = b->Owner().LocalPosition() - from;
    EXPECT_NEAR(step.Length(), BaseBulletItem::BULLET_SPEED, 1e-3);
    EXPECT_NEAR(step.x / BaseBulletItem::BULLET_SPEED, toward.x, 1e-4);
    EXPECT_NEAR(step.y / BaseBulletItem::BULLET_SPEED, toward.y, 1e-4);
    b->RecycleBullet();
    world->engine.Destroy(&target->Owner());
    world->Frames(1);
  }
}

TEST_F(Fire, ABulletWhoseTargetIsGoneEndsWithoutDamage) {
  EnemyItem* target = StandingEnemy({0.0f, 0.5f, 0.0f});
  EnemyItem* bystander = StandingEnemy({0.0f, 0.5f, 0.0f});
  BaseBulletItem* b = Shoot(101, target, Row(1001), {0.0f, -0.5f, 0.0f});
  world->engine.Destroy(&target->Owner());
  Steps(60);
  EXPECT_FALSE(b->IsShot());
  EXPECT_EQ(Lost(bystander), 0.0);
}

TEST_F(Fire, ATrackingBulletTurnsAfterItsMovingTargetAndHitsIt) {
  const TurretAttributeModel row = Row(1005);
  EnemyItem* target = StandingEnemy({0.6f, -0.5f, 0.0f});
  BaseBulletItem* b = Shoot(501, target, row, {0.0f, -0.5f, 0.0f});
  ASSERT_NE(dynamic_cast<TrackBullet*>(b), nullptr);
  Steps(12);
  ASSERT_TRUE(b->IsShot());
  ASSERT_GT(b->Owner().Position().x, 0.0f) << "on its way";
  EXPECT_NEAR(b->Owner().LocalEulerAngles().z, -90.0f, 0.5f) << "its nose points right";
  // The target moves behind it: the bullet turns round and still lands.
  target->Owner().SetPosition({-0.4f, 0.3f, 0.0f});
  Steps(2);
  EXPECT_GT(b->Owner().LocalEulerAngles().z, 0.0f) << "it turned towards the upper left";
  Steps(90);
  EXPECT_FALSE(b->IsShot());
  EXPECT_GT(Lost(target), 0.0);
}

TEST_F(Fire, ABombHitsEveryoneInsideItsRadius) {
  TurretAttributeModel row = Row(1004);
  row.ScatteringRadius = 0.2f;
  EnemyItem* target = StandingEnemy({0.0f, 0.3f, 0.0f});
  EnemyItem* near = StandingEnemy({0.15f, 0.3f, 0.0f});
  EnemyItem* far = StandingEnemy({0.25f, 0.3f, 0.0f});
  Shoot(401, target, row, {0.0f, -0.3f, 0.0f});
  Steps(60);
  EXPECT_GT(Lost(target), 0.0);
  EXPECT_GT(Lost(near), 0.0);
  EXPECT_EQ(Lost(far), 0.0);
}

TEST_F(Fire, ARingHitsEachEnemyOnceAndEndsPastItsRange) {
  TurretAttributeModel row = Row(1008);
  row.Range = 0.5f;
  // 200 local units of the layer from the ring's centre.
  const float unit = bulletLayer->LossyScale().x;
  EnemyItem* e = StandingEnemy({0.0f, 200.0f * unit, 0.0f});
  auto* ring = static_cast<CircleWaveBullet*>(Shoot(801, nullptr, row, {0.0f, 0.0f, 0.0f}));
  double lost = 0.0;
  int hits = 0;
  for (int i = 0; i < 120 && ring->IsShot(); ++i) {
    Steps(1);
    if (Lost(e) != lost) {
      ++hits;
      lost = Lost(e);
      EXPECT_GT(ring->CircleRadius(), 170.0f);
      EXPECT_LT(ring->CircleRadius(), 230.0f);
    }
  }
  EXPECT_EQ(hits, 1);
  EXPECT_FALSE(ring->IsShot());
  EXPECT_EQ(ring->AnimSpeed(), 1000.0f);  // a later wave of the same object grows faster
}

TEST_F(Fire, ATowerFightsTheEarliestSpawnedEnemyInRangeNotTheNearest) {
  PlaceTower(TurretType::Doom_Cannon, 1, 101);
  auto* tower = world->TowerOf(101)->GetInPlayTower();
  auto* shooter = dynamic_cast<InPlayTowerShooter*>(tower);
  ASSERT_NE(shooter, nullptr);
  const engine::Vec3 at = shooter->Owner().Parent()->Position();
  const float range = shooter->AttributeModel().Range;
  EnemyItem* edge = StandingEnemy(at + engine::Vec3{range, 0.0f, 0.0f});  // exactly at range: out
  EnemyItem* first = StandingEnemy(at + engine::Vec3{0.0f, range * 0.9f, 0.0f});
  EnemyItem* nearer = StandingEnemy(at + engine::Vec3{0.0f, range * 0.2f, 0.0f});
  Steps(2);
  EXPECT_EQ(shooter->CurrentTarget(), &first->Owner());
  (void)edge;
  (void)nearer;
  // A fresh tower fires as soon as it is aimed: bullets leave within the first half second.
  Steps(25);
  EXPECT_GT(bulletLayer->GetComponentsInChildren<BaseBulletItem>().size(), 0u);
}

// The towers read the enemies' positions from their last steps: those must be where the
// objects are, also once the field under the enemies has moved (a camera shake) and after a
// death, and an enemy that never stepped is read from its object.
TEST_F(Fire, TheEnemiesPositionsOfTheirLastStepsAreWhereTheirObjectsAre) {
  EnemyItem* walker = AddEnemy(101);
  const engine::Handle<engine::GameObject> handle = &walker->Owner();
  EXPECT_EQ(EnemySpots::Find(handle), nullptr) << "not stepped yet";
  Steps(3);
  auto readsAsObject = [&](const char* when) {
    ASSERT_TRUE(EnemySpots::FieldUnmoved()) << when;
    const engine::Vec3* spot = EnemySpots::Find(handle);
    ASSERT_NE(spot, nullptr) << when;
    EXPECT_EQ(*spot, walker->Owner().Position()) << when;
  };
  readsAsObject("walking");
  engine::GameObject* platform = walker->Owner().Parent();
  platform->SetLocalPosition(platform->LocalPosition() + engine::Vec3{40.0f, -25.0f, 0.0f});
  EXPECT_FALSE(EnemySpots::FieldUnmoved()) << "the field moved after the last step";
  Steps(1);
  readsAsObject("after the field moved");
  // A tower sees an enemy's move with the field at its next search. The enemy stands behind
  // it, so that the tower turns for many steps before it fires (a shot holds the target).
  PlaceTower(TurretType::Doom_Cannon, 1, 101);
  auto* shooter = dynamic_cast<InPlayTowerShooter*>(world->TowerOf(101)->GetInPlayTower());
  ASSERT_NE(shooter, nullptr);
  const float range = shooter->AttributeModel().Range;
  EnemyItem* near = StandingEnemy(shooter->Owner().Parent()->Position() +
                                  engine::Vec3{0.0f, -range * 0.5f, 0.0f});
  Steps(1);
  ASSERT_NE(shooter->CurrentTarget(), nullptr);
  ASSERT_FALSE(shooter->IsInShot());
  platform->SetLocalPosition(platform->LocalPosition() + engine::Vec3{0.0f, 1e4f, 0.0f});
  Steps(1);
  EXPECT_EQ(shooter->CurrentTarget(), nullptr) << "both enemies are far off now";
  const engine::Handle<engine::GameObject> gone = &near->Owner();
  world->engine.Destroy(&near->Owner());
  world->Frames(1);
  EXPECT_EQ(EnemySpots::Find(gone), nullptr) << "destroyed";
}

// The entries follow the crowd through deaths, new enemies in freed slots and the emptying of
// a table grown full of holes: every listed enemy reads where its object is, looked up alone or
// in the list's order, and a new enemy reads nothing before its first step.
TEST_F(Fire, TheEnemiesPositionsHoldThroughDeathsAndNewEnemies) {
  auto listReadsAsObjects = [&](const char* when) {
    ASSERT_TRUE(EnemySpots::FieldUnmoved()) << when;
    std::size_t cursor = 0;
    for (const auto& handle : Enemys()) {
      const engine::GameObject* enemy = handle.Get();
      if (enemy == nullptr) continue;
      const engine::Vec3* alone = EnemySpots::Find(handle);
      const engine::Vec3* inOrder = EnemySpots::Find(handle, cursor);
      ASSERT_NE(alone, nullptr) << when << ": " << enemy->Name();
      ASSERT_EQ(inOrder, alone) << when << ": " << enemy->Name();
      EXPECT_EQ(*alone, enemy->Position()) << when << ": " << enemy->Name();
    }
  };
  std::vector<EnemyItem*> crowd;
  for (int i = 0; i < 60; ++i) crowd.push_back(AddEnemy(101, i % 3));
  Steps(2);
  listReadsAsObjects("all walking");
  // Every other one, then most of the rest, leave the field; new ones come between.
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = round; i < crowd.size(); i += 2) {
      if (crowd[i] == nullptr) continue;
      world->engine.Destroy(&crowd[i]->Owner());
      crowd[i] = nullptr;
    }
    world->Frames(1);
    std::erase_if(Enemys(), [](const auto& h) { return !h.Alive(); });
    EnemyItem* fresh = AddEnemy(101, round);
    const engine::Handle<engine::GameObject> freshHandle = &fresh->Owner();
    EXPECT_EQ(EnemySpots::Find(freshHandle), nullptr) << "not stepped yet, round " << round;
    std::size_t cursor = 0;
    EXPECT_EQ(EnemySpots::Find(freshHandle, cursor), nullptr) << "round " << round;
    crowd.push_back(fresh);
    Steps(2);
    listReadsAsObjects(round == 0 ? "after half left" : "after most left");
  }
}

// The tower turns toward its target; its level mark stays upright just below it.
TEST_F(Fire, ATurningTowerKeepsItsLevelMarkUprightBelowIt) {
  PlaceTower(TurretType::Doom_Cannon, 1, 101);
  auto* shooter = dynamic_cast<InPlayTowerShooter*>(world->TowerOf(101)->GetInPlayTower());
  ASSERT_NE(shooter, nullptr);
  engine::Label* level = shooter->_InPlayLevelLabel.Get();
  ASSERT_NE(level, nullptr);
  const engine::Vec3 below = level->Owner().Position() - shooter->Owner().Position();
  ASSERT_LT(below.y, 0.0f);
  const engine::Vec3 at = shooter->Owner().Parent()->Position();
  StandingEnemy(at + engine::Vec3{shooter->AttributeModel().Range * 0.8f, 0.0f, 0.0f});
  Steps(40);
  ASSERT_LT(shooter->InPlayRotate()->EulerAngles().z, -45.0f) << "it turned to the right";
  const engine::Vec3 now = level->Owner().Position() - shooter->Owner().Position();
  EXPECT_NEAR(now.x, below.x, 1e-3f);
  EXPECT_NEAR(now.y, below.y, 1e-3f);
  EXPECT_NEAR(level->Owner().EulerAngles().z, 0.0f, 1e-3f);
}

TEST_F(Fire, ADisarmSilencesOnlyItsOwnPosition) {
  PlaceTower(TurretType::Doom_Cannon, 1, 101);
  auto* shooter = dynamic_cast<InPlayTowerShooter*>(world->TowerOf(101)->GetInPlayTower());
  ASSERT_NE(shooter, nullptr);
  auto& bus = Message::MessageManager::Instance();
  bus.SendMessage(MessageName::StartDisarm, {102});
  EXPECT_FALSE(shooter->IsDisarm());
  bus.SendMessage(MessageName::StartDisarm, {101});
  EXPECT_TRUE(shooter->IsDisarm());
  const float interval = shooter->FiringInterval();
  Steps(10);
  EXPECT_EQ(shooter->FiringInterval(), interval);  // a disarmed tower's clock stands still
  bus.SendMessage(MessageName::EndDisarm, {101});
  EXPECT_FALSE(shooter->IsDisarm());
}

TEST_F(Fire, MultipleShotServesTheFirstThreeInRange) {
  PlaceTower(TurretType::Threepeater, 1, 101);
  auto* shooter = dynamic_cast<InPlayTowerShooter*>(world->TowerOf(101)->GetInPlayTower());
  ASSERT_NE(shooter, nullptr);
  const engine::Vec3 at = shooter->Owner().Parent()->Position();
  std::vector<EnemyItem*> enemies;
  for (int i = 0; i < 5; ++i) {
    enemies.push_back(StandingEnemy(at + engine::Vec3{0.05f * i, 0.2f, 0.0f}));
  }
  MultipleShot shot;
  shot.Shot(record, shooter->AttributeModel(), nullptr, *shooter->_ShotPos.Get());
  std::vector<engine::GameObject*> targets;
  for (auto* b : bulletLayer->GetComponentsInChildren<BaseBulletItem>()) {
    if (b->IsShot()) targets.push_back(b->Target());
  }
  ASSERT_EQ(targets.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(std::find(targets.begin(), targets.end(), &enemies[i]->Owner()), targets.end()) << i;
  }
}

}  // namespace
}  // namespace battle2_test
