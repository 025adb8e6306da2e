// The cost of one frame of the main loop (with its fixed steps) over many live components.
// Other engine benchmarks (the message bus) live beside this file in bench/engine/.
#include <benchmark/benchmark.h>

#include "engine/engine.h"

namespace {

class Mover : public engine::Component {
 public:
  float speed = 1.0f;

 protected:
  void FixedUpdate() override {
    engine::GameObject& o = Owner();
    o.SetLocalPosition(o.LocalPosition() + engine::Vec3(speed, 0.0f, 0.0f));
  }
  void Update() override { speed = -speed; }
};

// state.range(0) components on as many objects, each with FixedUpdate and Update; one iteration
// is one 60-a-second frame (0 or 1 fixed steps, 5 steps every 6 frames).
void BM_Frame(benchmark::State& state) {
  engine::Engine engine;
  const auto count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) engine.CreateObject("Mover")->AddComponent<Mover>();
  engine.RunFrames(6);  // past the Starts
  for (auto _ : state) {
    engine.RunFrames(1);
  }
  state.counters["fixed_steps_per_frame"] = benchmark::Counter(
      static_cast<double>(engine.FixedStepCount()) / static_cast<double>(engine.FrameCount()));
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Frame)->Arg(1000)->Arg(10000);

// The same frame with a routine per component waiting on the fixed step, as bar animations do.
void BM_FrameWithRoutines(benchmark::State& state) {
  engine::Engine engine;
  const auto count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    engine::Engine::Current().StartRoutine([]() -> engine::Routine {
      while (true) co_await engine::NextFixedStep();
    }());
  }
  for (int i = 0; i < count; ++i) engine.CreateObject("Mover")->AddComponent<Mover>();
  engine.RunFrames(6);
  for (auto _ : state) {
    engine.RunFrames(1);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithRoutines)->Arg(1000);

}  // namespace
