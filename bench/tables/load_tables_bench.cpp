// Start-up cost of the static tables: every table read from disk by a fresh table manager, as a
// new scene level does, and the largest single table on its own.
#include <benchmark/benchmark.h>

#include "data/tables/CSVModelManager.h"

namespace {

void LoadAllTables(benchmark::State& state) {
  for (auto _ : state) {
    CSVModelManager tables;
    benchmark::DoNotOptimize(tables.ChapterConfigDic(1));
    benchmark::DoNotOptimize(tables.ChapterConfigDic(2));
    benchmark::DoNotOptimize(tables.TurretBaseInfoDic());
    benchmark::DoNotOptimize(tables.TurretAttributeModelDic());
    benchmark::DoNotOptimize(tables.TurretBuilderDic());
    benchmark::DoNotOptimize(tables.TurretCardLevelUpDic());
    benchmark::DoNotOptimize(tables.TurretNormalSpaceDic());
    benchmark::DoNotOptimize(tables.PedestalCostDic());
    benchmark::DoNotOptimize(tables.EnemyDataModelDic());
    benchmark::DoNotOptimize(tables.EnemySkillModelDic());
    benchmark::DoNotOptimize(tables.UnitsList());
    benchmark::DoNotOptimize(tables.ChapterCardsInfo());
    benchmark::DoNotOptimize(tables.AttributeCardModelDic());
    benchmark::DoNotOptimize(tables.AttributeCardNameDic());
    benchmark::DoNotOptimize(tables.ShopBoxModelList());
    benchmark::DoNotOptimize(tables.BoxRewardInfoList());
    benchmark::DoNotOptimize(tables.ShopBoxRewardModelList());
    benchmark::DoNotOptimize(tables.AttributeCardRewardList());
    benchmark::DoNotOptimize(tables.MapBoxRewardInfoList());
    benchmark::DoNotOptimize(tables.CompensationModelList());
    benchmark::DoNotOptimize(tables.ShopBrushModelList());
  }
}
BENCHMARK(LoadAllTables)->Unit(benchmark::kMillisecond);

// The chapter table is read again on every request (theme changes, level jumps).
void ReadChapterTable(benchmark::State& state) {
  CSVModelManager tables;
  for (auto _ : state) benchmark::DoNotOptimize(tables.ChapterConfigDic(1));
}
BENCHMARK(ReadChapterTable)->Unit(benchmark::kMicrosecond);

}  // namespace
