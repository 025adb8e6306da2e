#include "engine/prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/log.h"
#include "services_temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

engine::OpenResult MustOpen(const fs::path& dir) {
  engine::OpenResult opened = engine::OpenSqlitePreferences(dir);
  EXPECT_TRUE(opened.prefs) << opened.error;
  return opened;
}

// Both backends behave the same in memory.
class PrefsValues : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) {
      opened_ = MustOpen(dir_.Path());
      prefs_ = opened_.prefs.get();
    } else {
      memory_ = engine::MakeMemoryPreferences();
      prefs_ = memory_.get();
    }
    ASSERT_NE(prefs_, nullptr);
  }

  TempDir dir_;
  engine::OpenResult opened_;
  std::unique_ptr<engine::Preferences> memory_;
  engine::Preferences* prefs_ = nullptr;
};

TEST_P(PrefsValues, DefaultsSetGetAndDelete) {
  auto& p = *prefs_;
  EXPECT_EQ(p.GetString("missing", "def"), "def");
  EXPECT_EQ(p.GetInt("missing", -1), -1);
  EXPECT_FALSE(p.HasKey("missing"));

  p.SetString("name", "value");
  p.SetInt("count", -42);
  EXPECT_EQ(p.GetString("name"), "value");
  EXPECT_EQ(p.GetInt("count"), -42);
  EXPECT_EQ(p.GetString("count"), "-42") << "ints are kept as decimal text";

  p.DeleteKey("name");
  EXPECT_FALSE(p.HasKey("name"));
  EXPECT_EQ(p.GetString("name", "gone"), "gone");
}

TEST_P(PrefsValues, GetIntOfNonIntTextGivesDefault) {
  auto& p = *prefs_;
  for (const char* text : {"", "abc", "12abc", " 7", "99999999999"}) {
    p.SetString("k", text);
    EXPECT_EQ(p.GetInt("k", 5), 5) << '"' << text << '"';
  }
  p.SetInt("k", INT_MIN);
  EXPECT_EQ(p.GetInt("k", 5), INT_MIN);
}

INSTANTIATE_TEST_SUITE_P(Backends, PrefsValues, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sqlite" : "Memory"; });

TEST(SqlitePrefs, ReopenHoldsSavedValuesOnly) {
  TempDir dir;
  // Keys and values that would break SQL built from text.
  const std::pair<std::string, std::string> tricky[] = {
      {"it's", "o'clock"},
      {"\"quoted\"", "\"value\""},
      {"k'); DROP TABLE prefs; --", "x'); DELETE FROM prefs; --"},
      {"unicode é", "✓ ok"},
      {std::string("nul\0inside", 10), std::string("v\0v", 3)},
      {"empty", ""},
  };
  {
    auto opened = MustOpen(dir.Path());
    auto& p = *opened.prefs;
    for (const auto& [key, value] : tricky) p.SetString(key, value);
    p.SetInt("int", 123);
    p.SetString("deleted", "soon");
    p.Save();
    p.DeleteKey("deleted");
    p.SetInt("int", 456);
    p.Save();
    p.SetString("unsaved", "lost");
    p.SetInt("int", 789);
    // Closed without Save: the game saves explicitly.
  }
  auto opened = MustOpen(dir.Path());
  auto& p = *opened.prefs;
  for (const auto& [key, value] : tricky) EXPECT_EQ(p.GetString(key, "absent"), value) << key;
  EXPECT_EQ(p.GetInt("int"), 456);
  EXPECT_FALSE(p.HasKey("deleted"));
  EXPECT_FALSE(p.HasKey("unsaved"));
}

// A second connection to the file, as another tool would open it.
class RawDb {
 public:
  explicit RawDb(const fs::path& file) { EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK); }
  ~RawDb() { sqlite3_close(db_); }
  std::string One(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    return out;
  }
  int Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

 private:
  sqlite3* db_ = nullptr;
};

