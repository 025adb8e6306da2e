/*
 * Checks that ConvertUtil::Long2String takes its suffixes from the Units table, read through a
 * CSVModelManager under a temporary resource root. The fixture switches the root before a test
 * body runs, so a test writes its table, or leaves it out, before the first conversion. Teardown
 * restores the root, deletes the folder and resets the singletons.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/tables/CSVModelManager.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "shell/ConvertUtil.h"
#include "shell/Singleton.h"

namespace {

// A resource root holding only the Units table (or nothing), put back afterwards.
class UnitsTable : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = engine::Resources::Root();
    // The test name in the path keeps the folders of the two tests apart.
    root_ = std::filesystem::temp_directory_path() /
            ("shell_units_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root_ / "CSVData/Main");
    engine::Resources::SetRoot(root_);
  }
  void TearDown() override {
    engine::Resources::SetRoot(saved_);
    std::filesystem::remove_all(root_);
    Utils::SingletonRegistry::ResetAll();
  }
  void WriteUnits(const std::string& text) {
    std::ofstream(root_ / "CSVData/Main/Units.csv") << text;
  }

 private:
  std::filesystem::path saved_;
  std::filesystem::path root_;
};

TEST_F(UnitsTable, SuffixesComeFromTheUnitsRowsInFileOrder) {
  WriteUnits("id,first_part,second_part\nid,a,b\n1,K,\n2,M,\n3,a,a\n");
  CSVModelManager tables;
  EXPECT_EQ(ConvertUtil::Long2String(1500, tables), "1.50K");
  EXPECT_EQ(ConvertUtil::Long2String(999999, tables), "1.00M");
  // Three divisions by 1000 leave 2.5, so the third row applies and its parts "a" and "a" join
  // into "aa".
  EXPECT_EQ(ConvertUtil::Long2String(2500000000, tables), "2.50aa");
  EXPECT_EQ(ConvertUtil::Long2String(999, tables), "999");
}

TEST_F(UnitsTable, MissingTableIsLoggedAndTheSuffixLeftOut) {
  CSVModelManager tables;
  engine::LogCapture capture;
  EXPECT_EQ(ConvertUtil::Long2String(1500, tables), "1.50");
  EXPECT_TRUE(capture.HasError("Long2String"));
}

}  // namespace
