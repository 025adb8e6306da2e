// Whole runs of the game without a window: the report, the encrypted store it leaves in the data
// folder, a second run that continues the same player, and starts on a broken data folder.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "data/store/CommonDataHanadler.h"
#include "e2e/e2e_support.h"
#include "engine/crypto.h"
#include "engine/device.h"
#include "engine/prefs.h"
#include "shell/Singleton.h"

namespace {

using e2e::Outcome;

// What the game saved in a data folder, read back through the game's own store.
struct SavedPlayer {
  // Empty means the store gave no id; the second-run test asserts against that before it compares
  // two players, since two empty ids would match.
  std::string customerUserId;
  int launchCount = 0;
  std::string deviceId;
};

// Reads the folder in this process, so it must run between game runs and never during one. The
// singletons are reset first so that nothing cached from an earlier folder answers for this one.
// If the store does not open, the test is marked failed and a default player comes back: empty ids
// and a launch count of 0.
SavedPlayer ReadPlayer(const std::filesystem::path& dataDir) {
  Utils::SingletonRegistry::ResetAll();
  engine::OpenResult opened = engine::OpenSqlitePreferences(dataDir);
  EXPECT_TRUE(opened.prefs) << opened.error;
  SavedPlayer player;
  if (!opened.prefs) return player;
  // Has to come before the move below, which gives the store away.
  player.deviceId = opened.prefs->GetString(engine::kDeviceIdKey);
  engine::SetPrefs(std::move(opened.prefs));
  auto& data = CommonDataHanadler::Instance();
  player.customerUserId = data.CustomerUserID();
  player.launchCount = data.LaunchCount();
  // The singletons go first, while the store they were reading from is still set.
  Utils::SingletonRegistry::ResetAll();
  // Closes the file and gives the folder's lock back before the next run.
  engine::SetPrefs(nullptr);
  return player;
}

// Every row of the preferences file.
std::map<std::string, std::string> Rows(const std::filesystem::path& file) {
  // A file that cannot be opened gives an empty map. SQLite makes no new file here because the
  // create flag is not passed, so a missing store is not mistaken for an empty one.
  std::map<std::string, std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &query, nullptr);
    // A failed prepare leaves the query null, which skips the loop; finalizing null is harmless.
    while (query != nullptr && sqlite3_step(query) == SQLITE_ROW) {
      rows[reinterpret_cast<const char*>(sqlite3_column_text(query, 0))] =
          reinterpret_cast<const char*>(sqlite3_column_text(query, 1));
    }
    sqlite3_finalize(query);
  }
  // SQLite normally hands out a handle even when the open fails, so the close sits outside the
  // success branch.
  sqlite3_close(db);
  return rows;
}

// Overwrites the raw stored text and so bypasses the encipherment. It returns void because
// ASSERT_EQ leaves the function with a plain return.
void SetRow(const std::filesystem::path& file, const std::string& key, const std::string& value) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  sqlite3_stmt* update = nullptr;
  sqlite3_prepare_v2(db, "UPDATE prefs SET value = ?1 WHERE key = ?2", -1, &update, nullptr);
  sqlite3_bind_text(update, 1, value.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(update, 2, key.c_str(), -1, SQLITE_TRANSIENT);
  EXPECT_EQ(sqlite3_step(update), SQLITE_DONE);
  // An UPDATE that matches no row still ends in SQLITE_DONE, so only the change count proves that
  // the key was there.
  EXPECT_EQ(sqlite3_changes(db), 1);
  sqlite3_finalize(update);
  sqlite3_close(db);
}

class HeadlessRun : public e2e::GameRun {
 protected:
  // Successive plays in one test share the data folder and the report path, so Report() shows the
  // latest run that wrote one.
  Outcome Play(double seconds, const std::string& extra = "") const {
    return Run("--headless --seconds " + std::to_string(seconds) + " --report '" +
               (dir / "r.json").string() + "' --data-dir '" + data.string() + "' " + extra);
  }
  nlohmann::json Report() const { return nlohmann::json::parse(e2e::ReadAll(dir / "r.json")); }

  // The initializer can use dir because the base class is constructed before this member.
  std::filesystem::path data = dir / "D";
};

TEST_F(HeadlessRun, ThirtySecondsLeaveAReportAndTheEncryptedStore) {
  const Outcome run = Play(30);
  // Stops here on failure, because parsing a missing report would throw and hide the game's own
  // message.
  ASSERT_EQ(run.status, 0) << run.err;
  const nlohmann::json report = Report();
  for (const char* field : {"levels_won", "levels_lost", "current_level", "max_level", "coins",
                            "gems", "towers_bought", "merges", "errors"}) {
    EXPECT_TRUE(report.contains(field)) << field;
  }
  EXPECT_EQ(report["current_level"], 1);
  EXPECT_EQ(report["max_level"], 1);
  EXPECT_EQ(report["errors"], 0) << Log();

  const auto rows = Rows(data / "prefs.db");
  const auto firstLaunch = rows.find(engine::Md5Hex("IsFirstLaunch"));
  ASSERT_NE(firstLaunch, rows.end()) << "the store's entries are keyed by the MD5 of the key";
  EXPECT_NE(firstLaunch->second, "1") << "values are enciphered, never plain";
  // The stored text must be valid Base64, which separates an enciphered value from arbitrary
  // bytes.
  EXPECT_TRUE(engine::Base64Decode(firstLaunch->second).has_value());
  EXPECT_EQ(rows.count("IsFirstLaunch"), 0u);
}

