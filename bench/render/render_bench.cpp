// A 500-widget UI tree: one offscreen frame (draw list + software drawing), and a hit test.
// The busiest battle frame of an autoplay run, drawn offscreen at 1080 x 1920 by the software
// renderer, against raw SDL copies of as many cached textures at the same places.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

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
    // Panels overlap, each shifted a little from the one before, so each gets its own depth to
    // give them a definite stacking order.
    panel->AddComponent<engine::Panel>()->depth = p;
    for (int i = 0; i < 50; ++i) {
      engine::GameObject* cell = engine.CreateObject("Cell" + std::to_string(i), panel);
      // Ten columns 100 apart and five rows 170 apart, with each panel moved 7 right and 40 down
      // from the last. For p = 2, i = 13: x = -480 + 300 + 14 = -166 and y = 860 - (170 + 80) =
      // 610.
      cell->SetLocalPosition({-480.0f + static_cast<float>((i % 10) * 100 + p * 7),
                              860.0f - static_cast<float>((i / 10) * 170 + p * 40), 0.0f});
      if (i % 5 == 4) {
        auto* label = cell->AddComponent<engine::Label>();
        label->width = 90;
        label->height = 40;
        label->fontSize = 28;
        label->depth = i;
        // The number is unique over the tree (p = 9, i = 49 gives 499), so no two labels show the
        // same text.
        label->SetText("[FFD700]" + std::to_string(p * 50 + i) + "[-]");
      } else {
        auto* sprite = cell->AddComponent<engine::Sprite>();
        sprite->width = 90;
        sprite->height = 90;
        sprite->depth = i;
        // Twelve names are shared by the 400 sprites, so the same names recur within and across
        // panels.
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
  // Read from the list left by the last iteration; the tree does not change between iterations.
  state.counters["items"] = static_cast<double>(list.items.size());
}
BENCHMARK(BM_OffscreenFrame500Widgets)->Unit(benchmark::kMillisecond);

// No renderer is handed to the UI system here, and Present is not called: the time is that of
// building the list alone.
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
    // The steps 37 and 91 share no factor with 1080 and 1920, so the points sweep every column and
    // row before repeating. For example, i = 30 gives x = 1110 % 1080 = 30 and y = 2730 % 1920 =
    // 810.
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
  // The process id keeps two runs at the same time out of each other's folder; the removal below
  // clears what an earlier process with the same id may have left.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("mergetd_bench_render_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  engine::DrawList busiest;
  {
    engine::OpenResult opened = engine::OpenSqlitePreferences(dir);
    engine::SetPrefs(std::move(opened.prefs));
    engine::SetAudio(std::make_unique<engine::NullAudio>());
    // A constant start instead of the machine's clock, so the game begins at the same time of day
    // in every run.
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
    // 480 samples, 30 frames apart, make 14400 frames. A sample skipped for a pop-up still uses up
    // its turn, so the run does not get longer.
    for (int i = 0; i < 2 * 240; ++i) {
      engine.RunFrames(30);
      if (GameUIUtils::IsHasPopUpWindow()) continue;  // battle frames only
      ui.BuildDrawList(frame);
      // The list is copied because `frame` is refilled by the next sample. The strict comparison
      // keeps the earliest of equally full frames, and the result stays empty if no sample has an
      // item.
      if (frame.items.size() > busiest.items.size()) busiest = frame;
    }
    engine.NotifyApplicationQuit();
  }
  // The block above has already destroyed the engine and UI, which ran on these singletons and the
  // store. The store is let go before its folder is deleted.
  Utils::SingletonRegistry::ResetAll();
  engine::SetAudio(nullptr);
  engine::SetPrefs(nullptr);
  std::filesystem::remove_all(dir);
  return busiest;
}

const engine::DrawList& Busiest() {
  // The game is played once, on the first call, and the list is then shared by the benchmarks
  // below. The library may enter a benchmark function several times while it settles the iteration
  // count, so without the static each entry would replay the game.
  static const engine::DrawList list = BusiestBattleFrame();
  return list;
}

void CountKinds(benchmark::State& state, const engine::DrawList& list) {
  int pictures = 0, texts = 0, shapes = 0;
  for (const engine::DrawItem& item : list.items) {
    // Each comparison adds 0 or 1. An item of a kind other than these three would show only in the
    // total.
    pictures += item.kind == engine::DrawItem::Kind::Picture;
    texts += item.kind == engine::DrawItem::Kind::Text;
    shapes += item.kind == engine::DrawItem::Kind::Shape;
  }
  state.counters["items"] = static_cast<double>(list.items.size());
  state.counters["pictures"] = pictures;
  state.counters["texts"] = texts;
  state.counters["shapes"] = shapes;
}

// Per-frame times of one benchmark (wall and this thread's CPU), reported as p50 / p99 counters.
class FrameTimes {
 public:
  template <class Draw>
  void Time(Draw draw) {
    // The wall clock is read first both before and after the draw, so each span holds the draw
    // plus one reading of the other clock.
    const double wall0 = Now(CLOCK_MONOTONIC), cpu0 = Now(CLOCK_THREAD_CPUTIME_ID);
    draw();
    wall_.push_back(Now(CLOCK_MONOTONIC) - wall0);
    cpu_.push_back(Now(CLOCK_THREAD_CPUTIME_ID) - cpu0);
  }
  double CpuP50() { return Percentile(cpu_, 0.5); }
  // The prefix keeps the counters of two FrameTimes apart when both report into one state, where
  // equal names would overwrite each other.
  void Report(benchmark::State& state, const std::string& prefix = "") {
    state.counters[prefix + "p50_ms"] = Percentile(wall_, 0.5);
    state.counters[prefix + "p99_ms"] = Percentile(wall_, 0.99);
    state.counters[prefix + "cpu_p50_ms"] = Percentile(cpu_, 0.5);
    state.counters[prefix + "cpu_p99_ms"] = Percentile(cpu_, 0.99);
  }

