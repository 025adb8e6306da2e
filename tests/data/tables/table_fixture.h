#pragma once
// A resource folder of table files written by the test, made the resource root while it lives.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/resources.h"

class TableFolder {
 public:
  TableFolder() : oldRoot_(engine::Resources::Root()) {
    std::string pattern = testing::TempDir() + "mergetd-tables-XXXXXX";
    root_ = mkdtemp(pattern.data()) ? pattern : std::string();
    EXPECT_FALSE(root_.empty());
    std::filesystem::create_directories(root_ / "CSVData" / "Main");
    engine::Resources::SetRoot(root_);
  }
  ~TableFolder() {
    engine::Resources::SetRoot(oldRoot_);
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TableFolder(const TableFolder&) = delete;
  TableFolder& operator=(const TableFolder&) = delete;

  // CSVData/Main/<name>.csv.
  std::filesystem::path File(std::string_view name) const {
    return root_ / "CSVData" / "Main" / (std::string(name) + ".csv");
  }
  // Writes CSVData/Main/<name>.csv with exactly `text`.
  void Write(std::string_view name, std::string_view text) const {
    std::ofstream out(File(name), std::ios::binary);
    out << text;
  }
  // Copies every shipped table, so a test can break one of them.
  void CopyShipped() const {
    std::filesystem::copy(oldRoot_ / "CSVData" / "Main", root_ / "CSVData" / "Main",
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
  }

 private:
  std::filesystem::path oldRoot_;
  std::filesystem::path root_;
};
