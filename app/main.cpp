// mergetd: the desktop game and its command line.
//
// A window shows the portrait screen letterboxed and scaled; the mouse acts as a finger. Losing
// the focus or minimising is the app's pause, getting it back its resume; closing the window,
// SIGINT, SIGTERM and SIGHUP (the terminal closed) quit: the quit notice runs (the leave record is
// saved), the preferences are written and everything is freed. `--headless` runs without a window;
// with `--seconds N` it runs on the manual clock, as fast as it can, for N seconds of game time.
// The log goes to the state folder's game.log (rotated), errors also to stderr.
// A headless run ends with one line on stdout: levels won, game time played, the data folder.
// Exit status: 0 after a normal run, 1 when the game cannot start (no window could be opened, a
// broken table, the data folder unusable) or its outputs cannot be written, 2 for a bad command
// line.
#include <SDL.h>
#include <CLI/CLI.hpp>

#include <atomic>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "ads/demo/TestAds.h"
#include "app/autoplay.h"
#include "data/store/CustomPlayerPrefes.h"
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
#include "online/events/QeEventTest.h"
#include "online/events/QeEventUpload.h"
#include "online/server/NetworkConfigLoader.h"
#include "sdk/ads/SimAds.h"
#include "sdk/analytics/AppsFlyer.h"
#include "server/GameServer.h"
#include "shell/DevelopmentBuild.h"
#include "shell/GameStart.h"
#include "shell/RunReport.h"
#include "shell/SaveWatch.h"
#include "shell/SceneLevelManager.h"
#include "shell/Singleton.h"
#include "shell/TimeUtils.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void OnStopSignal(int) {
  stopRequested = 1;
}

// --seconds takes a finite number above 0, written plainly ("nan", "inf" and "1e400" are not).
CLI::Validator SecondsCheck() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        double value = 0;
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, value);
        if (ec == std::errc() && ptr == end && std::isfinite(value) && value > 0) return "";
        return "expected a number of seconds > 0, got '" + text + "'";
      },
      "");
}

CLI::Validator NotEmptyCheck() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        return text.empty() ? "expected a folder, got an empty path" : "";
      },
      "");
}

// Whole seconds as "N s", shorter times with one decimal.
std::string FormatSeconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, seconds >= 10 ? "%.0f s" : "%.1f s", seconds);
  return text;
}

struct Options {
  bool headless = false;
  bool autoplay = false;
  bool dev = false;
  bool adTest = false;
  double seconds = 0;
  std::string report;
  std::string screenshot;
  std::string dataDir;
  std::string server;
  bool offline = false;
  bool eventDemo = false;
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
      engine::Prefs().Backup();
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

// The preferences of the data folder, which `dir` names; false (the reason on stderr) when they
// cannot be opened.
bool OpenPreferences(const Options& options, std::filesystem::path* dir, std::string* salvage) {
  *dir = options.dataDir.empty() ? engine::DataDir() : std::filesystem::path(options.dataDir);
  if (dir->empty()) {
    std::cerr
        << "mergetd: no data folder (neither XDG_DATA_HOME nor HOME is set); use --data-dir\n";
    return false;
  }
  engine::OpenResult opened = engine::OpenSqlitePreferences(*dir, CustomPlayerPrefes::IsSoundEntry);
  if (!opened.prefs) {
    std::cerr << "mergetd: " << opened.error << "\n";
    return false;
  }
  *salvage = opened.salvage;
  engine::SetPrefs(std::move(opened.prefs));
  return true;
}

bool WriteReport(const std::string& path, const nlohmann::ordered_json& report) {
  std::ofstream out(path, std::ios::trunc);
  out << report.dump(2) << "\n";
  out.close();
  if (!out) {
    std::cerr << "mergetd: cannot write the report to " << path << "\n";
    return false;
  }
  return true;
}

// What a run leaves for the closing steps once the scene is gone.
struct RunEnd {
  int status = 0;
  nlohmann::ordered_json report;
  double secondsPlayed = 0;
};

// The scene's whole life: the window, the frames, the quit notice and the last frame's outputs.
RunEnd Play(const Options& options, const std::string& salvage) {
  RunEnd end;
  const bool manualClock = options.headless && options.seconds > 0;
  if (manualClock) {
    // A timed headless run is not tied to the wall clock; calendar time follows the engine's.
    TimeUtils::FollowEngineClock(TimeUtils::GetCurrentUTCMilliSeconds());
  }
  engine::Engine engine(manualClock ? nullptr : engine::MakeRealClock());
  engine::DesktopUi desktop(engine, {options.headless, &engine::Prefs()});
  if (!options.headless && !desktop.Windowed()) {
    std::cerr << "mergetd: no window could be opened: " << desktop.WindowError()
              << "; use --headless\n";
    end.status = 1;
    return end;
  }
  FocusWatch focus;
  if (desktop.Windowed()) {
    SDL_DisableScreenSaver();
    SDL_AddEventWatch(&FocusWatch::OnEvent, &focus);
  }

  InstallDataManagerFactories();
  if (options.adTest) {
    // The ad test scene in place of the game (development builds only).
    engine.RegisterScene(std::string(VexoAdsDemo::kAdsTestSceneName),
                         VexoAdsDemo::BuildAdsTestScene);
    engine.LoadScene(VexoAdsDemo::kAdsTestSceneName);
  } else {
    engine.RegisterScene(std::string(SceneLevelManager::MAIN_SCENE_NAME), BuildMainScene);
    engine.LoadScene(SceneLevelManager::MAIN_SCENE_NAME);
  }
  RunReport report;
  report.Begin();
  engine::GameObject* saveWatch = engine.CreateObject("SaveWatch");
  saveWatch->AddComponent<SaveWatch>()->startNotice = salvage;
  engine.DontDestroyOnLoad(*saveWatch);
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
    end.status = 1;
  }
  engine::Prefs().Save();
  end.report = report.Json();
  end.secondsPlayed = engine::TicksToSeconds(engine.GameTicks() - start);
  return end;
}

