#include "engine/resources.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/log.h"
#include "services_temp_dir.h"

namespace {

namespace fs = std::filesystem;

class Resources : public testing::Test {
 protected:
  void SetUp() override {
    previous_ = engine::Resources::Root();
    root_ = dir_.Path() / "res";
    fs::create_directories(root_ / "CSVData" / "Main");
    fs::create_directories(root_ / "Config");
    Write(root_ / "CSVData" / "Main" / "Towers.csv", "id,name\n1,a\n");
    Write(root_ / "Config" / "Settings.json", R"({"b":1,"a":2})");
    Write(root_ / "Config" / "Broken.json", R"({"b":)");
    Write(root_ / "Note", "exact");
    Write(root_ / "Note.txt", "with extension");
    Write(dir_.Path() / "secret.txt", "outside");
    engine::Resources::SetRoot(root_);
  }
  void TearDown() override { engine::Resources::SetRoot(previous_); }

  static void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

  TempDir dir_;
  fs::path root_;
  fs::path previous_;
};

TEST_F(Resources, FindsExactPathThenExtensions) {
  EXPECT_EQ(engine::Resources::LoadText("CSVData/Main/Towers"), "id,name\n1,a\n");
  EXPECT_EQ(engine::Resources::LoadText("CSVData/Main/Towers.csv"), "id,name\n1,a\n");
  EXPECT_EQ(engine::Resources::LoadText("Note"), "exact");
  EXPECT_EQ(engine::Resources::LoadText("CSVData/Main/Missing"), std::nullopt);
  EXPECT_EQ(engine::Resources::LoadText("CSVData/Main"), std::nullopt) << "a folder is no file";
  EXPECT_TRUE(engine::Resources::Exists("Config/Settings"));
  EXPECT_FALSE(engine::Resources::Exists("Config/Nothing"));
}

TEST_F(Resources, JsonKeepsOrderAndBrokenFileIsLogged) {
  auto settings = engine::Resources::LoadJson("Config/Settings");
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->dump(), R"({"b":1,"a":2})");

  engine::LogCapture log;
  EXPECT_EQ(engine::Resources::LoadJson("Config/Broken"), std::nullopt);
  EXPECT_TRUE(log.HasError("Config/Broken"));
}

TEST_F(Resources, PathsLeavingTheRootAreRefused) {
  std::string absolute = (dir_.Path() / "secret.txt").string();
  for (const std::string& path : {std::string("../secret"), std::string("Config/../../secret"),
                                  std::string("Config/.."), absolute}) {
    engine::LogCapture log;
    EXPECT_EQ(engine::Resources::LoadText(path), std::nullopt) << path;
    EXPECT_FALSE(engine::Resources::Exists(path)) << path;
    EXPECT_TRUE(log.HasError("refused")) << path;
  }
  // ".." inside a name is an ordinary name.
  Write(root_ / "a..b", "dots");
  EXPECT_EQ(engine::Resources::LoadText("a..b"), "dots");
}

}  // namespace
