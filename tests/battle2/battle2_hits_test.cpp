// Hits and debuffs: blows, amplification, poison ticks, slows and the weakened boss.

#include <cmath>

#include "shell/RandomUtil.h"
#include "tests/battle2/battle2_fixture.h"

namespace battle2_test {
namespace {

// Drives a single EnemyController by hand, with no spawner or track, to pin down how blows and
// debuffs change its hit points, labels and speed. The constructor gives it a monster of 100 hit
// points and speed 0.1, and its callbacks collect label texts and count deaths for the tests to
// compare. Time passes through Run, which pairs a world frame with a controller update, so
// durations are measured in game time. Tests that alter the monster or level row call InitData
// again before they strike.
struct Hits : Battle2Test {
  Hits() {
    enemy.EnemyId = 9001;
    enemy.EnemyType = 1;
    enemy.EnemyHp = BigNumber(100);
    enemy.MoveSpeed = 0.1f;
    controller.InitData(level, enemy);
    controller.ShowFuncLabelAction = [this](const std::string& text, TurretType type,
                                            FuncLabelType) {
      // The suffix marks poison damage, so "4p" is a tick while "4" is a direct blow; PoisonTicks
      // relies on it, and the blows here come from a Doom_Cannon.
      labels.push_back(text + (type == TurretType::Poison_Bottle ? "p" : ""));
    };
    controller.EnemyDieAction = [this] { ++deaths; };
  }
  TurretAttributeModel Blow(double atk) {
    TurretAttributeModel row;
    row.ATK = BigNumber(atk);
    return row;
  }
  // Frames of 1/60 s with one controller step each.
  void Run(double seconds) {
    // Adding 0.5 rounds to the nearest frame, so 2.9 s gives 174 steps even if the product lands
    // just below a whole number.
    for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) {
      world->Frames(1);
      controller.Update();
    }
  }
  int PoisonTicks() const {
    int n = 0;
    for (const auto& l : labels) n += !l.empty() && l.back() == 'p';
    return n;
  }

