// The battle's cost: one fixed step of a crowded field (enemies walking, twelve towers aiming
// and firing, two hundred bullets in flight), at several crowd sizes to show the growth, and the
// headless speed of a whole level (game seconds per wall second).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <memory>
#include <vector>

#include "battle/BattleHooks.h"
#include "battle/BattlePlaySetup.h"
#include "battle/BattleSetup.h"
#include "battle/Bullets.h"
#include "battle/EnemyCounter.h"
#include "battle/EnemyItem.h"
#include "battle/InPlayTowerShooter.h"
#include "battle/TowerItem.h"
#include "battle/TrackTransform.h"
#include "bench/workload/workload.h"
#include "data/managers/EconomyManagers.h"
#include "data/managers/InstanceDataManager.h"
#include "data/tables/CSVModelManager.h"
#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"
#include "shell/MessageManager.h"
#include "shell/PoolManager.h"
#include "shell/ShellScene.h"
#include "shell/Singleton.h"

namespace {

using Json = nlohmann::ordered_json;

// Coins of kills are counted, not flown, and no window opens.
class QuietHooks : public BattleHooks {
 public:
  void ShowLevelStartToast() override {}
  void ShowLevelResultToast(bool) override {}
  void ShowBossToast(bool) override {}
  bool IsBossToastShown() override { return false; }
  void CloseBossToast() override {}
  void ShowBossCut(int) override {}
  void FlyCoins(const engine::Vec3&, int, int, int) override {}
};

struct Field {
  engine::Engine engine;
  engine::UiSystem ui{engine};
  engine::GameObject* root = nullptr;
  engine::GameObject* bullets = nullptr;
  engine::GameObject* start = nullptr;  // where FillBullets' bullets start
  EnemyCounter* spawner = nullptr;
  std::vector<OwnedTurretPtr> records;

  Field() {
    Utils::SingletonRegistry::ResetAll();
    engine::SetPrefs(engine::MakeMemoryPreferences());
    // As the headless game: sounds go nowhere and no list of them is kept.
    engine::SetAudio(std::make_unique<engine::NullAudio>(false));
    BattleHooks::Install(std::make_shared<QuietHooks>());
    BuildShellSceneObjects();
    EconomyManagers::InstallFactories();
    BattleSetup::InstallFactories();
    BattleSetup::RegisterComponents();
    BattlePlaySetup::RegisterComponents();
    InstanceDataManager::Instance().InitGameData(1);
    root = engine.CreateObject("Battle", engine.Find("UIRoot"));
    bullets = engine.CreateObject("BulletContent", root);
    PoolManager::Instance().BulletContent = bullets;
    PoolManager::Instance().FuncLabelContent = engine.CreateObject("FuncLabelContent", root);
    const Json monster = Json::parse(R"({"name": "MonsterContent",
      "components": [{"type": "EnemyCounter", "_TrackPlatForm": {"ref": "Tracks"},
                      "_EnemyPlatForm": {"ref": "Enemies"}}],
      "children": [{"name": "Tracks"}, {"name": "Enemies"}]})");
    spawner =
        engine::Layouts::Instantiate(monster, root, "MonsterContent")->GetComponent<EnemyCounter>();
    engine.RunFrames(2);
  }
  ~Field() {
    BattleHooks::Install(nullptr);
    Utils::SingletonRegistry::ResetAll();
  }

