// mergetd: the desktop game and its command line.
//
// A window shows the portrait screen letterboxed and scaled; the mouse acts as a finger. Losing
// the focus or minimising is the app's pause, getting it back its resume; closing the window,
// SIGINT and SIGTERM quit: the quit notice runs (the leave record is saved), the preferences are
// written and everything is freed. `--headless` runs without a window; with `--seconds N` it runs
// on the manual clock, as fast as it can, for N seconds of game time.
// The log goes to the state folder's game.log (rotated), errors also to stderr.
// Exit status: 0 after a normal run, 1 when the game cannot start or its outputs cannot be
// written, 2 for a bad command line.
#include <SDL.h>
#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "app/autoplay.h"
#include "data/tables/CSVLoader.h"
#include "data/tables/CSVModelManager.h"
#include "engine/clock.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/http.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/ui/desktop.h"
#include "sdk/ads/SimAds.h"
#include "shell/DevelopmentBuild.h"
#include "shell/GameStart.h"
#include "shell/RunReport.h"
#include "shell/SceneLevelManager.h"
#include "shell/Singleton.h"
#include "shell/TimeUtils.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void OnStopSignal(int) {
  stopRequested = 1;
}

struct Options {
  bool headless = false;
  bool autoplay = false;
  bool dev = false;
  double seconds = 0;
  std::string report;
  std::string screenshot;
  std::string dataDir;
};

// ==== the window's pause and resume =============================================================

// Focus and minimise events, seen as SDL queues them (the UI's input step drains the queue);
// the notices go out between frames, never inside one.
struct FocusWatch {
  std::atomic<int> wanted{0};  // 0: no change, 1: pause, 2: resume
  bool paused = false;

  static int OnEvent(void* self, SDL_Event* e) {
    if (e->type != SDL_WINDOWEVENT) return 0;
    auto* watch = static_cast<FocusWatch*>(self);
    switch (e->window.event) {
      case SDL_WINDOWEVENT_FOCUS_LOST:
      case SDL_WINDOWEVENT_MINIMIZED:
        watch->wanted = 1;
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
      case SDL_WINDOWEVENT_RESTORED:
        watch->wanted = 2;
        break;
      default:
        break;
    }
    return 0;
  }

  void Apply(engine::Engine& engine) {
    const int change = wanted.exchange(0);
    if (change == 1 && !paused) {
      paused = true;
      engine.NotifyApplicationPause(true);
      engine::Prefs().Save();
    } else if (change == 2 && paused) {
      paused = false;
      engine.NotifyApplicationPause(false);
    }
  }
};

// ==== start-up and the run =======================================================================

void OpenLog() {
  const auto file = engine::LogFilePath();
  std::string error;
  if (file.empty() || !engine::CreatePrivateDir(file.parent_path(), &error) ||
      !engine::Log::OpenFile(file.string(), true)) {
    engine::Log::SetErrorsToStderr(true);
    engine::Log::Warning("no log file" + (error.empty() ? std::string() : ": " + error) +
                         "; errors go to stderr only");
  }
}

// The preferences of the data folder; false (the reason on stderr) when they cannot be opened.
bool OpenPreferences(const Options& options) {
  std::filesystem::path dir =
      options.dataDir.empty() ? engine::DataDir() : std::filesystem::path(options.dataDir);
  if (dir.empty()) {
    std::cerr
        << "mergetd: no data folder (neither XDG_DATA_HOME nor HOME is set); use --data-dir\n";
    return false;
  }
  engine::OpenResult opened = engine::OpenSqlitePreferences(dir);
  if (!opened.prefs) {
    std::cerr << "mergetd: " << opened.error << "\n";
    return false;
  }
  if (!opened.notice.empty()) engine::Log::Warning(opened.notice);
  engine::SetPrefs(std::move(opened.prefs));
  return true;
}

bool WriteReport(const std::string& path, const RunReport& report) {
  std::ofstream out(path, std::ios::trunc);
  out << report.Json().dump(2) << "\n";
  out.close();
  if (!out) {
    std::cerr << "mergetd: cannot write the report to " << path << "\n";
    return false;
  }
  return true;
}

