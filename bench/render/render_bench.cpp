// A 500-widget UI tree: one offscreen frame (draw list + software drawing), and a hit test.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/render/renderer.h"
#include "engine/ui/collider.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widget.h"

namespace {

// 10 panels x 50 widgets: cells of a sprite with a collider, every fifth a label.
void BuildTree(engine::Engine& engine) {
  engine::GameObject* root = engine.CreateObject("UIRoot");
  root->AddComponent<engine::UiRoot>();
  for (int p = 0; p < 10; ++p) {
    engine::GameObject* panel = engine.CreateObject("Panel" + std::to_string(p), root);
    panel->AddComponent<engine::Panel>()->depth = p;
    for (int i = 0; i < 50; ++i) {
      engine::GameObject* cell = engine.CreateObject("Cell" + std::to_string(i), panel);
      cell->SetLocalPosition({-480.0f + static_cast<float>((i % 10) * 100 + p * 7),
                              860.0f - static_cast<float>((i / 10) * 170 + p * 40), 0.0f});
      if (i % 5 == 4) {
        auto* label = cell->AddComponent<engine::Label>();
        label->width = 90;
        label->height = 40;
        label->fontSize = 28;
        label->depth = i;
        label->SetText("[FFD700]" + std::to_string(p * 50 + i) + "[-]");
      } else {
        auto* sprite = cell->AddComponent<engine::Sprite>();
        sprite->width = 90;
        sprite->height = 90;
        sprite->depth = i;
        sprite->spriteName = "icon_" + std::to_string(i % 12);
      }
      cell->AddComponent<engine::Collider>();
    }
  }
}

void BM_OffscreenFrame500Widgets(benchmark::State& state) {
  engine::Engine engine;
  engine::UiSystem ui(engine, engine::MakeSdlRenderer({}));
  BuildTree(engine);
  engine::DrawList list;
  for (auto _ : state) {
    ui.BuildDrawList(list);
    ui.GetRenderer().Present(list);
    benchmark::DoNotOptimize(list.items.data());
  }
  state.counters["items"] = static_cast<double>(list.items.size());
}
BENCHMARK(BM_OffscreenFrame500Widgets)->Unit(benchmark::kMillisecond);

void BM_DrawList500Widgets(benchmark::State& state) {
  engine::Engine engine;
  engine::UiSystem ui(engine);
  BuildTree(engine);
  engine::DrawList list;
  for (auto _ : state) {
    ui.BuildDrawList(list);
    benchmark::DoNotOptimize(list.items.data());
  }
}
BENCHMARK(BM_DrawList500Widgets)->Unit(benchmark::kMicrosecond);

void BM_HitTest500Widgets(benchmark::State& state) {
  engine::Engine engine;
  engine::UiSystem ui(engine);
  BuildTree(engine);
  int i = 0;
  for (auto _ : state) {
    const float x = static_cast<float>((i * 37) % 1080);
    const float y = static_cast<float>((i * 91) % 1920);
    benchmark::DoNotOptimize(ui.HitTest(x, y));
    ++i;
  }
}
BENCHMARK(BM_HitTest500Widgets)->Unit(benchmark::kMicrosecond);

}  // namespace