// Points the game-server client and the event upload at their server: none (`--offline`), the
// one given (`--server`), or the bundled one, started here on a free loopback port with its
// database at DATA/server.db. A bundled server that cannot start leaves the game offline.
std::unique_ptr<server::GameServer> ChooseServer(const Options& options,
                                                 const std::filesystem::path& dataDir) {
  auto& network = GameConfig::Network::NetworkConfigLoader::Instance();
  auto use = [&network](const std::string& url) {
    network.SetServerDomain(url);
    QeEventSystem::QeEventHosts::SetHostOverride(url);
  };
  if (options.offline) {
    use("");
    return nullptr;
  }
  if (!options.server.empty()) {
    use(options.server);
    return nullptr;
  }
  server::ServerOptions serverOptions;
  serverOptions.dbPath = (dataDir / "server.db").string();
  if (auto settings = engine::Resources::LoadJson("Config/Settings");
      settings && settings->is_object()) {
    if (auto it = settings->find("request_salt"); it != settings->end() && it->is_string()) {
      serverOptions.salt = it->get<std::string>();
    }
    if (auto it = settings->find("event_key"); it != settings->end() && it->is_string()) {
      serverOptions.eventKey = it->get<std::string>();
    }
  }
  serverOptions.log = [](std::string_view line) {
    engine::Log::Info("server: " + std::string(line));
  };
  auto bundled = std::make_unique<server::GameServer>(serverOptions);
  std::string error;
  if (!bundled->Start(&error)) {
    engine::Log::Warning("the bundled game server did not start (" + error + "); playing offline");
    use("");
    return nullptr;
  }
  engine::Log::Info("bundled game server at " + bundled->Url());
  use(bundled->Url());
  return bundled;
}

// `--dev --event-demo`: the event package checked by hand, without the game. Every button of the
// demo queues its sample event over a tracker with demo values; the run then sends what is left
// as a trip to the background does and waits until the collector has acknowledged every batch
// (at most two minutes of engine time: the retry waits included).
RunEnd RunEventDemo() {
  RunEnd end;
  TimeUtils::FollowEngineClock(TimeUtils::GetCurrentUTCMilliSeconds());
  engine::Engine engine;
  QeEventSystem::QeEventTest demo;
  engine.RunFrames(1);
  for (const QeEventSystem::QeEventTest::Button& button : QeEventSystem::QeEventTest::Buttons()) {
    demo.Press(button.name);
    engine.RunFrames(1);
    const QeEventSystem::QeEventBacklog backlog = QeEventSystem::CurrentEventBacklog();
    std::cout << "event demo: " << button.name << " (queued " << backlog.queued << ", in flight "
              << backlog.sending << ")\n";
  }
  engine.NotifyApplicationPause(true);
  const engine::Ticks deadline = engine.GameTicks() + engine::SecondsToTicks(120);
  while (stopRequested == 0 && engine.GameTicks() < deadline &&
         !QeEventSystem::CurrentEventBacklog().Empty()) {
    engine::Http::Client().Wait(5);
    engine.RunFrames(1);
  }
  const QeEventSystem::QeEventBacklog left = QeEventSystem::CurrentEventBacklog();
  engine.NotifyApplicationQuit();
  if (!left.Empty()) {
    std::cout << "event demo: " << left.queued + left.sending
              << " event(s) not acknowledged by the collector; they stay saved for the next run\n";
    end.status = 1;
  } else {
    std::cout << "event demo: every event acknowledged by the collector\n";
  }
  return end;
}

