// The whole game headless with the built-in player, as `mergetd --headless --autoplay --seconds N`
// runs it, on a store in a fresh folder: game seconds per wall second, and the time of each
// frame (the store's commits included).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui/desktop.h"
#include "shell/GameStart.h"
#include "shell/PoolManager.h"
#include "shell/SceneLevelManager.h"
#include "shell/Singleton.h"
#include "shell/TimeUtils.h"

namespace {

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
  return values[at];
}

struct Frame {
  double wallMs;
  double cpuMs;
  std::size_t enemies;
};

// One run of `seconds` of game time; the frames after the first.
std::vector<Frame> Play(double seconds, double* wallSeconds) {
  std::string pattern = std::filesystem::temp_directory_path().string() + "/mergetd-bench-XXXXXX";
  const std::filesystem::path dir = mkdtemp(pattern.data()) ? pattern : std::string();
  std::vector<Frame> frames;
  engine::OpenResult opened = engine::OpenSqlitePreferences(dir);
  if (!opened.prefs) return frames;
  engine::SetPrefs(std::move(opened.prefs));
  TimeUtils::FollowEngineClock(TimeUtils::GetCurrentUTCMilliSeconds());
  const auto start = std::chrono::steady_clock::now();
  {
    engine::Engine engine;
    engine::DesktopUi desktop(engine, {true, &engine::Prefs()});
    InstallDataManagerFactories();
    engine.RegisterScene(std::string(SceneLevelManager::MAIN_SCENE_NAME), BuildMainScene);
    engine.LoadScene(SceneLevelManager::MAIN_SCENE_NAME);
    engine::GameObject* player = engine.CreateObject("AutoPlayer");
    player->AddComponent<AutoPlayer>();
    engine.DontDestroyOnLoad(*player);
    engine.RunFrames(1);
    engine.NotifyApplicationPause(false);
    const engine::Ticks target = engine.GameTicks() + engine::SecondsToTicks(seconds);
    frames.reserve(static_cast<std::size_t>(seconds * 60.0) + 1);
    // One reading of each clock between two frames: the thread's CPU clock is a system call,
    // dear enough to show in the rate when read twice a frame.
    auto t0 = std::chrono::steady_clock::now();
    double c0 = ThreadSeconds();
    while (engine.GameTicks() < target && !engine.QuitRequested()) {
      engine.RunFrames(1);
      const double c1 = ThreadSeconds();
      const auto t1 = std::chrono::steady_clock::now();
      const std::chrono::duration<double, std::milli> wall = t1 - t0;
      frames.push_back({wall.count(), (c1 - c0) * 1e3, PoolManager::Instance().Enemys().size()});
      t0 = t1;
      c0 = c1;
    }
    engine.NotifyApplicationQuit();
    engine::Prefs().Save();
  }
  engine::Prefs().Save();
  *wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  Utils::SingletonRegistry::ResetAll();
  engine::SetPrefs(nullptr);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return frames;
}

// Counters: game seconds per wall second and per CPU second of the main thread's frames; frames
// over 2 ms of wall time (after the first) and of the main thread's CPU time (a shared machine that
// takes the core away inflates the first, not the second; waiting on the disk shows in the first
// only); the p99 of a frame's CPU time over all frames and over the heaviest waves (frames with at
// least 80% of the run's largest crowd of enemies); the longest frame by either clock.
void BM_HeadlessAutoplay(benchmark::State& state) {
  engine::LogCapture quiet;
  const auto seconds = static_cast<double>(state.range(0));
  std::vector<Frame> frames;
  double wall = 0.0;
  for (auto _ : state) frames = Play(seconds, &wall);
  if (frames.empty()) {
    state.SkipWithError("the store could not be opened");
    return;
  }
  std::size_t crowd = 0;
  for (const Frame& f : frames) crowd = std::max(crowd, f.enemies);
  std::vector<double> cpu;
  std::vector<double> heavyCpu;
  double longest = 0.0;
  double longestCpu = 0.0;
  int over2ms = 0;
  int cpuOver2ms = 0;
  for (const Frame& f : frames) {
    cpu.push_back(f.cpuMs);
    if (f.enemies * 5 >= crowd * 4) heavyCpu.push_back(f.cpuMs);
    longest = std::max(longest, f.wallMs);
    longestCpu = std::max(longestCpu, f.cpuMs);
    over2ms += f.wallMs > 2.0;
    cpuOver2ms += f.cpuMs > 2.0;
  }
  double mainCpu = 0.0;
  for (const Frame& f : frames) mainCpu += f.cpuMs;
  state.counters["game_s_per_wall_s"] = seconds / wall;
  state.counters["game_s_per_main_cpu_s"] = seconds / (mainCpu * 1e-3);
  state.counters["frames_over_2ms"] = over2ms;
  state.counters["frames_over_2ms_cpu"] = cpuOver2ms;
  state.counters["frame_cpu_p99_ms"] = Percentile(cpu, 0.99);
  state.counters["heaviest_wave_cpu_p99_ms"] = Percentile(heavyCpu, 0.99);
  state.counters["longest_frame_ms"] = longest;
  state.counters["longest_frame_cpu_ms"] = longestCpu;
  state.counters["frames"] = static_cast<double>(frames.size());
}
BENCHMARK(BM_HeadlessAutoplay)->Arg(3600)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
