// A 500-widget UI tree: one offscreen frame (draw list + software drawing), and a hit test.
// The busiest battle frame of an autoplay run, drawn offscreen at 1080 x 1920 by the software
// renderer, against raw SDL copies of as many cached textures at the same places.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <tuple>

#include "app/autoplay.h"
#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/render/renderer.h"
#include "engine/ui/collider.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widget.h"
#include "screens/ScreenComponents.h"
#include "shell/GameStart.h"
#include "shell/GameUIUtils.h"
#include "shell/SceneLevelManager.h"
#include "shell/Singleton.h"
#include "shell/TimeUtils.h"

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

namespace {

// Plays the game with the built-in player for a few minutes of game time on a fresh data folder
// and keeps the draw list of the frame with the most items (sampled twice a second).
engine::DrawList BusiestBattleFrame() {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("mergetd_bench_render_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  engine::DrawList busiest;
  {
    engine::OpenResult opened = engine::OpenSqlitePreferences(dir);
    engine::SetPrefs(std::move(opened.prefs));
    engine::SetAudio(std::make_unique<engine::NullAudio>());
    TimeUtils::FollowEngineClock(1'767'000'000'000);
    engine::Engine engine;
    engine::UiSystem ui(engine);
    InstallDataManagerFactories();
    engine.RegisterScene(std::string(SceneLevelManager::MAIN_SCENE_NAME), BuildMainScene);
    engine.LoadScene(SceneLevelManager::MAIN_SCENE_NAME);
    engine::GameObject* player = engine.CreateObject("AutoPlayer");
    player->AddComponent<AutoPlayer>();
    engine.DontDestroyOnLoad(*player);
    engine.RunFrames(1);
    engine.NotifyApplicationPause(false);
    engine::DrawList frame;
    for (int i = 0; i < 2 * 240; ++i) {
      engine.RunFrames(30);
      if (GameUIUtils::IsHasPopUpWindow()) continue;  // battle frames only
      ui.BuildDrawList(frame);
      if (frame.items.size() > busiest.items.size()) busiest = frame;
    }
    engine.NotifyApplicationQuit();
  }
  Utils::SingletonRegistry::ResetAll();
  engine::SetAudio(nullptr);
  engine::SetPrefs(nullptr);
  std::filesystem::remove_all(dir);
  return busiest;
}

const engine::DrawList& Busiest() {
  static const engine::DrawList list = BusiestBattleFrame();
  return list;
}

void CountKinds(benchmark::State& state, const engine::DrawList& list) {
  int pictures = 0, texts = 0, shapes = 0;
  for (const engine::DrawItem& item : list.items) {
    pictures += item.kind == engine::DrawItem::Kind::Picture;
    texts += item.kind == engine::DrawItem::Kind::Text;
    shapes += item.kind == engine::DrawItem::Kind::Shape;
  }
  state.counters["items"] = static_cast<double>(list.items.size());
  state.counters["pictures"] = pictures;
  state.counters["texts"] = texts;
  state.counters["shapes"] = shapes;
}

void BM_BusiestBattleFrame(benchmark::State& state) {
  const engine::DrawList& list = Busiest();
  auto renderer = engine::MakeSdlRenderer({});
  renderer->Present(list);  // the pictures are rasterised once, before timing
  for (auto _ : state) renderer->Present(list);
  CountKinds(state, list);
}
BENCHMARK(BM_BusiestBattleFrame)->Unit(benchmark::kMillisecond);

// The floor: one clear and one copy of a cached texture of the item's size per item, with the
// same blending, on the same kind of surface.
void BM_RawCopiesOfTheBusiestFrame(benchmark::State& state) {
  const engine::DrawList& list = Busiest();
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  std::map<std::pair<int, int>, SDL_Texture*> textures;
  std::vector<std::pair<SDL_Texture*, SDL_FRect>> copies;
  for (const engine::DrawItem& item : list.items) {
    const int w = std::max(1, static_cast<int>(item.rect.w)),
              h = std::max(1, static_cast<int>(item.rect.h));
    SDL_Texture*& t = textures[{w, h}];
    if (!t) {
      t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
      std::vector<Uint32> px(static_cast<std::size_t>(w) * h, 0xC0806040u);
      SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
    copies.push_back({t, {item.rect.x, item.rect.y, item.rect.w, item.rect.h}});
  }
  for (auto _ : state) {
    SDL_SetRenderDrawColor(r, 20, 24, 30, 255);
    SDL_RenderClear(r);
    for (const auto& [t, dst] : copies) SDL_RenderCopyF(r, t, nullptr, &dst);
    SDL_RenderPresent(r);
  }
  for (auto& [size, t] : textures) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
  CountKinds(state, list);
}
BENCHMARK(BM_RawCopiesOfTheBusiestFrame)->Unit(benchmark::kMillisecond);

}  // namespace