  // A tower of `type` at a screen point of the field, as the tower item would set it up.
  void AddTower(TurretType type, int level, engine::Vec3 screenPoint) {
    auto record = std::make_shared<UserOwnedTurretModel>();
    record->OwnedTurretData = MakeTurretData(level, type);
    record->OwnedTurretPos = 101 + static_cast<int>(records.size());
    records.push_back(record);
    engine::GameObject* slot = engine.CreateObject("Slot", root);
    slot->SetLocalPosition(screenPoint);
    LayoutAsset layout = PoolManager::Instance().LoadPrefab(
        "InplayTowerItem/" + std::to_string(static_cast<int>(type)), true);
    engine::GameObject* look = engine::Layouts::Instantiate(*layout, slot, "InplayTowerItem");
    TowerItemMgr manager(record);
    look->GetComponent<InPlayTowerShooter>()->UpdateInPlayTower(manager, look->FindChild("Body"));
  }
  // Enemies that walk slowly and never die, spread over the first legs of the middle track.
  void AddEnemies(int count) {
    EnemyDataModel tough =
        *InstanceDataManager::Instance().CSVModelManager()->EnemyDataModelDic()->Find(101);
    tough.EnemyHp = BigNumber(1.0, 30);
    tough.MoveSpeed = 0.002f;
    for (int i = 0; i < count; ++i) {
      spawner->MakeEnemy(i % 3, i, EnemyCreatModel{tough, 0.0f}, nullptr, 0);
    }
  }
  // Replaces the enemies that reached the end of their track (after some 50000 steps), so a
  // long run still measures a crowd of `count`.
  void TopUpEnemies(int count) {
    const int now = static_cast<int>(PoolManager::Instance().Enemys().size());
    if (now < count) AddEnemies(count - now);
  }
  // Tops the flying bullets up to `count`, each started far from its target.
  void FillBullets(int count) {
    auto& enemys = PoolManager::Instance().Enemys();
    int flying = 0;
    for (auto* b : bullets->GetComponentsInChildren<BaseBulletItem>()) flying += b->IsShot();
    TurretAttributeModel row = *InstanceDataManager::Instance()
                                    .CSVModelManager()
                                    ->TurretAttributeModelDic()
                                    ->Find(1001)
                                    ->Find(1);
    // One start point for the whole run: an object made and destroyed here would be freed in
    // the timed frame that follows.
    if (start == nullptr) {
      start = engine.CreateObject("Start", root);
      start->SetLocalPosition({0.0f, -900.0f, 0.0f});
    }
    for (int i = flying; i < count && !enemys.empty(); ++i) {
      engine::GameObject* bullet = PoolManager::Instance().SpwanPoolGo(PoolType::Bullet, {101});
      bullet->SetParent(bullets, false);
      bullet->GetComponent<BaseBulletItem>()->InitBullet(
          enemys[static_cast<std::size_t>(i) % enemys.size()].Get(), *start, row, records.front());
    }
  }
  // One frame of exactly one fixed step.
  void Step() {
    engine.Manual()->Advance(engine::Engine::kFixedStepTicks);
    engine.Frame();
  }
};

void BM_CrowdedFixedStep(benchmark::State& state) {
  engine::LogCapture quiet;
  Field field;
  for (int i = 0; i < 12; ++i) {
    const TurretType type = static_cast<TurretType>(1 + i % 8);
    field.AddTower(type, 3, {-400.0f + 270.0f * (i % 4), 700.0f - 250.0f * (i / 4), 0.0f});
  }
  field.AddEnemies(static_cast<int>(state.range(0)));
  double stepSeconds = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    field.TopUpEnemies(static_cast<int>(state.range(0)));
    field.FillBullets(200);
    state.ResumeTiming();
    const double t0 = workload::ThreadSeconds();
    field.Step();
    stepSeconds += workload::ThreadSeconds() - t0;
  }
  state.counters["enemies"] = static_cast<double>(PoolManager::Instance().Enemys().size());
  // The yardstick: one step of the plain workload as a flat loop at the same crowd size, the
  // median of five runs (a single run of a few milliseconds moves with the core's clock).
  double flatRuns[5];
  for (double& run : flatRuns) {
    const double t0 = workload::ThreadSeconds();
    benchmark::DoNotOptimize(workload::RunFlat(static_cast<int>(state.range(0))));
    run = workload::ThreadSeconds() - t0;
  }
  std::sort(std::begin(flatRuns), std::end(flatRuns));
  const double flatStep = flatRuns[2] / workload::kSteps;
  state.counters["over_flat_step"] =
      stepSeconds / static_cast<double>(state.iterations()) / flatStep;
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CrowdedFixedStep)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

void BM_WholeLevelHeadless(benchmark::State& state) {
  engine::LogCapture quiet;
  double gameSeconds = 0.0;
  double wallSeconds = 0.0;
  for (auto _ : state) {
    Field field;
    for (int i = 0; i < 3; ++i) {
      field.AddTower(TurretType::Doom_Cannon, 2, {-360.0f + 360.0f * i, 500.0f, 0.0f});
    }
    bool won = false;
    struct Listener {
      bool* won;
      void Handle(const Message::MessageBody&) { *won = true; }
    } listener{&won};
    Message::MessageManager::Instance().RegisterMessage(
        Message::MessageName::CompleteThisLevel,
        Message::MessageDelegate::Bind(&listener, &Listener::Handle));
    const float before = field.engine.GameTime();
    const auto t0 = std::chrono::steady_clock::now();
    while (!won && field.engine.GameTime() - before < 120.0f) field.engine.RunFrames(60);
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    gameSeconds += field.engine.GameTime() - before;
  }
  state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
  state.counters["game_s_per_level"] = gameSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WholeLevelHeadless)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
