// mergetd: the desktop game and its command line.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  CLI::App app{"mergetd - a merge tower-defence game for a portrait screen", "mergetd"};
  app.set_version_flag("--version", std::string("mergetd ") + MERGETD_VERSION);
  bool headless = false;
  bool autoplay = false;
  bool dev = false;
  double seconds = 0;
  std::string report;
  std::string screenshot;
  std::string dataDir;
  app.add_flag("--headless", headless, "Run without a window");
  app.add_flag("--autoplay", autoplay, "Let the built-in player play");
  app.add_option("--seconds", seconds, "Stop after N seconds of game time")->check(CLI::PositiveNumber);
  app.add_option("--report", report, "Write a JSON report to FILE at exit");
  app.add_option("--screenshot", screenshot, "Write a PNG of the last frame to FILE");
  app.add_option("--data-dir", dataDir, "Where the player's data lives");
  app.add_flag("--dev", dev, "Development build: debug tools");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return 2;
  }
  return 0;
}