  ChapterDataModel level;
  EnemyDataModel enemy;
  EnemyController controller;
  std::vector<std::string> labels;
  int deaths = 0;
  TurretDataModel tower = Tower(TurretType::Doom_Cannon);
};

TEST_F(Hits, ABlowEqualToTheHitPointsKillsOneLessDoesNot) {
  controller.AttackDamge(Blow(99), tower);
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(controller.CurrentHp().ToString(), "1");
  controller.AttackDamge(Blow(1), tower);
  EXPECT_EQ(deaths, 1);
  // The killing blow leaves the hit points and still shows its number.
  EXPECT_EQ(controller.CurrentHp().ToString(), "1");
  EXPECT_EQ(labels, (std::vector<std::string>{"99", "1"}));
}

TEST_F(Hits, CriticalHitsKeepTheOddsOfTheirChance) {
  uint32_t seed = 7;
  RandomUtil::SetSeedSourceForTests([&seed] { return seed++; });
  // The hit points must outlast the test: 40000 blows of at most 20 take 800,000, so no death cuts
  // the label list short.
  enemy.EnemyHp = BigNumber(1e15);
  const int blows = 40000;
  for (float chance : {0.0f, 0.005f, 0.3f}) {
    SCOPED_TRACE(chance);
    controller.InitData(level, enemy);
    labels.clear();
    TurretAttributeModel row = Blow(10);
    row.CritProb = chance;
    row.CritMultiple = 2.0f;
    for (int i = 0; i < blows; ++i) controller.AttackDamge(row, tower);
    // A critical blow shows 10 times 2, so counting "20" counts the criticals.
    const auto crits = std::count(labels.begin(), labels.end(), "20");
    // Binomial spread. For 0.3 it expects 12000 criticals within about 367, for 0.005 it expects
    // 200 within about 56. For 0 the tolerance is 0, so a single critical fails.
    const double sd = std::sqrt(blows * chance * (1.0 - chance));
    EXPECT_NEAR(static_cast<double>(crits), blows * chance, 4.0 * sd);
  }
  // The seed source holds a reference to the local seed, so it must be removed before this test
  // returns.
  RandomUtil::SetSeedSourceForTests(nullptr);
}

TEST_F(Hits, AmplificationStrengthensEveryBlowForItsTimeIncludingItsOwn) {
  TurretAttributeModel amp = Blow(10);
  amp.AmplifyDmg = 0.5f;
  amp.AmplifyDmgTime = 3.0f;
  controller.AttackDamge(amp, tower);
  // The second blow falls at 2.9 s, inside the 3 s window, and shows 10 * 1.5 = 15. The next 0.2 s
  // pass the end, so the third shows the plain 10.
  Run(2.9);
  controller.AttackDamge(Blow(10), tower);
  Run(0.2);
  controller.AttackDamge(Blow(10), tower);
  EXPECT_EQ(labels, (std::vector<std::string>{"15", "15", "10"}));
}

TEST_F(Hits, APoisonTicksOncePerIntervalForItsDurationAndHitsPushTheTickAway) {
  TurretAttributeModel poison = Blow(1);
  poison.DotATK = BigNumber(4);
  poison.DotFPQ = 1.0f;
  poison.DotDuration = 3.0f;
  controller.AttackDamge(poison, tower);
  // Running 5 s, longer than the 3 s duration, also shows that no fourth tick follows.
  Run(5);
  EXPECT_EQ(PoisonTicks(), 3);
  // Hit every half second: the tick keeps moving a full interval away.
  labels.clear();
  for (int i = 0; i < 6; ++i) {
    controller.AttackDamge(poison, tower);
    Run(0.5);
  }
  EXPECT_EQ(PoisonTicks(), 0);
}

struct SlowCase {
  std::vector<std::pair<float, float>> slows;  // value, duration, applied in order
  double after;                                // seconds run after the last
  float speedShare;                            // of the table speed
  bool ice;
};

TEST_F(Hits, SlowsTakeTheStrongestRunningShareAndNeverReverseTheWalk) {
  const std::vector<SlowCase> cases = {
      {{{0.5f, 2.0f}}, 0.0, 0.5f, true},
      {{{0.25f, 2.0f}}, 0.0, 0.75f, true},
      {{{0.2f, 2.0f}}, 0.0, 0.8f, false},
      {{{0.3f, 3.0f}, {0.5f, 1.0f}}, 1.5, 1.0f, false},  // the 0.5 took the 0.3's entry
      {{{0.5f, 1.0f}, {0.3f, 3.0f}}, 1.5, 0.7f, true},   // the 0.3 rules once the 0.5 ran out
      {{{1.6f, 2.0f}}, 0.0, 0.0f, true},                 // a share above 1 stops, never reverses
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Starting over clears the slows of the previous case.
    controller.InitData(level, enemy);
    for (auto [v, d] : cases[i].slows) controller.SpeedCut(v, d);
    Run(cases[i].after);
    EXPECT_NEAR(controller.MoveSpeed(), cases[i].speedShare * 0.1f, 1e-5f) << "case " << i;
    EXPECT_EQ(controller.IsInIceing, cases[i].ice) << "case " << i;
  }
}

TEST_F(Hits, AWeakenedBossStartsAtThreeQuartersAndIsJudgedByItsTableHitPoints) {
  level.IsBoss = true;
  enemy.EnemyType = 100;
  enemy.EnemyHp = BigNumber(1000);
  GameStateManager::Instance().WeakenBoss = true;
  controller.InitData(level, enemy);
  EXPECT_EQ(controller.CurrentHp().ToString(), "750");
  EXPECT_FLOAT_EQ(controller.SliderValue(), 0.75f);
  // The view is not due at 750 of 1000. The blow of 500 leaves 250, a quarter of the table value
  // but a third of the 750 the boss started with.
  EXPECT_FALSE(controller.ToShowBossCutView());
  controller.EnemyAtkDamage(BigNumber(500));
  EXPECT_TRUE(controller.ToShowBossCutView());
}

}  // namespace
}  // namespace battle2_test
