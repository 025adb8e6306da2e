#pragma once
// Runs the built game (MERGETD_BINARY) as a child process with its data and state folders under
// a fresh temporary folder of the test, and reads what it left behind.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace e2e {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class GameRun : public ::testing::Test {
 protected:
  GameRun() {
    dir = std::filesystem::temp_directory_path() /
          ("mergetd_e2e_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  ~GameRun() override { std::filesystem::remove_all(dir); }

  // `args` are passed through the shell as written; the player's folders stay inside `dir`.
  // `env` is put before the command as written ("NAME='value' ").
  Outcome Run(const std::string& args, const std::string& env = "") const {
    const std::string command = env + "XDG_DATA_HOME='" + (dir / "xdg-data").string() +
                                "' XDG_STATE_HOME='" + (dir / "xdg-state").string() + "' '" +
                                MERGETD_BINARY + "' " + args + " >'" + (dir / "out").string() +
                                "' 2>'" + (dir / "err").string() + "'";
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadAll(dir / "out"), ReadAll(dir / "err")};
  }

  // Starts the game like Run() without waiting; the shell execs it, so the pid is the game's.
  // Games started side by side get their own `tag`: their output and state folders differ.
  pid_t Start(const std::string& args, const std::string& env = "",
              const std::string& tag = "") const {
    const std::string command =
        "exec env " + env + "XDG_DATA_HOME='" + (dir / "xdg-data").string() + "' XDG_STATE_HOME='" +
        (dir / ("xdg-state" + tag)).string() + "' '" + MERGETD_BINARY + "' " + args + " >'" +
        (dir / ("out" + tag)).string() + "' 2>'" + (dir / ("err" + tag)).string() + "'";
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    return pid;
  }

  // Waits for a child of Start(); its exit status, or 128 + the signal that ended it.
  static int Wait(pid_t pid) {
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  }

  // Yields until `path` exists or the child has ended; false when it ended first.
  static bool AwaitFile(pid_t pid, const std::filesystem::path& path) {
    while (!std::filesystem::exists(path)) {
      siginfo_t info{};
      if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
          info.si_pid != 0) {
        return false;
      }
      ::sched_yield();
    }
    return true;
  }

  std::filesystem::path DataFolder() const { return dir / "xdg-data" / "mergetd"; }

  std::string Log() const { return ReadAll(dir / "xdg-state" / "mergetd" / "game.log"); }

  std::filesystem::path dir;
};

}  // namespace e2e
