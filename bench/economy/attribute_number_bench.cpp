// The battle asks for attribute-card bonuses on its hot path (every shot, every slowed enemy).
// The ready values must cost a few nanoseconds per call: compare with the table lookup by text
// key that the bonus would otherwise need on every call. Uses the game's own data set.

#include <benchmark/benchmark.h>

#include "data/managers/AttributeCardManager.h"
#include "data/managers/EconomyManagers.h"
#include "data/managers/InstanceDataManager.h"
#include "data/store/CommonDataHanadler.h"
#include "data/tables/CSVModelManager.h"
#include "engine/prefs.h"
#include "shell/Singleton.h"

namespace {

void MakeManagers() {
  Utils::SingletonRegistry::ResetAll();
  engine::SetPrefs(nullptr);
  CommonDataHanadler::Instance().SetInstallVersion("3.0.0");
  EconomyManagers::InstallFactories();
  InstanceDataManager::Instance().InitGameData(1);
  InstanceDataManager::Instance().AttributeCardManager()->AddCard("2001", 3);
  InstanceDataManager::Instance().AttributeCardManager()->AddCard("2002", 3);
}

void BM_AttributeNumberReady(benchmark::State& state) {
  MakeManagers();
  int id = 2001;
  for (auto _ : state) {
    benchmark::DoNotOptimize(AttributeCardUtils::GetAttributeNumber(id));
    id = id == 2008 ? 2001 : id + 1;
  }
  Utils::SingletonRegistry::ResetAll();
}
BENCHMARK(BM_AttributeNumberReady);

void BM_AttributeNumberByTextKey(benchmark::State& state) {
  MakeManagers();
  int id = 2001;
  for (auto _ : state) {
    const std::string key = std::to_string(id);
    benchmark::DoNotOptimize(
        AttributeCardUtils::GetAttributeNumber(AttributeCardUtils::GetAttributeCard(key)));
    id = id == 2008 ? 2001 : id + 1;
  }
  Utils::SingletonRegistry::ResetAll();
}
BENCHMARK(BM_AttributeNumberByTextKey);

}  // namespace
