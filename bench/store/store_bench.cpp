// The cost of the player store's hashing and ciphering: a typed read and a typed write through
// the store against a plain read and write of the same preferences. Per-frame reads must stay far
// below 1% of a 60 fps frame (about 167 microseconds).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "data/store/CustomPlayerPrefes.h"
#include "engine/prefs.h"

namespace {

void BM_StoreTypedRead(benchmark::State& state) {
  engine::SetPrefs(nullptr);
  CustomPlayerPrefes store;
  store.ReadyToSave<int64_t>("MainScene/UserCurrentCoins", int64_t{123456789012});
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        store.ReadyToGetValue<int64_t>("MainScene/UserCurrentCoins", int64_t{0}));
  }
}
BENCHMARK(BM_StoreTypedRead);

void BM_StoreTypedWrite(benchmark::State& state) {
  engine::SetPrefs(nullptr);
  CustomPlayerPrefes store;
  int64_t coins = 0;
  for (auto _ : state) {
    store.ReadyToSave<int64_t>("MainScene/UserCurrentCoins", ++coins);
  }
}
BENCHMARK(BM_StoreTypedWrite);

void BM_PlainPrefsRead(benchmark::State& state) {
  engine::SetPrefs(nullptr);
  engine::Prefs().SetString("MainScene/UserCurrentCoins", "123456789012");
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine::Prefs().GetString("MainScene/UserCurrentCoins"));
  }
}
BENCHMARK(BM_PlainPrefsRead);

void BM_PlainPrefsWrite(benchmark::State& state) {
  engine::SetPrefs(nullptr);
  int64_t coins = 0;
  for (auto _ : state) {
    engine::Prefs().SetString("MainScene/UserCurrentCoins", std::to_string(++coins));
  }
}
BENCHMARK(BM_PlainPrefsWrite);

}  // namespace