int RunGame(const Options& options) {
  // From the start on, a stop request ends the run through the normal quit path.
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  OpenLog();
  // A broken static table stops the game here, with the table, line and column, before the
  // player's data folder is opened.
  try {
    CSVModelManager().LoadEveryTable();
  } catch (const CSVLoadError& e) {
    std::cerr << "mergetd: " << e.what() << "\n";
    engine::Log::CloseFile();
    return 1;
  }

  if (!OpenPreferences(options)) {
    engine::Log::CloseFile();
    return 1;
  }
  DevelopmentBuild::SetEnabled(options.dev);
  if (options.dev) engine::Log::Info("development build");
  // The device id lives in the preferences just opened.
  engine::Device();
  // How each simulated ad network behaves on this machine: a setting, edited by hand to try the
  // mediation against other fill rates, latencies and faults.
  if (auto scripts = engine::Resources::LoadText("Config/SimAds")) {
    for (const std::string& error : simads::World::Default().SetScripts(*scripts)) {
      engine::Log::Error(error);
    }
  }

  const bool manualClock = options.headless && options.seconds > 0;
  if (manualClock) {
    // A timed headless run is not tied to the wall clock; calendar time follows the engine's.
    TimeUtils::FollowEngineClock(TimeUtils::GetCurrentUTCMilliSeconds());
  }
  int status = 0;
  {
    engine::Engine engine(manualClock ? nullptr : engine::MakeRealClock());
    // A window that cannot be opened (no display) is logged and the run goes on headless.
    engine::DesktopUi desktop(engine, {options.headless, &engine::Prefs()});
    FocusWatch focus;
    if (desktop.Windowed()) {
      SDL_DisableScreenSaver();
      SDL_AddEventWatch(&FocusWatch::OnEvent, &focus);
    }

    InstallDataManagerFactories();
    engine.RegisterScene(std::string(SceneLevelManager::MAIN_SCENE_NAME), BuildMainScene);
    engine.LoadScene(SceneLevelManager::MAIN_SCENE_NAME);
    RunReport report;
    report.Begin();
    if (options.autoplay) {
      engine::GameObject* player = engine.CreateObject("AutoPlayer");
      player->AddComponent<AutoPlayer>();
      engine.DontDestroyOnLoad(*player);
    }

    // As on the phone, the game hears one resume notice once it is up.
    engine.RunFrames(1);
    engine.NotifyApplicationPause(false);
    // --seconds counts game time from here, on either clock.
    const engine::Ticks start = engine.GameTicks();
    const bool timed = options.seconds > 0;
    const engine::Ticks target = engine::SecondsToTicks(options.seconds);
    auto timeLeft = [&] { return !timed || engine.GameTicks() - start < target; };
    if (manualClock) {
      while (stopRequested == 0 && !engine.QuitRequested() && timeLeft()) engine.RunFrames(1);
    } else {
      engine.Run([&] {
        focus.Apply(engine);
        return stopRequested == 0 && timeLeft();
      });
    }

    engine.NotifyApplicationQuit();
    if (desktop.Windowed()) SDL_DelEventWatch(&FocusWatch::OnEvent, &focus);
    if (!desktop.Finish(options.screenshot)) {
      std::cerr << "mergetd: cannot write the screenshot to " << options.screenshot << "\n";
      status = 1;
    }
    engine::Prefs().Save();
    if (!options.report.empty() && !WriteReport(options.report, report)) status = 1;
  }
  // What the objects' destruction hooks wrote.
  engine::Prefs().Save();
  engine::Http::Shutdown();
  Utils::SingletonRegistry::ResetAll();
  engine::SetPrefs(nullptr);
  engine::Log::CloseFile();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"mergetd - a merge tower-defence game for a portrait screen", "mergetd"};
  app.set_version_flag("--version", std::string("mergetd ") + MERGETD_VERSION);
  Options options;
  app.add_flag("--headless", options.headless, "Run without a window");
  app.add_flag("--autoplay", options.autoplay, "Let the built-in player play");
  app.add_option("--seconds", options.seconds, "Stop after N seconds of game time")
      ->check(CLI::PositiveNumber);
  app.add_option("--report", options.report, "Write a JSON report to FILE at exit");
  app.add_option("--screenshot", options.screenshot, "Write a PNG of the last frame to FILE");
  app.add_option("--data-dir", options.dataDir, "Where the player's data lives");
  app.add_flag("--dev", options.dev, "Development build: debug tools");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::cerr << "mergetd: " << e.what() << "\n\n" << app.help();
    return 2;
  }
  return RunGame(options);
}
