// The command line of the desktop program, run as a child process.
#include <gtest/gtest.h>

#include "e2e/e2e_support.h"

namespace {

using CommandLine = e2e::GameRun;
using e2e::Outcome;

TEST_F(CommandLine, HeadlessTimedRunEndsOnItsOwn) {
  const Outcome run = Run("--headless --seconds 5");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
}

TEST_F(CommandLine, HelpAndVersionGoToStdout) {
  const Outcome help = Run("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--seconds"), std::string::npos);
  const Outcome version = Run("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("mergetd ", 0), 0u);
}

TEST_F(CommandLine, BadArgumentsPrintTheUsageToStderr) {
  for (const char* args : {"--no-such-option", "--seconds -1", "--seconds"}) {
    const Outcome run = Run(args);
    EXPECT_EQ(run.status, 2) << args;
    EXPECT_EQ(run.out, "") << args;
    EXPECT_NE(run.err.find("--headless"), std::string::npos) << args;
  }
}

}  // namespace
