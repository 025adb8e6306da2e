// The store under power loss and a full disk, through the test VFS.

#include <gtest/gtest.h>

#include <string>

#include "engine/log.h"
#include "engine/prefs.h"
#include "reliability/crash_vfs.h"
#include "reliability/reliability_support.h"

namespace reliability {
namespace {

// The values before the save and the ones it writes: changed, added and deleted keys.
std::map<std::string, std::string> Before() {
  std::map<std::string, std::string> values;
  for (int i = 0; i < 300; ++i) values["key" + std::to_string(i)] = "old " + std::to_string(i);
  return values;
}

std::map<std::string, std::string> After() {
  std::map<std::string, std::string> values;
  // Applied over Before (key0 to key299), this deletes key0 to key49, changes key50 to key299 and
  // adds key300 to key449. Every seventh value is long: key56 gets 300 letters and then 56, key57
  // gets 10 and then 57.
  for (int i = 50; i < 450; ++i) {
    values["key" + std::to_string(i)] = std::string(i % 7 == 0 ? 300 : 10, 'n') + std::to_string(i);
  }
  return values;
}

void Apply(engine::Preferences& prefs, const std::map<std::string, std::string>& from,
           const std::map<std::string, std::string>& to) {
  for (const auto& entry : from) {
    if (!to.contains(entry.first)) prefs.DeleteKey(entry.first);
  }
  for (const auto& [key, value] : to) prefs.SetString(key, value);
}

TEST(PowerLoss, ASaveIsWholeOrAbsentAtEveryWriteIndex) {
  Folder root;
  const fs::path baseline = root.Path() / "baseline";
  // Made before any store opens, since a database uses the VFS that is the default when it is
  // opened, and declared first so that it outlives them.
  CrashVfs vfs;
  {
    auto opened = engine::OpenSqlitePreferences(baseline);
    ASSERT_TRUE(opened.prefs) << opened.error;
    Apply(*opened.prefs, {}, Before());
    opened.prefs->Save();
  }
  // How many writes the save makes, counted on a copy.
  int writes = 0;
  {
    CopyFolder(baseline, root.Path() / "count");
    auto opened = engine::OpenSqlitePreferences(root.Path() / "count");
    Apply(*opened.prefs, Before(), After());
    // Taken after opening and Apply so that only the writes of Save are counted.
    const int before = vfs.Writes();
    opened.prefs->Save();
    writes = vfs.Writes() - before;
  }
  ASSERT_GT(writes, 2);

  int corrupt = 0, old = 0, whole = 0;
  // Runs from 0, where the first write fails, to the full count, where the save gets all its
  // writes through.
  for (int crashAt = 0; crashAt <= writes; ++crashAt) {
    SCOPED_TRACE("crash after write " + std::to_string(crashAt));
    const fs::path dir = root.Path() / "run";
    CopyFolder(baseline, dir);
    {
      engine::LogCapture quiet;
      auto opened = engine::OpenSqlitePreferences(dir);
      ASSERT_TRUE(opened.prefs) << opened.error;
      Apply(*opened.prefs, Before(), After());
      vfs.Crash(crashAt);
      opened.prefs->Save();
    }
    // The block above has closed the store, so its files can be rewritten; this also ends the
    // crash, so the store can be opened and written again.
    vfs.Revert();
    auto reopened = engine::OpenSqlitePreferences(dir);
    ASSERT_TRUE(reopened.prefs) << reopened.error;
    EXPECT_EQ(reopened.notice, "");
    reopened.prefs.reset();
    const Rows rows = ReadRows(dir / "prefs.db");
    // Whole maps are compared, so a mix of old and new keys counts as corrupt, as does a failed
    // integrity check.
    if (rows.ok && rows.values == Before()) {
      ++old;
    } else if (rows.ok && rows.values == After()) {
      ++whole;
    } else {
      ++corrupt;
    }
  }
  EXPECT_EQ(corrupt, 0);
  // Both outcomes must occur, or the crash points did not reach across the moment the save takes
  // effect.
  EXPECT_GT(old, 0);
  EXPECT_GT(whole, 0);
  Figure(std::to_string(writes + 1) + " crash points of the VFS: " + std::to_string(corrupt) +
         " corrupt (" + std::to_string(old) + " kept the old save, " + std::to_string(whole) +
         " the new one)");
}

// The folder starts empty, so opening has to create the database and meets the full disk at once.
TEST(DiskFull, OpeningSaysDiskFull) {
  Folder dir;
  CrashVfs vfs;
  vfs.DiskFull(true);
  auto opened = engine::OpenSqlitePreferences(dir.Path());
  EXPECT_FALSE(opened.prefs);
  EXPECT_NE(opened.error.find("disk full"), std::string::npos) << opened.error;
}

TEST(DiskFull, AFailedSaveSaysDiskFullUntilASaveSucceeds) {
  Folder dir;
  CrashVfs vfs;
  auto opened = engine::OpenSqlitePreferences(dir.Path());
  ASSERT_TRUE(opened.prefs) << opened.error;
  engine::Preferences& prefs = *opened.prefs;
  vfs.DiskFull(true);
  engine::LogCapture log;
  for (int i = 0; i < 3; ++i) {
    prefs.SetInt("coins", i);
    prefs.Save();
    EXPECT_EQ(prefs.SaveFailure(), "disk full");
  }
  EXPECT_EQ(log.Errors().size(), 3u);  // every failed flush is counted
  EXPECT_FALSE(prefs.Backup());        // the file is behind memory: the older copy stays
  vfs.DiskFull(false);
  // No value is set again: this save must write the 2 left in memory by the last failed one.
  prefs.Save();
  EXPECT_EQ(prefs.SaveFailure(), "");
  opened.prefs.reset();
  EXPECT_EQ(ReadRows(dir.Path() / "prefs.db").values.at("coins"), "2");
}

}  // namespace
}  // namespace reliability
