// The whole game headless with the built-in player, as `mergetd --headless --autoplay --seconds N`
// runs it, on a store in a fresh folder: game seconds per wall second, and the time of each
// frame (the store's commits included). With BENCH_HEADLESS_SLOW_FRAMES set it also lists every
// frame over 2 ms (of CPU or wall time) with what it did: windows opened, the level played, objects
// made, waits for the store's commits; a tally of those frames by cause; and the spread of the CPU
// time of every frame that opened a window or waited for a forced commit (slow or not).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "data/managers/ChapterDataManager.h"
#include "data/managers/InstanceDataManager.h"
#include "data/tables/CSVModelManager.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/ui/desktop.h"
#include "shell/GameManager.h"
#include "shell/GameStart.h"
#include "shell/PoolManager.h"
#include "shell/SceneLevelManager.h"
#include "shell/Singleton.h"
#include "shell/TimeUtils.h"
#include "shell/UICenterMasterManager.h"
#include "shell/UIResourceDefine.h"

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

// The store of the run, counting how long the main thread waits in Save (the forced commits).
class TimedPrefs final : public engine::Preferences {
 public:
  explicit TimedPrefs(std::unique_ptr<engine::Preferences> inner) : inner_(std::move(inner)) {}
  std::string GetString(std::string_view key, std::string_view def) const override {
    return inner_->GetString(key, def);
  }
  void SetString(std::string_view key, std::string_view value) override {
    inner_->SetString(key, value);
  }
  int GetInt(std::string_view key, int def) const override { return inner_->GetInt(key, def); }
  void SetInt(std::string_view key, int value) override { inner_->SetInt(key, value); }
  bool HasKey(std::string_view key) const override { return inner_->HasKey(key); }
  void DeleteKey(std::string_view key) override { inner_->DeleteKey(key); }
  void Save() override {
    const auto t0 = std::chrono::steady_clock::now();
    inner_->Save();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    waitMs += ms;
    ++waits;
    if (playing) each.push_back(ms);
  }
  void SaveInBackground() override { inner_->SaveInBackground(); }
  std::string SaveFailure() const override { return inner_->SaveFailure(); }
  void WaitForBackground() override { inner_->WaitForBackground(); }
  bool Backup() override { return inner_->Backup(); }
  void BackupInBackground() override { inner_->BackupInBackground(); }

  double waitMs = 0.0;
  int waits = 0;
  bool playing = false;      // set for the frames measured
  std::vector<double> each;  // every wait in those frames

 private:
  std::unique_ptr<engine::Preferences> inner_;
};

// What one frame did, as far as it shows from outside: the breakdown of the slow frames.
struct FrameDeeds {
  std::vector<std::string> opened;  // windows shown in the frame
  int levelFrom = 0;
  int levelTo = 0;
  long objectsMade = 0;  // growth of the engine's object count
  int commitWaits = 0;
  double commitWaitMs = 0.0;
};

class SlowFrameLog {
 public:
  SlowFrameLog() : on_(std::getenv("BENCH_HEADLESS_SLOW_FRAMES") != nullptr) {}
  bool On() const { return on_; }

