// The engine's own cost: one tower-defence workload through engine objects against the same
// workload as a flat loop, in one binary. Each run checks that both end with the same tally.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/workload/workload.h"

namespace {

// Fails the benchmark when the two versions disagree.
bool SameTally(benchmark::State& state, const workload::Tally& engine,
               const workload::Tally& flat) {
  if (engine == flat) return true;
  state.SkipWithError(("tallies differ: engine " + std::to_string(engine.shots) + "/" +
                       std::to_string(engine.hits) + "/" + std::to_string(engine.kills) + "/" +
                       std::to_string(engine.arrivals) + ", flat " + std::to_string(flat.shots) +
                       "/" + std::to_string(flat.hits) + "/" + std::to_string(flat.kills) + "/" +
                       std::to_string(flat.arrivals))
                          .c_str());
  return false;
}

void Report(benchmark::State& state, const workload::Tally& t) {
  state.counters["shots"] = static_cast<double>(t.shots);
  state.counters["hits"] = static_cast<double>(t.hits);
  state.counters["kills"] = static_cast<double>(t.kills);
  state.counters["arrivals"] = static_cast<double>(t.arrivals);
}

// Each iteration runs the flat loop, then the engine version (its scene built outside the
// timing); the ratio is taken over the same iterations in thread CPU time, so drift of the
// machine and the other processes on it hit both alike.
void BM_EngineOverFlat(benchmark::State& state) {
  const auto enemies = static_cast<int>(state.range(0));
  double flatSeconds = 0.0;
  double engineSeconds = 0.0;
  workload::Tally tally;
  for (auto _ : state) {
    double t0 = workload::ThreadSeconds();
    const workload::Tally flat = workload::RunFlat(enemies);
    flatSeconds += workload::ThreadSeconds() - t0;

    state.PauseTiming();
    {
      engine::Engine engine;
      workload::Scene scene(engine, enemies);
      state.ResumeTiming();
      t0 = workload::ThreadSeconds();
      for (int s = 0; s < workload::kSteps; ++s) scene.Step();
      engineSeconds += workload::ThreadSeconds() - t0;
      state.PauseTiming();
      tally = scene.Result();
    }
    state.ResumeTiming();
    if (!SameTally(state, tally, flat)) return;
  }
  const double steps = static_cast<double>(state.iterations()) * workload::kSteps;
  state.counters["engine_over_flat"] = engineSeconds / flatSeconds;
  state.counters["flat_us_per_step"] = flatSeconds / steps * 1e6;
  state.counters["engine_us_per_step"] = engineSeconds / steps * 1e6;
  Report(state, tally);
}
BENCHMARK(BM_EngineOverFlat)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_WorkloadFlat(benchmark::State& state) {
  const auto enemies = static_cast<int>(state.range(0));
  workload::Tally tally;
  for (auto _ : state) {
    tally = workload::RunFlat(enemies);
    benchmark::DoNotOptimize(tally);
  }
  Report(state, tally);
}
BENCHMARK(BM_WorkloadFlat)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_WorkloadEngine(benchmark::State& state) {
  const auto enemies = static_cast<int>(state.range(0));
  const workload::Tally flat = workload::RunFlat(enemies);
  workload::Tally tally;
  for (auto _ : state) {
    state.PauseTiming();
    {
      engine::Engine engine;
      workload::Scene scene(engine, enemies);
      state.ResumeTiming();
      for (int s = 0; s < workload::kSteps; ++s) scene.Step();
      state.PauseTiming();
      tally = scene.Result();
    }
    state.ResumeTiming();
    if (!SameTally(state, tally, flat)) return;
  }
  Report(state, tally);
}
BENCHMARK(BM_WorkloadEngine)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
