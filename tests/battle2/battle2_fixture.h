#pragma once
// Set-up of the fighting tests: battle I's world (tables, managers, main window, battle field)
// plus the wave spawner with its track and enemy platforms and the bullet and label layers, and
// small helpers to make enemies, place towers and step the fixed clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/BattleHooks.h"
#include "battle/BattlePlaySetup.h"
#include "battle/Bullets.h"
#include "battle/EnemyCounter.h"
#include "battle/EnemyItem.h"
#include "battle/EnemySpots.h"
#include "battle/FuncLabel.h"
#include "battle/InPlayTowerShooter.h"
#include "battle/ScreenEffect.h"
#include "battle/TrackTransform.h"
#include "data/managers/ChapterDataManager.h"
#include "data/tables/CSVModelManager.h"
#include "screens/ScreenComponents.h"
#include "shell/PoolManager.h"
#include "tests/battle/battle1_fixture.h"

namespace battle2_test {

using battle_test::BusRecorder;
using battle_test::Json;
using battle_test::World;
using Message::MessageName;

// Records what the battle asked of the battle screen.
class HookRecorder : public BattleHooks {
 public:
  void ShowLevelStartToast() override { shown.push_back("start"); }
  void ShowLevelResultToast(bool victory) override {
    shown.push_back(victory ? "victory" : "fail");
  }
  void ShowBossToast(bool redScreen) override {
    shown.push_back(redScreen ? "red" : "boss");
    bossToast = true;
  }
  bool IsBossToastShown() override { return bossToast; }
  void CloseBossToast() override {
    shown.push_back("close boss");
    bossToast = false;
  }
  void ShowBossCut(int bossType) override { shown.push_back("cut " + std::to_string(bossType)); }
  void FlyCoins(const engine::Vec3&, int coins, int animType, int shownCoins) override {
    pieces.push_back(coins);
    animTypes.push_back(animType);
    shownAmounts.push_back(shownCoins);
  }
  int Count(const std::string& what) const {
    return static_cast<int>(std::count(shown.begin(), shown.end(), what));
  }

  std::vector<std::string> shown;
  std::vector<int> pieces;
  std::vector<int> animTypes;
  std::vector<int> shownAmounts;
  bool bossToast = false;
};

// The battle screen's windows are built from their real layouts in these tests.
inline const bool kComponents =
    (RegisterScreenComponents(), BattlePlaySetup::RegisterComponents(), true);

inline Json MonsterContentLayout() {
  return Json::parse(R"({
    "name": "MonsterContent",
    "components": [{"type": "EnemyCounter", "_TrackPlatForm": {"ref": "TrackPlatForm"},
                    "_EnemyPlatForm": {"ref": "EnemyPlatForm"}}],
    "children": [{"name": "TrackPlatForm"}, {"name": "EnemyPlatForm"}]})");
}

class Battle2Test : public battle_test::BattleTest {
 protected:
  Battle2Test() {
    hooks = std::make_shared<HookRecorder>();
    BattleHooks::Install(hooks);
    engine::GameObject* field = world->field;
    auto& engine = world->engine;
    bulletLayer = engine.CreateObject("BulletContent", field);
    labelLayer = engine.CreateObject("FuncLabelContent", field);
    PoolManager::Instance().BulletContent = bulletLayer;
    PoolManager::Instance().FuncLabelContent = labelLayer;
    bus.Listen({MessageName::CompleteThisLevel, MessageName::FailThisLevel,
                MessageName::CreateEnemy, MessageName::EnemyDie, MessageName::BossDie,
                MessageName::ChapterLevelChange, MessageName::ReShowLevel});
  }
  ~Battle2Test() override { BattleHooks::Install(nullptr); }

  // The wave spawner: the battle screen's own when its layout made one, else one under the
  // field. Its first wave comes 5 s after its first frame.
  EnemyCounter* MakeSpawner() {
    if (EnemyCounter* screens = world->engine.FindObjectOfType<EnemyCounter>()) {
      spawner = screens;
      return screens;
    }
    engine::GameObject* o =
        engine::Layouts::Instantiate(MonsterContentLayout(), world->field, "MonsterContent");
    spawner = o->GetComponent<EnemyCounter>();
    return spawner.Get();
  }

  // One fixed step per frame would be too fine for the 60 Hz loop; step whole frames.
  void Steps(int fixedSteps) {
    const std::uint64_t target = world->engine.FixedStepCount() + fixedSteps;
    while (world->engine.FixedStepCount() < target) world->Frames(1);
  }
  void Seconds(double s) { world->Seconds(s); }

  static CSVModelManager& Tables() { return *InstanceDataManager::Instance().CSVModelManager(); }
  static EnemyDataModel Monster(int id) { return *Tables().EnemyDataModelDic()->Find(id); }
  static std::vector<engine::Handle<engine::GameObject>>& Enemys() {
    return PoolManager::Instance().Enemys();
  }
  // An enemy made by the spawner on a track, as if scheduled with `delay`.
  EnemyItem* AddEnemy(int monsterId, int order = 0, float delay = 0.0f) {
    EnemyCreatModel model{Monster(monsterId), delay};
    return spawner->MakeEnemy(order, static_cast<int>(Enemys().size()), model, nullptr, 0);
  }
  EnemyItem* AddEnemy(const EnemyDataModel& data, int order = 0, float delay = 0.0f) {
    EnemyCreatModel model{data, delay};
    return spawner->MakeEnemy(order, static_cast<int>(Enemys().size()), model, nullptr, 0);
  }
  static TurretAttributeModel Row(int towerId) {
    const auto* levels = Tables().TurretAttributeModelDic()->Find(towerId);
    return levels != nullptr && levels->Find(1) != nullptr ? *levels->Find(1)
                                                           : TurretAttributeModel{};
  }
  static TurretDataModel Tower(TurretType type, int level = 1) {
    return TurretDataModel{level, type, TurretRarity::Normal};
  }
  // A tower put on a battle position the way a player does it: bought onto a merge position,
  // then moved.
  void PlaceTower(TurretType type, int level, int battlePos) {
    TurretDataManager& towers = World::Towers();
    towers.AddTurret(Tower(type, level), false, 1);
    OwnedTurretPtr added;
    for (const auto& m : towers.UserOwnedTurretDic().Snapshot()) {
      if (m->OwnedTurretPos < 100 && m->OwnedTurretData->TurretType == type &&
          m->OwnedTurretData->TurretLevel == level) {
        added = m;
      }
    }
    ASSERT_TRUE(added);
    towers.MoveTurret(added->OwnedTurretData, added->OwnedTurretPos, battlePos);
    world->Frames(1);
  }
  int Count(MessageName name) const {
    int n = 0;
    for (MessageName m : bus.Names()) n += m == name;
    return n;
  }

  std::shared_ptr<HookRecorder> hooks;
  BusRecorder bus;
  engine::GameObject* bulletLayer = nullptr;
  engine::GameObject* labelLayer = nullptr;
  engine::Handle<EnemyCounter> spawner;
};

}  // namespace battle2_test