int RunGame(const Options& options) {
  // From the start on, a stop request ends the run through the normal quit path.
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  std::signal(SIGHUP, OnStopSignal);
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

  std::filesystem::path dataDir;
  std::string salvage;
  if (!OpenPreferences(options, &dataDir, &salvage)) {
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
  // What the simulated attribution SDK reports as the install's conversion data: a setting too.
  if (auto script = engine::Resources::LoadJson("Config/SimAttribution")) {
    std::string error;
    sdk::AppsFlyer::SetScript(sdk::AppsFlyerScript::FromJson(*script, &error));
    if (!error.empty()) engine::Log::Error("Config/SimAttribution: " + error);
  }

  std::unique_ptr<server::GameServer> gameServer;
  try {
    gameServer = ChooseServer(options, dataDir);
  } catch (const std::exception& e) {  // no network configuration resource
    std::cerr << "mergetd: " << e.what() << "\n";
    engine::SetPrefs(nullptr);
    engine::Log::CloseFile();
    return 1;
  }

  RunEnd end = options.eventDemo ? RunEventDemo() : Play(options, salvage);
  // What the objects' destruction hooks wrote; the report counts this save's errors too.
  engine::Prefs().Save();
  if (const std::string failure = engine::Prefs().SaveFailure(); !failure.empty()) {
    std::cerr << "mergetd: the last save failed (" << failure
              << "); progress since the last successful save is lost\n";
    end.status = 1;
  } else {
    engine::Prefs().Backup();
  }
  if (!end.report.is_null()) {
    end.report["errors"] = engine::Log::ErrorCount();
    if (!options.report.empty() && !WriteReport(options.report, end.report)) end.status = 1;
    if (options.headless) {
      std::cout << "mergetd: " << end.report["levels_won"].get<int>() << " level(s) won in "
                << FormatSeconds(end.secondsPlayed) << " of game time; data in " << dataDir.string()
                << "\n";
    }
  }
  engine::Http::Shutdown();
  // After the client: its open connections would keep the server's workers waiting.
  gameServer.reset();
  Utils::SingletonRegistry::ResetAll();
  engine::SetPrefs(nullptr);
  engine::Log::CloseFile();
  return end.status;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"mergetd - a merge tower-defence game for a portrait screen", "mergetd"};
  app.set_version_flag("--version", std::string("mergetd ") + MERGETD_VERSION);
  Options options;
  app.add_flag("--headless", options.headless, "Run without a window");
  app.add_flag("--autoplay", options.autoplay, "Let the built-in player play");
  app.add_option("--seconds", options.seconds, "Stop after N seconds of game time")
      ->type_name("N")
      ->check(SecondsCheck());
  app.add_option("--report", options.report, "Write a JSON report to FILE at exit")
      ->type_name("FILE");
  app.add_option("--screenshot", options.screenshot, "Write a PNG of the last frame to FILE")
      ->type_name("FILE");
  const std::filesystem::path defaultDir = engine::DataDir();
  app.add_option(
         "--data-dir", options.dataDir,
         "Where the player's data lives (default " +
             (defaultDir.empty() ? std::string("$XDG_DATA_HOME/mergetd") : defaultDir.string()) +
             ")")
      ->type_name("DIR")
      ->check(NotEmptyCheck());
  auto* devFlag = app.add_flag("--dev", options.dev, "Development build: debug tools");
  app.add_flag("--ad-test", options.adTest,
               "Open the ad test scene instead of the game (with --dev)")
      ->needs(devFlag);
  auto* serverOption =
      app.add_option("--server", options.server,
                     "Talk to the game server at URL (default: run the bundled one)")
          ->type_name("URL")
          ->check(
              [](const std::string& url) {
                return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0
                           ? std::string()
                           : std::string("the server URL must start with http:// or https://");
              },
              "URL");
  auto* offlineFlag = app.add_flag("--offline", options.offline, "Play without a game server")
                          ->excludes(serverOption);
  app.add_flag("--event-demo", options.eventDemo,
               "With --dev: queue the event demo's sample events, upload them and exit")
      ->needs(devFlag)
      ->excludes(offlineFlag);
  const std::filesystem::path log = engine::LogFilePath();
  app.footer(
      "The log is " +
      (log.empty() ? std::string("$XDG_STATE_HOME/mergetd/game.log") : log.string()) +
      " (rotated); errors also go to stderr.\n"
      "Exit status: 0 after a normal run; 1 when the game cannot start (no window, a broken\n"
      "table, an unusable data folder), its last save failed or an output cannot be written;\n"
      "2 for a bad command line.");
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