  // Before a frame: what is shown and counted now.
  void Before(const engine::Engine& engine, const TimedPrefs& prefs) {
    if (!on_) return;
    shown_ = Shown();
    level_ = Level();
    objects_ = engine.ObjectCount();
    waits_ = prefs.waits;
    waitMs_ = prefs.waitMs;
  }
  // After it: lists the frame when it took over 2 ms.
  void After(const engine::Engine& engine, const TimedPrefs& prefs, const Frame& frame,
             std::chrono::steady_clock::time_point began) {
    if (!on_) return;
    // Every frame that opens a window or waits for a forced commit counts in the tally of its
    // kind, slow or not: what such frames cost, not only the ones past the mark.
    const std::vector<int> now = Shown();
    bool opens = false;
    for (int id : now) opens = opens || !std::binary_search(shown_.begin(), shown_.end(), id);
    const bool commits = prefs.waits != waits_;
    if (opens) windowCpu_.push_back(frame.cpuMs);
    if (commits) commitCpu_.push_back(frame.cpuMs);
    if (opens && commits) bothWall_.push_back(frame.wallMs);
    if (frame.cpuMs <= 2.0 && frame.wallMs <= 2.0) return;
    FrameDeeds deeds;
    for (int id : now) {
      if (!std::binary_search(shown_.begin(), shown_.end(), id)) {
        deeds.opened.push_back(ToString(static_cast<WindowID>(id)));
      }
    }
    deeds.levelFrom = level_;
    deeds.levelTo = Level();
    deeds.objectsMade = static_cast<long>(engine.ObjectCount()) - static_cast<long>(objects_);
    deeds.commitWaits = prefs.waits - waits_;
    deeds.commitWaitMs = prefs.waitMs - waitMs_;
    std::string cause;
    if (!deeds.opened.empty()) cause = "window";
    if (deeds.levelFrom != deeds.levelTo) cause += cause.empty() ? "level" : "+level";
    if (deeds.commitWaits > 0) cause += cause.empty() ? "commit" : "+commit";
    if (cause.empty()) cause = deeds.objectsMade > 20 ? "objects" : "other";
    const bool cpu = frame.cpuMs > 2.0;
    Tally& tally = tallies_[cause];
    tally.wall += frame.wallMs > 2.0;
    tally.cpu += cpu;
    std::string what;
    for (const std::string& name : deeds.opened) what += " open:" + name;
    if (deeds.levelFrom != deeds.levelTo) {
      what += " level:" + std::to_string(deeds.levelFrom) + "->" + std::to_string(deeds.levelTo);
    }
    // The frame's span on the monotonic clock, to pick its samples out of a profile.
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(began.time_since_epoch());
    what += " at " + std::to_string(ns.count()) + "+" +
            std::to_string(static_cast<long long>(frame.wallMs * 1e6)) + "ns";
    std::fprintf(stderr,
                 "slow frame %6zu t=%7.1fs wall %6.2f ms cpu %6.2f ms objects %+5ld commits %d "
                 "(%.2f ms) [%s]%s\n",
                 index_, engine::TicksToSeconds(engine.GameTicks()), frame.wallMs, frame.cpuMs,
                 deeds.objectsMade, deeds.commitWaits, deeds.commitWaitMs, cause.c_str(),
                 what.c_str());
  }
  void Next() { ++index_; }

  void PrintTally() const {
    if (!on_) return;
    std::fprintf(stderr, "slow frames by cause (over 2 ms of wall / of CPU):\n");
    for (const auto& [cause, tally] : tallies_) {
      std::fprintf(stderr, "  %-16s %5d %5d\n", cause.c_str(), tally.wall, tally.cpu);
    }
    auto spread = [](const char* what, const std::vector<double>& ms) {
      std::fprintf(stderr, "%s: %zu, p50 %.2f ms, p90 %.2f ms, max %.2f ms\n", what, ms.size(),
                   Percentile(ms, 0.5), Percentile(ms, 0.9),
                   ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()));
    };
    spread("frames opening a window, CPU", windowCpu_);
    spread("frames waiting for a forced commit, CPU", commitCpu_);
    spread("frames doing both, wall", bothWall_);
  }

 private:
  struct Tally {
    int wall = 0;
    int cpu = 0;
  };
  static std::vector<int> Shown() {
    std::vector<int> ids;
    const UICenterMasterManager* windows = UICenterMasterManager::Instance();
    if (windows == nullptr) return ids;
    for (WindowID id : UIResourceDefine::WindowIds()) {
      if (windows->IsWindowShow(id)) ids.push_back(static_cast<int>(id));
    }
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  static int Level() {
    const ChapterDataManager* chapters = InstanceDataManager::Instance().ChapterDataManager();
    return chapters != nullptr ? chapters->CurrentLevel() : 0;
  }

  bool on_;
  std::vector<int> shown_;
  int level_ = 0;
  std::size_t objects_ = 0;
  int waits_ = 0;
  double waitMs_ = 0.0;
  std::size_t index_ = 0;
  std::map<std::string, Tally> tallies_;
  std::vector<double> windowCpu_;  // CPU of every frame that opened a window (ms)
  std::vector<double> commitCpu_;  // of every frame that waited for a forced commit
  std::vector<double> bothWall_;   // wall time of the frames that did both
};

