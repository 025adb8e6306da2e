// The command line of the desktop program, run as a child process.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Outcome {
  // The exit code, or -1 when the child did not exit normally, for example when a signal ended it.
  int status;
  std::string out;
  std::string err;
};

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

Outcome RunProgram(const std::string& args) {
  // The process id keeps test processes running side by side out of each other's output.
  const auto dir =
      std::filesystem::temp_directory_path() / ("mergetd_cli_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The arguments stay unquoted so that the shell splits them; the quoted paths must not contain a
  // single quote.
  const std::string command = std::string("'") + MERGETD_BINARY + "' " + args + " >'" +
                              (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
  const int raw = std::system(command.c_str());
  // Both files are read here, before the directory is removed.
  Outcome run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadAll(dir / "out"), ReadAll(dir / "err")};
  std::filesystem::remove_all(dir);
  return run;
}

TEST(CommandLine, HeadlessTimedRunEndsOnItsOwn) {
  const Outcome run = RunProgram("--headless --seconds 5");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
}

TEST(CommandLine, HelpAndVersionGoToStdout) {
  const Outcome help = RunProgram("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--seconds"), std::string::npos);
  const Outcome version = RunProgram("--version");
  EXPECT_EQ(version.status, 0);
  // A match at index 0 means the output starts with the program name.
  EXPECT_EQ(version.out.rfind("mergetd ", 0), 0u);
}

TEST(CommandLine, BadArgumentsPrintTheUsageToStderr) {
  // An unknown option, a value out of range and a missing value must all end alike.
  for (const char* args : {"--no-such-option", "--seconds -1", "--seconds"}) {
    const Outcome run = RunProgram(args);
    EXPECT_EQ(run.status, 2) << args;
    EXPECT_EQ(run.out, "") << args;
    EXPECT_NE(run.err.find("--headless"), std::string::npos) << args;
  }
}

}  // namespace
