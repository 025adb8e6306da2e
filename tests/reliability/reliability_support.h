#pragma once
// Helpers of the reliability suite: folders, raw reads of a store file and the figures line.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

namespace reliability {

namespace fs = std::filesystem;

class Folder {
 public:
  Folder() {
    std::string pattern = testing::TempDir() + "mergetd-reliability-XXXXXX";
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    EXPECT_FALSE(path_.empty());
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// Every row of a store file, or nothing (ok = false) when it fails to open or to pass its
// integrity check.
struct Rows {
  bool ok = false;
  std::map<std::string, std::string> values;
};

inline Rows ReadRows(const fs::path& file) {
  Rows rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* check = nullptr;
    bool intact = false;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW) {
      intact = std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
    }
    sqlite3_finalize(check);
    sqlite3_stmt* select = nullptr;
    if (intact &&
        sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &select, nullptr) == SQLITE_OK) {
      int rc;
      while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        rows.values[reinterpret_cast<const char*>(sqlite3_column_text(select, 0))] =
            reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
      }
      rows.ok = rc == SQLITE_DONE;
    }
    sqlite3_finalize(select);
  }
  sqlite3_close_v2(db);
  return rows;
}

inline void CopyFolder(const fs::path& from, const fs::path& to) {
  fs::remove_all(to);
  fs::create_directories(to);
  fs::copy(from, to, fs::copy_options::recursive);
}

// One figure of the suite, on stdout and in the test's record.
inline void Figure(const std::string& text) {
  std::printf("[ FIGURE   ] %s\n", text.c_str());
  std::fflush(stdout);
  testing::Test::RecordProperty("figure", text);
}

}  // namespace reliability
