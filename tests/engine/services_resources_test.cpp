/*
 * Runs engine::Resources against real files on disk: lookup by a path relative to the root, with
 * or without extension, plain and shared JSON loading, and refusal of paths that lead out. The
 * root is global to the process, so the fixture points it at a fresh folder before each test and
 * puts the former one back afterwards. Failures are checked twice where it matters, by the empty
 * result and by the error that LogCapture sees.
 */
#include "engine/resources.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "engine/log.h"
#include "services_temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The root is the subfolder "res" of the temp folder, not the temp folder itself, so a test can
// place files beside it that are outside the root yet still removed with dir_. TearDown runs
// before the members are destroyed, so the root is switched back while the folder still exists.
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
    // Two files that differ only by extension: loading "Note" must give this one, which shows that
    // the exact name wins over an added extension.
    Write(root_ / "Note", "exact");
    Write(root_ / "Note.txt", "with extension");
    Write(dir_.Path() / "secret.txt", "outside");
    engine::Resources::SetRoot(root_);
  }
  void TearDown() override { engine::Resources::SetRoot(previous_); }

  // The temporary stream closes at the end of the statement, so the text is on disk when this
  // returns. An existing file is replaced; the parent folder must already exist.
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
  // "b" before "a" shows that keys stay in file order instead of being sorted.
  EXPECT_EQ(settings->dump(), R"({"b":1,"a":2})");

  engine::LogCapture log;
  EXPECT_EQ(engine::Resources::LoadJson("Config/Broken"), std::nullopt);
  EXPECT_TRUE(log.HasError("Config/Broken"));
}

TEST_F(Resources, SharedJsonIsParsedOnceUntilTheFileChanges) {
  auto first = engine::Resources::LoadSharedJson("Config/Settings");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->dump(), R"({"b":1,"a":2})");
  EXPECT_EQ(engine::Resources::LoadSharedJson("Config/Settings.json"), first)
      << "one file, one tree";

  // A rewrite shows at the next load, even one of the same size: the time tells it apart.
  const fs::path file = root_ / "Config" / "Settings.json";
  Write(file, R"({"b":3,"a":4})");
  // Both texts are 13 bytes long and may be written within one tick of the file clock, so the time
  // is moved on explicitly.
  fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(1));
  auto second = engine::Resources::LoadSharedJson("Config/Settings");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->dump(), R"({"b":3,"a":4})");
  EXPECT_EQ(first->dump(), R"({"b":1,"a":2})") << "a tree handed out never changes";

  // Another root holds another file under the same name.
  const fs::path other = dir_.Path() / "other";
  fs::create_directories(other / "Config");
  Write(other / "Config" / "Settings.json", R"({"c":5})");
  engine::Resources::SetRoot(other);
  auto third = engine::Resources::LoadSharedJson("Config/Settings");
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->dump(), R"({"c":5})");
  // The checks below need Broken.json, which exists only under the first root.
  engine::Resources::SetRoot(root_);

  {
    // A preload says nothing; the load that needs the file still tells what is wrong with it.
    engine::LogCapture quiet;
    engine::Resources::PreloadJson("Config/Broken");
    engine::Resources::PreloadJson("Config/Nothing");
    engine::Resources::PreloadJson("../secret");
    EXPECT_TRUE(quiet.Lines().empty());
  }
  engine::LogCapture log;
  EXPECT_EQ(engine::Resources::LoadSharedJson("Config/Broken"), nullptr);
  EXPECT_TRUE(log.HasError("Config/Broken"));
  // This miss comes first on purpose: if it were remembered, the load after the write would fail.
  EXPECT_EQ(engine::Resources::LoadSharedJson("Config/Later"), nullptr);
  Write(root_ / "Config" / "Later.json", "[1]");
  auto later = engine::Resources::LoadSharedJson("Config/Later");
  ASSERT_NE(later, nullptr) << "a file missing before is found once it is there";
  EXPECT_EQ(later->dump(), "[1]");
}

TEST_F(Resources, PathsLeavingTheRootAreRefused) {
  std::string absolute = (dir_.Path() / "secret.txt").string();
  // "Config/../../secret" climbs one level above the root, while "Config/.." ends on the root
  // itself and is refused as well.
  for (const std::string& path : {std::string("../secret"), std::string("Config/../../secret"),
                                  std::string("Config/.."), absolute}) {
    // A new capture for each path, so one path's refusal can't satisfy the check of the next.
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
