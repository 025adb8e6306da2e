// The animation step over a crowd of walking figures, as a crowded battle has them: each figure
// a skeleton playing one looping animation, on an object of its own. Between frames the caches
// are filled with other data (not timed), as the rest of a battle frame does, so the step reads
// its figures from further away, as it does there.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/workload/workload.h"
#include "engine/engine.h"
#include "engine/ui/animation.h"
#include "engine/ui/ui_system.h"

namespace {

void BM_FigureAnimationStep(benchmark::State& state) {
  engine::Engine engine;
  engine::UiSystem ui(engine);
  engine::SkeletonData data;
  data.name = "Walker";
  data.animations.emplace("walk", 0.8f);
  const auto shared = std::make_shared<const engine::SkeletonData>(data);
  const auto count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    auto* figure = engine.CreateObject("Enemy")->AddComponent<engine::SkeletonAnimation>();
    figure->SetData(shared);
    figure->SetSortingOrder(4);
    figure->SetAnimation(0, "walk", true);
  }
  engine.RunFrames(2);
  std::vector<char> other(std::size_t{4} << 20, 1);
  double seconds = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    for (std::size_t i = 0; i < other.size(); i += 64) other[i] = static_cast<char>(other[i] + 1);
    benchmark::DoNotOptimize(other.data());
    state.ResumeTiming();
    const double t0 = workload::ThreadSeconds();
    engine.Manual()->Advance(engine::Engine::kFixedStepTicks);
    engine.Frame();
    seconds += workload::ThreadSeconds() - t0;
  }
  state.counters["ns_per_figure"] =
      seconds * 1e9 / static_cast<double>(state.iterations()) / static_cast<double>(count);
}
BENCHMARK(BM_FigureAnimationStep)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
