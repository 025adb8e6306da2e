/*
 * Checks where the data folder and the log file go for given environment variables, and how a
 * private folder is made on disk. The folder test works inside a TempDir.
 */
#include "engine/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "services_scoped_env.h"
#include "services_temp_dir.h"

namespace {

TEST(Paths, FoldersFollowXdgThenHome) {
  struct Case {
    const char* dataHome;
    const char* stateHome;
    const char* dataDir;
    const char* logFile;
  };
  const Case cases[] = {
      {"/xdg/data", "/xdg/state", "/xdg/data/mergetd", "/xdg/state/mergetd/game.log"},
      {nullptr, nullptr, "/home/p/.local/share/mergetd", "/home/p/.local/state/mergetd/game.log"},
      // Relative values are ignored.
      {"rel/data", "", "/home/p/.local/share/mergetd", "/home/p/.local/state/mergetd/game.log"},
  };
  ScopedEnv home("HOME", "/home/p");
  for (const auto& c : cases) {
    // Set anew in each pass, so that no case sees the values of the one before.
    ScopedEnv data("XDG_DATA_HOME", c.dataHome);
    ScopedEnv state("XDG_STATE_HOME", c.stateHome);
    EXPECT_EQ(engine::DataDir(), c.dataDir);
    EXPECT_EQ(engine::LogFilePath(), c.logFile);
  }
}

TEST(Paths, CreatePrivateDirMakesParentsAndReportsFailure) {
  TempDir dir;
  auto nested = dir.Path() / "x" / "y";
  ASSERT_TRUE(engine::CreatePrivateDir(nested));
  EXPECT_TRUE(engine::CreatePrivateDir(nested)) << "an existing folder is fine";
  struct stat info {};
  ASSERT_EQ(stat((dir.Path() / "x").c_str(), &info), 0);
  // The parent x was made by the same call, so it too must be open to its owner only.
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  std::ofstream(dir.Path() / "file") << "x";
  std::string error;
  // A regular file stands where a parent folder is needed, so creation must fail and fill in the
  // reason.
  EXPECT_FALSE(engine::CreatePrivateDir(dir.Path() / "file" / "sub", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(engine::CreatePrivateDir(dir.Path() / "file", &error)) << "a file is no folder";
}

}  // namespace