TEST_F(HeadlessRun, ASecondRunContinuesTheSamePlayer) {
  ASSERT_EQ(Play(3).status, 0);
  const SavedPlayer first = ReadPlayer(data);
  ASSERT_FALSE(first.customerUserId.empty());
  // Reading the count through the store does not raise it: one run gives 1 here, and the second
  // run gives 2 below.
  EXPECT_EQ(first.launchCount, 1);

  const Outcome second = Play(3);
  ASSERT_EQ(second.status, 0) << second.err;
  const SavedPlayer again = ReadPlayer(data);
  EXPECT_EQ(again.customerUserId, first.customerUserId);
  EXPECT_EQ(again.deviceId, first.deviceId);
  EXPECT_EQ(again.launchCount, 2);
  EXPECT_EQ(Report()["current_level"], 1);
}

TEST_F(HeadlessRun, AnUnreadablePrefsFileIsMovedAsideAndTheGameStartsFresh) {
  std::filesystem::create_directories(data);
  const std::string garbage = "this is not a database, but it is somebody's file";
  // The temporary stream is closed at the end of this statement, so the bytes are on disk before
  // the game starts.
  std::ofstream(data / "prefs.db") << garbage;
  const Outcome run = Play(2);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Report()["current_level"], 1);

  int movedAside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(data)) {
    // rfind with position 0 can match only at the start of the name, so this is a prefix test.
    if (entry.path().filename().string().rfind("prefs.db.corrupt-", 0) != 0) continue;
    ++movedAside;
    EXPECT_EQ(e2e::ReadAll(entry.path()), garbage);
  }
  EXPECT_EQ(movedAside, 1);
  EXPECT_NE(Log().find("could not be read"), std::string::npos) << Log();
  // A count of 1 shows a new store took the place of the unreadable one.
  EXPECT_EQ(ReadPlayer(data).launchCount, 1);
}

// A garbled entry comes back from the backup of the last clean quit; with no backup it reads as
// its default, is logged, and is written back so the next start has nothing to say about it.
TEST_F(HeadlessRun, AGarbledEntryComesFromTheBackupOrReadsAsItsDefaultOnce) {
  ASSERT_EQ(Play(2).status, 0);
  const SavedPlayer first = ReadPlayer(data);
  // The percent signs and spaces are not Base64 characters, so the entry cannot be decoded.
  SetRow(data / "prefs.db", engine::Md5Hex("LaunchCount"), "%%% not a stored value %%%");
  Outcome run = Play(2);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(Log().find("1 keys restored from the backup, 0 salvaged, 0 lost"), std::string::npos)
      << Log();
  // The backup from the first quit holds 1 and this run adds one. Falling back to the default
  // would have given 1.
  EXPECT_EQ(ReadPlayer(data).launchCount, 2);

  SetRow(data / "prefs.db", engine::Md5Hex("LaunchCount"), "%%% not a stored value %%%");
  // With the backup gone, the same damage has to take the other path, down to the default value.
  std::filesystem::remove(data / "prefs.db.bak");
  run = Play(2);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_GE(Report()["errors"].get<int>(), 1);
  EXPECT_NE(Log().find("\"LaunchCount\""), std::string::npos) << Log();
  const SavedPlayer again = ReadPlayer(data);
  // Only the damaged entry is lost; the id beside it survives.
  EXPECT_EQ(again.customerUserId, first.customerUserId);
  EXPECT_EQ(again.launchCount, 1) << "counted again from the default";

  // Removes the earlier complaint, so a match below could come only from the next run.
  std::filesystem::remove(dir / "xdg-state" / "mergetd" / "game.log");
  ASSERT_EQ(Play(2).status, 0);
  EXPECT_EQ(Log().find("\"LaunchCount\""), std::string::npos) << Log();
}

TEST_F(HeadlessRun, AScreenshotOfTheLastFrameIsWritten) {
  const auto png = dir / "last.png";
  const Outcome run = Play(3, "--screenshot '" + png.string() + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string bytes = e2e::ReadAll(png);
  ASSERT_GT(bytes.size(), 8u);
  // A PNG file opens with an 8-byte signature whose first byte is not a letter; the name follows
  // at index 1.
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
}

TEST_F(HeadlessRun, ADataFolderThatCannotBeOpenedIsAClearError) {
  // A regular file stands where a parent folder is needed, so D cannot be created beneath it.
  std::ofstream(dir / "plain-file") << "x";
  const Outcome run =
      Run("--headless --seconds 1 --data-dir '" + (dir / "plain-file" / "D").string() + "'");
  EXPECT_NE(run.status, 0);
  EXPECT_EQ(run.err.rfind("mergetd: ", 0), 0u) << run.err;
}

TEST_F(HeadlessRun, ABrokenTableStopsTheStartWithItsTableLineAndColumn) {
  const std::filesystem::path resources = dir / "resources";
  // Works on a copy, so the broken table does not touch the resources other tests use.
  std::filesystem::copy(MERGETD_RESOURCE_DIR, resources, std::filesystem::copy_options::recursive);
  // A data line shorter than the header.
  std::ofstream(resources / "CSVData" / "Main" / "TowerBasicData.csv", std::ios::trunc)
      << "ID,tower_ID\r\nrow,turret id\r\n1\r\n";
  const Outcome run = Run("--headless --seconds 1 --data-dir '" + (dir / "D").string() + "'",
                          "MERGETD_RESOURCES='" + resources.string() + "' ");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("TowerBasicData"), std::string::npos) << run.err;
  // The third line holds one field, "1", under a two-column header, so the column left without a
  // value is the second, tower_ID.
  EXPECT_NE(run.err.find("line 3"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("tower_ID"), std::string::npos) << run.err;
  // Nothing of the player's was written.
  EXPECT_FALSE(std::filesystem::exists(dir / "D" / "prefs.db"));
}

}  // namespace
