// mergetd: the desktop game and its command line.
//
// Until the window layer lands every run is headless: with --seconds N the loop runs on the
// manual clock for N seconds of game time (as fast as it can) and exits; without it the loop runs
// in real time, 60 frames a second, until SIGINT or SIGTERM.
#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "engine/clock.h"
#include "engine/engine.h"
#include "engine/log.h"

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

int RunGame(const Options& options) {
  engine::Log::SetErrorsToStderr(true);
  const bool timed = options.seconds > 0;
  // A timed run is not tied to the wall clock; an open-ended one paces itself in real time.
  engine::Engine engine(timed ? nullptr : engine::MakeRealClock());
  engine.RegisterScene("MainScene", [] {});
  engine.LoadScene("MainScene");

  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  if (timed) {
    engine.RunForSeconds(options.seconds);
  } else {
    engine.Run([] { return stopRequested == 0; });
  }
  engine.NotifyApplicationQuit();
  return 0;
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
