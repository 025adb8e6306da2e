#pragma once
// engine/prefs.h — the key-value preferences of the process (text and int values).
//
// Offers: the Preferences interface, an in-memory backend (the default until SetPrefs, used by
// tests) and the SQLite backend: one file, prefs.db, in the data folder, table
// prefs(key TEXT PRIMARY KEY, value TEXT), WAL journal, synchronous FULL.
// Values live in memory; reads and writes never touch the disk. Save() writes the keys changed
// since the last Save in one transaction, so a crash loses at most what was not yet saved and
// never the file. The SQLite backend commits on a writer thread of its own (statements prepared
// once): SaveInBackground hands the changes over and returns, Save waits for every commit handed
// over so far and then commits its own on the calling thread. Nothing is saved on destruction: the
// game saves explicitly (on its timer, on pause, focus loss, quit and signals). Ints are stored as
// their decimal text; GetInt on a value that is not an int gives the default. A folder is used by
// one process at a time (a lock file); a file that is not a readable database is renamed aside
// (prefs.db.corrupt-<UTC time>), never deleted, and a fresh one is made from the last good copy
// (prefs.db.bak, written by Backup()) and what can still be read of the old one. Main thread only
// (the writer thread is the backend's own).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Preferences {
 public:
  virtual ~Preferences();

  virtual std::string GetString(std::string_view key, std::string_view def = "") const = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual int GetInt(std::string_view key, int def = 0) const = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  // Pending writes to disk in one transaction; returns once they are on disk (or failed). On
  // failure the error is logged and the writes stay pending for the next Save.
  virtual void Save() = 0;
  // The same commit without waiting for it (the SQLite backend's writer thread takes it); the next
  // Save waits for it too. SaveFailure tells its outcome once it is done.
  virtual void SaveInBackground() { Save(); }
  // Why the latest Save failed ("disk full", SQLite's reason); empty once a Save succeeds.
  virtual std::string SaveFailure() const { return {}; }
  // Waits until the commits handed over by SaveInBackground are done (SaveFailure then tells
  // the latest outcome), without a commit of its own.
  virtual void WaitForBackground() {}
  // Copies what is saved on disk (not the pending writes) to the last good copy; false when that
  // failed (logged). The memory backend keeps no copy.
  virtual bool Backup() { return true; }
  // The same copy on the writer thread, after the commits handed over before it; returns at once
  // (a failure is logged).
  virtual void BackupInBackground() { Backup(); }
};

// The process's current preferences.
Preferences& Prefs();
// Work run at the start of every Save and SaveInBackground of the backends here, before the
// changed keys are taken (nullptr: none): values that their owner keeps in memory and writes
// only when they are about to reach the disk. It may set values; it must not save.
void SetBeforeSave(std::function<void()> write);
// Replaces the current preferences (nullptr puts a fresh in-memory backend back).
void SetPrefs(std::unique_ptr<Preferences> prefs);
// A count that moves on every change of the values of the preferences made here (a SetString
// or SetInt that changes a value, a DeleteKey that removes one) and on every SetPrefs: whoever
// keeps what it read, with the count of that moment, knows it still holds while the count
// stays. Never 0. Wrappers that hand their values to a backend of this file are counted too.
std::uint64_t PrefsChangeCount();

std::unique_ptr<Preferences> MakeMemoryPreferences();

// Whether a stored value is sound (the game's store: it deciphers). Values that fail it are not
// salvaged from a damaged file and are taken from the backup when it holds a sound one.
using ValueCheck = std::function<bool(std::string_view key, std::string_view value)>;

struct OpenResult {
  std::unique_ptr<Preferences> prefs;  // null on failure
  std::string error;                   // why it failed, for the player ("another instance is ...")
  std::string notice;                  // set when a broken file was moved aside or repaired
  std::string salvage;  // then: "N keys restored from the backup, M salvaged, K lost"
};
// Opens (or creates) dataDir/prefs.db; the folder is created with mode 0700 when missing.
// A file that does not open or fails its integrity check is moved aside; the new file gets the
// rows of dataDir/prefs.db.bak overlaid with every row of the damaged file that can still be read
// and passes `check`. A readable file's values that fail `check` are taken from the backup.
OpenResult OpenSqlitePreferences(const std::filesystem::path& dataDir,
                                 const ValueCheck& check = {});

}  // namespace engine