// One run of `seconds` of game time; the frames after the first, and the waits for forced
// commits in them (ms). With `mainCpuSeconds`, no frame is timed (a read of the thread's CPU clock
// costs about 1.4 us, some 8% of a frame here): it gets the main thread's CPU time of the frames
// after the first, and no frame is returned.
std::vector<Frame> Play(double seconds, double* wallSeconds, std::vector<double>* commitWaits,
                        double* mainCpuSeconds = nullptr) {
  std::string pattern = std::filesystem::temp_directory_path().string() + "/mergetd-bench-XXXXXX";
  const std::filesystem::path dir = mkdtemp(pattern.data()) ? pattern : std::string();
  std::vector<Frame> frames;
  // The game's start-up reads every static table before it opens the store.
  CSVModelManager().LoadEveryTable();
  engine::OpenResult opened = engine::OpenSqlitePreferences(dir);
  if (!opened.prefs) return frames;
  auto timed = std::make_unique<TimedPrefs>(std::move(opened.prefs));
  TimedPrefs& prefs = *timed;
  engine::SetPrefs(std::move(timed));
  SlowFrameLog slow;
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
    prefs.playing = true;
    if (mainCpuSeconds != nullptr) {
      while (engine.GameTicks() < target && !engine.QuitRequested()) engine.RunFrames(1);
      *mainCpuSeconds = ThreadSeconds() - c0;
    }
    while (mainCpuSeconds == nullptr && engine.GameTicks() < target && !engine.QuitRequested()) {
      slow.Before(engine, prefs);
      if (slow.On()) {
        t0 = std::chrono::steady_clock::now();
        c0 = ThreadSeconds();
      }
      engine.RunFrames(1);
      const double c1 = ThreadSeconds();
      const auto t1 = std::chrono::steady_clock::now();
      const std::chrono::duration<double, std::milli> wall = t1 - t0;
      frames.push_back({wall.count(), (c1 - c0) * 1e3, PoolManager::Instance().Enemys().size()});
      slow.After(engine, prefs, frames.back(), t0);
      slow.Next();
      t0 = t1;
      c0 = c1;
    }
    prefs.playing = false;
    *commitWaits = prefs.each;
    slow.PrintTally();
    engine.NotifyApplicationQuit();
    engine::Prefs().Save();
  }
  engine::Prefs().Save();
  *wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  Utils::SingletonRegistry::ResetAll();
  // The game starts once per process; the next run (another benchmark, a repetition) starts
  // its own game, as the start-up tests do.
  GameExcution::InitState::IsInit = false;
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
  std::vector<double> commitWaits;
  for (auto _ : state) frames = Play(seconds, &wall, &commitWaits);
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
  // The forced commits (Save: on disk when it returns) the main thread waited for.
  state.counters["forced_commits"] = static_cast<double>(commitWaits.size());
  state.counters["forced_commit_p50_ms"] = Percentile(commitWaits, 0.5);
  state.counters["forced_commit_p90_ms"] = Percentile(commitWaits, 0.9);
}
BENCHMARK(BM_HeadlessAutoplay)->Arg(3600)->Iterations(1)->Unit(benchmark::kSecond);

// The same run with no frame timed: game seconds per wall second and per main-thread CPU second
// as the game itself runs, without the per-frame clock reads above.
void BM_HeadlessThroughput(benchmark::State& state) {
  engine::LogCapture quiet;
  const auto seconds = static_cast<double>(state.range(0));
  double wall = 0.0;
  double mainCpu = 0.0;
  std::vector<double> commitWaits;
  for (auto _ : state) Play(seconds, &wall, &commitWaits, &mainCpu);
  if (mainCpu <= 0.0) {
    state.SkipWithError("the store could not be opened");
    return;
  }
  state.counters["game_s_per_wall_s"] = seconds / wall;
  state.counters["game_s_per_main_cpu_s"] = seconds / mainCpu;
  state.counters["forced_commits"] = static_cast<double>(commitWaits.size());
}
BENCHMARK(BM_HeadlessThroughput)->Arg(3600)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