TEST(SqlitePrefs, FolderIsPrivateAndFileUsesWal) {
  TempDir dir;
  fs::path data = dir.Path() / "a" / "mergetd";
  auto opened = MustOpen(data);
  struct stat info {};
  ASSERT_EQ(stat(data.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(RawDb(data / "prefs.db").One("PRAGMA journal_mode"), "wal");
}

TEST(SqlitePrefs, FailedSaveKeepsWritesForTheNextSave) {
  TempDir dir;
  auto opened = MustOpen(dir.Path());
  auto& p = *opened.prefs;
  p.SetString("coins", "100");
  {
    RawDb blocker(dir.Path() / "prefs.db");
    ASSERT_EQ(blocker.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    engine::LogCapture log;
    p.Save();
    EXPECT_TRUE(log.HasError("saving the preferences failed"));
    EXPECT_FALSE(p.SaveFailure().empty());
    blocker.Exec("ROLLBACK");
  }
  p.Save();
  EXPECT_EQ(p.SaveFailure(), "");
  EXPECT_EQ(RawDb(dir.Path() / "prefs.db").One("SELECT value FROM prefs WHERE key = 'coins'"),
            "100");
}

// Commits handed to the writer thread land in order, newer values over older; Save waits for
// them; a failed one is retried with the next; the backup copies only what went through; closing
// commits what was handed over.
TEST(SqlitePrefs, BackgroundSavesLandInOrderAndAFailedOneIsRetried) {
  TempDir dir;
  const fs::path file = dir.Path() / "prefs.db";
  const fs::path backup = dir.Path() / "prefs.db.bak";
  {
    auto opened = MustOpen(dir.Path());
    auto& p = *opened.prefs;
    p.SetString("a", "1");
    p.SetString("b", "x");
    p.SaveInBackground();
    p.SetString("a", "2");
    p.SaveInBackground();
    p.DeleteKey("b");
    p.Save();
    EXPECT_EQ(RawDb(file).One("SELECT group_concat(key || '=' || value) FROM prefs"), "a=2");

    p.BackupInBackground();
    p.Save();  // waits for the copy too
    EXPECT_EQ(RawDb(backup).One("SELECT value FROM prefs WHERE key = 'a'"), "2");

    {
      RawDb blocker(file);
      ASSERT_EQ(blocker.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
      engine::LogCapture log;
      p.SetString("a", "3");
      p.SaveInBackground();
      p.BackupInBackground();  // not over a file behind memory
      p.Save();
      EXPECT_TRUE(log.HasError("saving the preferences failed"));
      EXPECT_FALSE(p.SaveFailure().empty());
      blocker.Exec("ROLLBACK");
    }
    EXPECT_EQ(RawDb(backup).One("SELECT value FROM prefs WHERE key = 'a'"), "2");
    {
      // Waiting for the writer tells its outcome and commits nothing of its own.
      RawDb blocker(file);
      ASSERT_EQ(blocker.Exec("BEGIN EXCLUSIVE"), SQLITE_OK);
      engine::LogCapture log;
      p.SaveInBackground();
      p.WaitForBackground();
      EXPECT_FALSE(p.SaveFailure().empty());
      blocker.Exec("ROLLBACK");
      p.WaitForBackground();
      EXPECT_FALSE(p.SaveFailure().empty());
    }
    p.SetString("c", "4");
    p.SaveInBackground();  // carries the failed "a" along
    p.Save();
    EXPECT_EQ(p.SaveFailure(), "");
    EXPECT_EQ(RawDb(file).One("SELECT value FROM prefs WHERE key = 'a'"), "3");
    p.SetString("d", "5");
    p.SaveInBackground();
  }
  auto reopened = MustOpen(dir.Path());
  EXPECT_EQ(reopened.prefs->GetString("c"), "4");
  EXPECT_EQ(reopened.prefs->GetString("d"), "5") << "handed over before closing";
}

// The WAL is filled ahead at open, so that commits overwrite its blocks. It must still read back
// as the latest commit once it started over in front of older frames: in a copy taken while the
// store is open (what a kill -9 leaves) and after a reopen.
TEST(SqlitePrefs, FilledWalReadsBackTheLatestCommit) {
  TempDir dir;
  const fs::path wal = dir.Path() / "prefs.db-wal";
  auto opened = MustOpen(dir.Path());
  auto& p = *opened.prefs;
  const std::uintmax_t filled = fs::file_size(wal);
  EXPECT_GT(filled, 4u << 20);
  // About 40 frames a save: the rounds pass the checkpoint mark and the WAL starts over.
  const std::string big(3000, 'v');
  for (int round = 0; round < 30; ++round) {
    for (int k = 0; k < 40; ++k) p.SetString("k" + std::to_string(k), std::to_string(round) + big);
    p.Save();
  }
  EXPECT_EQ(fs::file_size(wal), filled) << "the saves overwrote the WAL";

  const fs::path killed = dir.Path() / "killed";
  fs::create_directories(killed);
  for (const char* name : {"prefs.db", "prefs.db-wal"}) {
    fs::copy_file(dir.Path() / name, killed / name);
  }
  {
    auto copy = MustOpen(killed);
    for (int k = 0; k < 40; ++k) {
      EXPECT_EQ(copy.prefs->GetString("k" + std::to_string(k)), "29" + big) << k;
    }
  }
  p.SetString("k0", "last");
  p.Save();
  opened.prefs.reset();
  auto reopened = MustOpen(dir.Path());
  EXPECT_EQ(reopened.prefs->GetString("k0"), "last");
  EXPECT_EQ(reopened.prefs->GetString("k39"), "29" + big);
}

// Saves handed to the writer copy the WAL into the file well before the mark at which a forced
// save would (so that copy and its sync stay off the main thread): after some 600 frames of
// them the file alone, without its WAL, already holds the keys.
TEST(SqlitePrefs, TheWriterCopiesTheWalIntoTheFileAheadOfTheMark) {
  TempDir dir;
  auto opened = MustOpen(dir.Path());
  auto& p = *opened.prefs;
  const std::string big(3000, 'v');
  for (int round = 0; round < 15; ++round) {
    for (int k = 0; k < 40; ++k) p.SetString("k" + std::to_string(k), std::to_string(round) + big);
    p.SaveInBackground();
    p.Save();  // waits for the writer
  }
  const fs::path fileOnly = dir.Path() / "file-only";
  fs::create_directories(fileOnly);
  fs::copy_file(dir.Path() / "prefs.db", fileOnly / "prefs.db");
  auto copy = MustOpen(fileOnly);
  EXPECT_NE(copy.prefs->GetString("k39"), "") << "nothing was copied into the file";
}

TEST(SqlitePrefs, SecondInstanceIsRefusedUntilTheFirstCloses) {
  TempDir dir;
  auto first = MustOpen(dir.Path());
  auto second = engine::OpenSqlitePreferences(dir.Path());
  EXPECT_FALSE(second.prefs);
  EXPECT_EQ(second.error, "another instance is using " + dir.Path().string());

  first.prefs.reset();
  auto third = engine::OpenSqlitePreferences(dir.Path());
  EXPECT_TRUE(third.prefs) << third.error;
}

TEST(SqlitePrefs, UnreadableFileIsMovedAsideNotDeleted) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // A real database whose prefs table has another shape.
  std::string wrongTable;
  {
    TempDir scratch;
    fs::path file = scratch.Path() / "other.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs(a INTEGER)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    wrongTable = ReadFile(file);
    ASSERT_FALSE(wrongTable.empty());
  }
  const Case cases[] = {
      {"garbage", std::string(4096, 'x')},
      {"truncated header", "SQLite format 3"},
      {"another table", wrongTable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    {
      std::ofstream out(dir.Path() / "prefs.db", std::ios::binary);
      out << c.bytes;
    }
    engine::LogCapture log;
    auto opened = MustOpen(dir.Path());
    ASSERT_TRUE(opened.prefs);
    EXPECT_NE(opened.notice.find("kept as"), std::string::npos) << opened.notice;
    EXPECT_TRUE(log.HasError("could not be read"));

    // The original bytes are kept beside the fresh file.
    int asideCount = 0;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
      if (entry.path().filename().string().rfind("prefs.db.corrupt-", 0) != 0) continue;
      ++asideCount;
      EXPECT_TRUE(ReadFile(entry.path()) == c.bytes) << "original bytes changed";
    }
    EXPECT_EQ(asideCount, 1);

    // The fresh file works.
    opened.prefs->SetString("k", "v");
    opened.prefs->Save();
    opened.prefs.reset();
    auto reopened = MustOpen(dir.Path());
    EXPECT_EQ(reopened.prefs->GetString("k"), "v");
    EXPECT_TRUE(reopened.notice.empty());
  }
}

// A damaged file is set aside and rebuilt from the last backup, overlaid with what can still be
// read of it; values that fail the caller's check are neither salvaged nor kept.
TEST(SqlitePrefs, DamagedFileIsRebuiltFromTheBackupAndItsReadableRows) {
  struct Case {
    const char* name;
    int page;  // zeroed: 2 holds the rows, 3 the key index
    const char* salvage;
    std::map<std::string, std::string> values;
  } cases[] = {
      {"rows lost, keys kept",
       2,
       "2 keys restored from the backup, 0 salvaged, 2 lost",
       {{"a", "1"}, {"b", "2"}}},
      {"key index lost",
       3,
       "0 keys restored from the backup, 3 salvaged, 1 lost",
       {{"a", "1"}, {"b", "3"}, {"c", "4"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    {
      auto opened = MustOpen(dir.Path());
      opened.prefs->SetString("a", "1");
      opened.prefs->SetString("b", "2");
      opened.prefs->Save();
      ASSERT_TRUE(opened.prefs->Backup());
      opened.prefs->SetString("b", "3");
      opened.prefs->SetString("c", "4");
      opened.prefs->SetString("bad", "x");  // fails the check below
      opened.prefs->Save();
    }
    {
      std::fstream file(dir.Path() / "prefs.db", std::ios::in | std::ios::out | std::ios::binary);
      file.seekp((c.page - 1) * 4096);
      file.write(std::string(4096, '\0').data(), 4096);
    }
    engine::LogCapture log;
    auto opened = engine::OpenSqlitePreferences(
        dir.Path(), [](std::string_view, std::string_view value) { return value != "x"; });
    ASSERT_TRUE(opened.prefs) << opened.error;
    EXPECT_EQ(opened.salvage, c.salvage);
    EXPECT_TRUE(log.HasError(c.salvage));
    for (const char* key : {"a", "b", "c", "bad"}) {
      auto it = c.values.find(key);
      EXPECT_EQ(opened.prefs->GetString(key, "-"), it == c.values.end() ? "-" : it->second) << key;
    }
    // The rebuilt file already holds them.
    opened.prefs.reset();
    auto again = MustOpen(dir.Path());
    EXPECT_EQ(again.prefs->GetString("a"), "1");
    EXPECT_EQ(again.salvage, "");
  }
}

TEST(Prefs, CurrentDefaultsToMemoryAndCanBeReplaced) {
  engine::SetPrefs(nullptr);
  engine::Prefs().SetString("k", "v");
  EXPECT_EQ(engine::Prefs().GetString("k"), "v");
  engine::SetPrefs(engine::MakeMemoryPreferences());
  EXPECT_FALSE(engine::Prefs().HasKey("k"));
  engine::SetPrefs(nullptr);
}

}  // namespace