 private:
  static double Now(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    // Milliseconds: 2 s and 500000 ns give 2000 + 0.5 = 2000.5.
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
  }
  // Takes a copy because nth_element reorders its input. The index is rounded down with no
  // interpolation: for 200 values and q = 0.99, 0.99 * 199 = 197.01 picks index 197 of the sorted
  // order.
  static double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    const auto at = static_cast<std::ptrdiff_t>(q * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + at, v.end());
    return v[static_cast<std::size_t>(at)];
  }
  std::vector<double> wall_, cpu_;
};

// The floor: one clear and one copy of a cached texture of the item's size per item, with the
// same blending, on the same kind of surface.
class RawCopies {
 public:
  explicit RawCopies(const engine::DrawList& list) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    for (const engine::DrawItem& item : list.items) {
      // Sizes are cut to whole pixels and kept at 1 or more, since a texture cannot have a zero
      // side: 90.7 becomes 90 and 0.4 becomes 1.
      const int w = std::max(1, static_cast<int>(item.rect.w)),
                h = std::max(1, static_cast<int>(item.rect.h));
      // A reference into the map: a new size starts as null and is filled in through it, while
      // items of an equal size share one texture.
      SDL_Texture*& t = textures_[{w, h}];
      if (!t) {
        t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        // The alpha of 0xC0 is below full, so the copies have to blend with what lies beneath. The
        // pitch passed next is in bytes, four per pixel.
        std::vector<Uint32> px(static_cast<std::size_t>(w) * h, 0xC0806040u);
        SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      }
      // The target keeps the item's fractional rectangle, and list order is kept, so overlaps fall
      // as in the real frame.
      copies_.push_back({t, {item.rect.x, item.rect.y, item.rect.w, item.rect.h}});
    }
  }
  ~RawCopies() {
    // Textures belong to the renderer and the renderer draws into the surface, so they are
    // released in that order.
    for (auto& [size, t] : textures_) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  // The destructor frees raw handles, so a copy would free them twice.
  RawCopies(const RawCopies&) = delete;
  RawCopies& operator=(const RawCopies&) = delete;
  void Draw() {
    SDL_SetRenderDrawColor(renderer_, 20, 24, 30, 255);
    SDL_RenderClear(renderer_);
    for (const auto& [t, dst] : copies_) SDL_RenderCopyF(renderer_, t, nullptr, &dst);
    SDL_RenderPresent(renderer_);
  }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::map<std::pair<int, int>, SDL_Texture*> textures_;
  std::vector<std::pair<SDL_Texture*, SDL_FRect>> copies_;
};

void BM_BusiestBattleFrame(benchmark::State& state) {
  const engine::DrawList& list = Busiest();
  auto renderer = engine::MakeSdlRenderer({});
  renderer->Present(list);  // the pictures are rasterised once, before timing
  FrameTimes times;
  for (auto _ : state) times.Time([&] { renderer->Present(list); });
  times.Report(state);
  CountKinds(state, list);
}
BENCHMARK(BM_BusiestBattleFrame)->Unit(benchmark::kMillisecond);

void BM_RawCopiesOfTheBusiestFrame(benchmark::State& state) {
  RawCopies raw(Busiest());
  FrameTimes times;
  for (auto _ : state) times.Time([&] { raw.Draw(); });
  times.Report(state);
  // The counts describe the list the copies were made from; texts and shapes are each one texture
  // copy here too.
  CountKinds(state, Busiest());
}
BENCHMARK(BM_RawCopiesOfTheBusiestFrame)->Unit(benchmark::kMillisecond);

// The two in turns, frame by frame, so a busy machine slows both alike: `over_raw` is the
// frame's median CPU time over the raw copies' median.
void BM_BusiestFrameOverRawCopies(benchmark::State& state) {
  const engine::DrawList& list = Busiest();
  auto renderer = engine::MakeSdlRenderer({});
  // Presented once before timing, as in the benchmark of the frame alone, so first-time picture
  // work stays out of the percentiles.
  renderer->Present(list);
  RawCopies raw(list);
  FrameTimes frame, floor;
  // One iteration holds both draws, so the library's own time per iteration is their sum; the
  // prefixed counters tell them apart.
  for (auto _ : state) {
    frame.Time([&] { renderer->Present(list); });
    floor.Time([&] { raw.Draw(); });
  }
  frame.Report(state, "frame_");
  floor.Report(state, "raw_");
  // Medians of 3 ms and 2 ms give 1.5. A zero floor median, as with no samples, reports 0 instead
  // of dividing by it.
  state.counters["over_raw"] = floor.CpuP50() > 0 ? frame.CpuP50() / floor.CpuP50() : 0.0;
}
BENCHMARK(BM_BusiestFrameOverRawCopies)->Unit(benchmark::kMillisecond);

}  // namespace
