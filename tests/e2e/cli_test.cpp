// The command line of the desktop program, run as a child process.
#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

#include "engine/json.h"
#include "server/GameServer.h"

#include "e2e/e2e_support.h"

namespace {

using CommandLine = e2e::GameRun;
using e2e::Outcome;

TEST_F(CommandLine, HeadlessTimedRunEndsOnItsOwnWithAClosingLine) {
  const Outcome run = Run("--headless --seconds 5");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The whole of stdout is compared, so one extra line of output would fail this. The data path
  // lies under the test's own folder, which keeps the run away from the user's real data.
  EXPECT_EQ(run.out, "mergetd: 0 level(s) won in 5.0 s of game time; data in " +
                         (dir / "xdg-data" / "mergetd").string() + "\n");
}

TEST_F(CommandLine, NoDisplayIsSaidAndEndsWithStatusOne) {
  // The second argument holds environment assignments. Emptying all three variables hides any X11
  // or Wayland display of the machine running the test, so the result does not depend on it.
  const Outcome run = Run("", "SDL_VIDEODRIVER= DISPLAY= WAYLAND_DISPLAY= ");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "mergetd: no window could be opened: no display; use --headless\n");
}

TEST_F(CommandLine, HangUpSavesAndQuitsLikeTerminate) {
  // No --seconds is given, so the signal is what has to end this run.
  const pid_t game = Start("--headless --report '" + (dir / "report.json").string() + "'");
  // The preferences file shows that the game has got going. A signal sent too early could arrive
  // before its handler is installed, and the default action of SIGHUP is to kill the process.
  ASSERT_TRUE(AwaitFile(game, DataFolder() / "prefs.db"));
  ::kill(game, SIGHUP);
  // Status 0 means an orderly exit rather than death by the signal. Waiting first also ensures
  // that the report is complete when it is read.
  EXPECT_EQ(Wait(game), 0);
  EXPECT_NE(e2e::ReadAll(dir / "report.json").find("\"levels_won\""), std::string::npos);
}

TEST_F(CommandLine, HelpAndVersionGoToStdout) {
  const Outcome help = Run("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* text : {"--seconds N", "--report FILE", "--data-dir DIR", "xdg-data/mergetd",
                           "xdg-state/mergetd/game.log", "Exit status"}) {
    EXPECT_NE(help.out.find(text), std::string::npos) << text << "\n" << help.out;
  }
  EXPECT_EQ(help.out.find("TEXT"), std::string::npos) << help.out;
  const Outcome version = Run("--version");
  EXPECT_EQ(version.status, 0);
  // Finding the text at position 0 is a prefix test, so the version number after it is left open.
  EXPECT_EQ(version.out.rfind("mergetd ", 0), 0u);
}

TEST_F(CommandLine, BadArgumentsPrintTheUsageToStderr) {
  // Zero, negative and non-finite durations are all refused. 1e999 is too large for a double, and
  // the message must quote it as typed.
  const struct {
    const char* args;
    const char* says;
  } cases[] = {
      {"--no-such-option", "--no-such-option"},
      {"--seconds", "--seconds"},
      {"--seconds -1", "--seconds: expected a number of seconds > 0, got '-1'"},
      {"--seconds 0", "got '0'"},
      {"--seconds abc", "--seconds: expected a number of seconds > 0, got 'abc'"},
      {"--seconds nan", "got 'nan'"},
      {"--seconds inf", "got 'inf'"},
      {"--seconds 1e999", "got '1e999'"},
      {"--data-dir ''", "--data-dir: expected a folder, got an empty path"},
      {"--event-demo", "--event-demo requires --dev"},
      {"--ad-test", "--ad-test requires --dev"},
      {"--dev --event-demo --offline", "--offline excludes --event-demo"},
  };
  for (const auto& c : cases) {
    const Outcome run = Run(c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_EQ(run.out, "") << c.args;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.args << "\n" << run.err;
    // None of the cases passes --headless, so finding it in stderr shows that the usage text was
    // printed along with the error.
    EXPECT_NE(run.err.find("--headless"), std::string::npos) << c.args;
    // The largest double prints as 1.79769e+308; an error that quoted it as the upper limit would
    // only confuse the user.
    EXPECT_EQ(run.err.find("1.79769"), std::string::npos) << c.args;
  }
}

// The ad test scene opens in place of the game in a development build.
TEST_F(CommandLine, AdTestSceneOpensInADevelopmentBuild) {
  // --dev is required, as --ad-test alone is refused with status 2, and --seconds ends the run.
  const Outcome run = Run("--headless --dev --ad-test --offline --seconds 2");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  // Checked apart from the status, so a line with this prefix fails the test even when the program
  // exits with 0.
  EXPECT_EQ(run.err.find("ad test scene:"), std::string::npos) << run.err;
}

// The event demo's sample events reach the bundled collector, each kind in its own route.
TEST_F(CommandLine, EventDemoUploadsEverySampleToTheBundledCollector) {
  // Without --seconds, the demo has to finish by itself once its events are acknowledged.
  const Outcome run = Run("--headless --dev --event-demo");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("every event acknowledged by the collector"), std::string::npos)
      << run.out;
  std::ostringstream events;
  std::string error;
  // Reads the collector's database directly after the program has ended, so it checks what was
  // stored and not just what the program claimed on stdout.
  ASSERT_TRUE(
      server::PrintEvents((DataFolder() / "server.db").string(), "", "", "", events, &error))
      << error;
  std::string stored;  // "kind:name " for every stored row
  std::istringstream lines(events.str());
  for (std::string line; std::getline(lines, line);) {
    const auto row = engine::ParseJson(line);
    // Each output line must be a JSON object of its own; the fields are checked before they are
    // read below.
    ASSERT_TRUE(row && row->contains("kind") && row->contains("name")) << line;
    stored += (*row)["kind"].get<std::string>() + ":" + (*row)["name"].get<std::string>() + " ";
  }
  for (const char* expected :
       {"monetization:first_launch", "monetization:launch", "monetization:ad_imp",
        "monetization:ad_click", "monetization:video_imp", "monetization:interstitial_imp",
        "behavior:app_launch", "ad:launch", "ad:request", "ad:fill", "ad:fill_failed",
        "ad:impression", "ad:click", "ad:mediation_request", "ad:mediation_fill"}) {
    // The added space marks the end of the name, so "ad:fill" is not satisfied by a stored
    // "ad:fill_failed".
    EXPECT_NE(stored.find(std::string(expected) + " "), std::string::npos) << expected << "\n"
                                                                           << stored;
  }
}

}  // namespace
