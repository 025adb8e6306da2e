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
#include <optional>
#include <string>

#include "app/autoplay.h"
#include "battle/BattlePlaySetup.h"
#include "engine/audio/audio.h"
#include "screens/ScreenComponents.h"
#include "engine/clock.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/http.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_system.h"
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

// ==== the window's placement =====================================================================

constexpr const char* kPlacementKeys[] = {"app.window.x", "app.window.y", "app.window.width",
                                          "app.window.height", "app.window.fullscreen"};

std::optional<engine::WindowPlacement> LoadPlacement() {
  auto& prefs = engine::Prefs();
  if (!prefs.HasKey(kPlacementKeys[2]) || !prefs.HasKey(kPlacementKeys[3])) return std::nullopt;
  engine::WindowPlacement p;
  p.x = prefs.GetInt(kPlacementKeys[0]);
  p.y = prefs.GetInt(kPlacementKeys[1]);
  p.width = prefs.GetInt(kPlacementKeys[2]);
  p.height = prefs.GetInt(kPlacementKeys[3]);
  p.fullscreen = prefs.GetInt(kPlacementKeys[4]) != 0;
  if (p.width <= 0 || p.height <= 0) return std::nullopt;
  return p;
}

void SavePlacement(const engine::WindowPlacement& p) {
  auto& prefs = engine::Prefs();
  prefs.SetInt(kPlacementKeys[0], p.x);
  prefs.SetInt(kPlacementKeys[1], p.y);
  prefs.SetInt(kPlacementKeys[2], p.width);
  prefs.SetInt(kPlacementKeys[3], p.height);
  prefs.SetInt(kPlacementKeys[4], p.fullscreen ? 1 : 0);
}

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
  if (!OpenPreferences(options)) {
    engine::Log::CloseFile();
    return 1;
  }
  DevelopmentBuild::SetEnabled(options.dev);
  if (options.dev) engine::Log::Info("development build");
  // The device id lives in the preferences just opened.
  engine::Device();

  const bool manualClock = options.headless && options.seconds > 0;
  if (manualClock) {
    // A timed headless run is not tied to the wall clock; calendar time follows the engine's.
    TimeUtils::FollowEngineClock(TimeUtils::GetCurrentUTCMilliSeconds());
  }
  int status = 0;
  {
    engine::Engine engine(manualClock ? nullptr : engine::MakeRealClock());
    std::unique_ptr<engine::Renderer> renderer;
    engine::SdlRenderer* window = nullptr;
    if (!options.headless) {
      engine::SdlRendererOptions windowOptions;
      windowOptions.offscreen = false;
      windowOptions.placement = LoadPlacement();
      auto made = engine::MakeSdlRenderer(windowOptions);
      if (!made) {
        std::cerr << "mergetd: cannot open a window (is a display available?); try --headless\n";
        engine::Log::CloseFile();
        return 1;
      }
      window = made.get();
      renderer = std::move(made);
      SDL_DisableScreenSaver();
      // Without an audio device the game stays silent on the null backend.
      if (auto audio = engine::MakeSdlAudio()) engine::SetAudio(std::move(audio));
    }
    engine::UiSystem ui(engine, std::move(renderer));
    FocusWatch focus;
    if (window != nullptr) SDL_AddEventWatch(&FocusWatch::OnEvent, &focus);

    InstallDataManagerFactories();
    BattlePlaySetup::RegisterComponents();
    RegisterScreenComponents();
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
    if (manualClock) {
      const engine::Ticks target = engine::SecondsToTicks(options.seconds);
      const engine::Ticks start = engine.GameTicks();
      while (stopRequested == 0 && !engine.QuitRequested() && engine.GameTicks() - start < target) {
        engine.RunFrames(1);
      }
    } else {
      engine.Run([&] {
        focus.Apply(engine);
        return stopRequested == 0;
      });
    }

    engine.NotifyApplicationQuit();
    if (window != nullptr) {
      SDL_DelEventWatch(&FocusWatch::OnEvent, &focus);
      if (auto placement = window->Placement()) SavePlacement(*placement);
    }
    if (!options.screenshot.empty() && !ui.Screenshot(options.screenshot)) {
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
  engine::SetAudio(nullptr);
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
