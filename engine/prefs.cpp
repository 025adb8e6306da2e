#include "engine/prefs.h"

#include <fcntl.h>
#include <pthread.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/paths.h"
#include "engine/sqlite.h"

namespace engine {

Preferences::~Preferences() = default;

namespace {

using ValueMap = std::map<std::string, std::string, std::less<>>;

std::function<void()>& BeforeSave() {
  static std::function<void()> write;
  return write;
}
void RunBeforeSave() {
  if (const std::function<void()>& write = BeforeSave()) write();
}

std::atomic<std::uint64_t> changeCount{1};
void CountChange() {
  changeCount.fetch_add(1, std::memory_order_relaxed);
}

// ---------------------------------------------------------------------------------------------
// Values in memory, shared by both backends. `Changed` tells a backend which keys to write.
// ---------------------------------------------------------------------------------------------
class MapPreferences : public Preferences {
 public:
  explicit MapPreferences(ValueMap values = {}) : values_(std::move(values)) {}

  std::string GetString(std::string_view key, std::string_view def) const override {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(def) : it->second;
  }
  void SetString(std::string_view key, std::string_view value) override {
    auto it = values_.find(key);
    if (it != values_.end()) {
      if (it->second == value)
        return;  // unchanged: memory already matches what is or will be saved
      it->second = value;
    } else {
      values_.emplace(std::string(key), std::string(value));
    }
    CountChange();
    Changed(key);
  }
  int GetInt(std::string_view key, int def) const override {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const std::string& text = it->second;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return def;
    return value;
  }
  void SetInt(std::string_view key, int value) override { SetString(key, std::to_string(value)); }
  bool HasKey(std::string_view key) const override { return values_.find(key) != values_.end(); }
  void DeleteKey(std::string_view key) override {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    CountChange();
    Changed(key);
  }

 protected:
  virtual void Changed(std::string_view key) { (void)key; }
  const ValueMap& Values() const { return values_; }

 private:
  ValueMap values_;
};

class MemoryPreferences final : public MapPreferences {
 public:
  void Save() override { RunBeforeSave(); }
};

// ---------------------------------------------------------------------------------------------
// SQLite backend
// ---------------------------------------------------------------------------------------------
constexpr const char* kFileName = "prefs.db";
constexpr const char* kLockName = "prefs.lock";

using sqlite::BindText;
using sqlite::ColumnText;
using sqlite::DiskFull;
using sqlite::ErrorText;
using sqlite::Exec;
using sqlite::Statement;

// Changed keys with their new values (none: deleted), in key order.
using Batch = std::map<std::string, std::optional<std::string>, std::less<>>;

// Frames the WAL takes before SQLite copies them into the file and starts the WAL over (SQLite's
// default), and room for the commit that passes that mark.
constexpr int kCheckpointFrames = 1000;
constexpr int kSpareFrames = 100;
// The writer thread copies the WAL into the file once it holds this many frames, after one of its
// own commits: the copy (and its sync) then never falls to a forced commit on the main thread,
// which copies only past kCheckpointFrames, as SQLite itself would.
constexpr int kWriterCheckpointFrames = 500;

// The one thread that writes a database once it is open: commits the batches handed over, in
// order, each in one transaction through statements prepared once, and copies the file to its
// backup when asked. A batch that fails is kept (under any newer values of its keys) and tried
// again with the next one. The connection is used by the main thread only while the writer is
// idle (after Flush, or in CommitHere).
class PrefsWriter {
 public:
  PrefsWriter(sqlite3* db, std::filesystem::path backup)
      : db_(db), backup_(std::move(backup)), thread_([this] { Run(); }) {
    // In place of SQLite's own copy at kCheckpointFrames (a hook replaces it).
    sqlite3_wal_hook(db_, &PrefsWriter::AfterCommit, this);
  }
  ~PrefsWriter() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();  // what was handed over is committed first
    sqlite3_wal_hook(db_, nullptr, nullptr);
  }

  // An empty batch still sends what a failed commit left behind. `backup`: copy the file to the
  // backup once this commit has gone through.
  void Submit(Batch batch, bool backup = false) {
    {
      std::lock_guard lock(mutex_);
      if (batch.empty() && queued_.empty() && !backup) return;
      // Newer values win over those still waiting.
      for (auto& [key, value] : batch) queued_.insert_or_assign(key, std::move(value));
      backupQueued_ = backupQueued_ || backup;
      ++submitted_;
    }
    wake_.notify_one();
  }

  // Commits `batch`, with what a failed commit left behind, on the calling thread once the writer
  // is idle, as the writer would: a caller that waits for the disk anyway is spared waking the
  // writer and being woken by it. The writer stays asleep meanwhile (nothing is handed over).
  void CommitHere(Batch batch) {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return finished_ >= submitted_; });
    for (auto& [key, value] : batch) queued_.insert_or_assign(key, std::move(value));
    Batch work;
    work.swap(queued_);
    std::string failure = failure_;
    lock.unlock();
    failure = CommitBatch(work, std::move(failure));
    lock.lock();
    for (auto& [key, value] : work) queued_.try_emplace(key, std::move(value));
    failure_ = failure;
  }

  // Waits for everything handed over so far.
  void Flush() {
    std::unique_lock lock(mutex_);
    const std::uint64_t target = submitted_;
    done_.wait(lock, [&] { return finished_ >= target; });
  }

  // Why the latest commit failed; empty once one succeeds.
  std::string Failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
  }

  // Copies what is committed to the backup; false (logged) on failure. The writer's own call, or
  // the main thread's while the writer is idle.
  bool WriteBackupLogged();

 private:
  // After every commit, on the thread that made it, with the frames the WAL holds now: copies the
  // WAL into the file (a passive checkpoint, as SQLite's own) from kWriterCheckpointFrames on the
  // writer thread, from kCheckpointFrames on any other.
  static int AfterCommit(void* self, sqlite3* db, const char* name, int frames) {
    const auto* writer = static_cast<const PrefsWriter*>(self);
    const bool onWriter = std::this_thread::get_id() == writer->thread_.get_id();
    if (frames >= (onWriter ? kWriterCheckpointFrames : kCheckpointFrames)) {
      sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
    return SQLITE_OK;
  }

  void Run() {
    // The stop signals are the main thread's: its loop saves and quits on them.
    sigset_t stops;
    sigemptyset(&stops);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, sig);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [&] { return stop_ || finished_ < submitted_; });
      if (finished_ >= submitted_) return;  // stopping, nothing left
      Batch batch;
      batch.swap(queued_);
      const bool backup = std::exchange(backupQueued_, false);
      const std::uint64_t upTo = submitted_;
      std::string failure = failure_;
      lock.unlock();
      failure = CommitBatch(batch, std::move(failure));
      // The file may be behind memory after a failure: the older copy stays.
      if (backup && failure.empty()) WriteBackupLogged();
      lock.lock();
      for (auto& [key, value] : batch) queued_.try_emplace(key, std::move(value));
      failure_ = failure;
      finished_ = upTo;
      done_.notify_all();
    }
  }

  // Commits `batch` (emptied once it went through); returns the latest failure after it, given
  // the one before (cleared by a commit that went through, replaced by a new failure).
  std::string CommitBatch(Batch& batch, std::string failure) {
    if (batch.empty()) return failure;
    std::string error;
    if (Commit(batch, &error)) {
      batch.clear();
      return {};
    }
    Exec(db_, "ROLLBACK", nullptr);
    Log::Error("saving the preferences failed (kept in memory, retried on the next save): " +
               error);
    return error;
  }

  bool Commit(const Batch& batch, std::string* error) {
    if (!Ready(upsert_,
               "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
               "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
               error) ||
        !Ready(erase_, "DELETE FROM prefs WHERE key = ?1", error) ||
        !Ready(begin_, "BEGIN IMMEDIATE", error) || !Ready(commit_, "COMMIT", error)) {
      return false;
    }
    if (!Step(begin_.stmt, error)) return false;
    for (const auto& [key, value] : batch) {
      sqlite3_stmt* stmt = value ? upsert_.stmt : erase_.stmt;
      // The batch outlives the step: SQLite reads the texts in place instead of copying them.
      sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (value) {
        sqlite3_bind_text(stmt, 2, value->data(), static_cast<int>(value->size()), SQLITE_STATIC);
      }
      const bool done = Step(stmt, error);
      sqlite3_clear_bindings(stmt);
      if (!done) return false;
    }
    return Step(commit_.stmt, error);
  }

  // Prepares `sql` into `statement` the first time (each commit then spares SQLite its parse).
  bool Ready(Statement& statement, const char* sql, std::string* error) {
    return statement.stmt != nullptr || sqlite::Prepare(db_, sql, statement, error);
  }
  // Runs a prepared statement once and resets it at once: a statement left running would hold
  // the transaction open.
  bool Step(sqlite3_stmt* stmt, std::string* error) {
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) *error = ErrorText(db_);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE;
  }

  sqlite3* db_;
  std::filesystem::path backup_;
  Statement upsert_;
  Statement erase_;
  Statement begin_;
  Statement commit_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  Batch queued_;
  bool backupQueued_ = false;
  std::uint64_t submitted_ = 0;
  std::uint64_t finished_ = 0;
  std::string failure_;
  bool stop_ = false;
  std::thread thread_;  // last: starts once everything above exists
};

class SqlitePreferences final : public MapPreferences {
 public:
  SqlitePreferences(sqlite3* db, int lockFd, ValueMap values, std::filesystem::path backup)
      : MapPreferences(std::move(values)),
        db_(db),
        lockFd_(lockFd),
        writer_(std::make_unique<PrefsWriter>(db, std::move(backup))) {}
  ~SqlitePreferences() override {
    writer_.reset();  // commits what was handed over, then stops
    sqlite3_close_v2(db_);
    close(lockFd_);  // releases the instance lock
  }

  void Save() override {
    RunBeforeSave();
    writer_->CommitHere(TakePending());  // a failure is logged and retried with the next batch
  }
  void SaveInBackground() override {
    RunBeforeSave();
    writer_->Submit(TakePending());
  }
  std::string SaveFailure() const override { return writer_->Failure(); }
  void WaitForBackground() override { writer_->Flush(); }
  bool Backup() override {
    writer_->Flush();
    if (!writer_->Failure().empty()) return false;  // the file may be behind memory
    return writer_->WriteBackupLogged();
  }
  void BackupInBackground() override { writer_->Submit({}, true); }

  // Marks `keys` as changed, so the next Save writes them (the rows of a recovered file).
  void MarkPending(const ValueMap& keys) {
    for (const auto& entry : keys) pending_.insert(entry.first);
  }

 protected:
  void Changed(std::string_view key) override { pending_.emplace(key); }

 private:
  // The changed keys with their values now; nothing is pending afterwards.
  Batch TakePending() {
    Batch batch;
    for (const std::string& key : pending_) {
      auto it = Values().find(key);
      batch.emplace(key, it == Values().end() ? std::nullopt : std::optional(it->second));
    }
    pending_.clear();
    return batch;
  }

  sqlite3* db_;
  int lockFd_;
  std::set<std::string, std::less<>> pending_;
  std::unique_ptr<PrefsWriter> writer_;
};

enum class OpenStatus { Ok, Unreadable, Failed };

struct DbOpen {
  OpenStatus status = OpenStatus::Failed;
  sqlite3* db = nullptr;
  ValueMap values;
  std::string error;
};

bool IsUnreadable(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool IntegrityOk(sqlite3* db) {
  Statement check;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check.stmt, nullptr) != SQLITE_OK) {
    return false;
  }
  if (sqlite3_step(check.stmt) != SQLITE_ROW) return false;
  const auto* first = reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0));
  return first != nullptr && std::strcmp(first, "ok") == 0;
}

// Keeps the WAL's blocks allocated, so that a commit overwrites blocks the file already has and
// its sync flushes data only: a WAL that grows changes the file's size, and a sync after that
// commits the file system's own journal too. At open, a WAL shorter than the length it reaches
// before it starts over is filled with zeros to that length, through SQLite's own handle of it.
// Only bytes past its end are written: SQLite reads a WAL up to its first frame whose checksum
// fails, which zeros do, so the commits it holds stay as they were. Closing deletes it as before.
void KeepWalAllocated(sqlite3* db) {
  sqlite3_wal_autocheckpoint(db, kCheckpointFrames);
  {
    // The journal handle below is the WAL's only in WAL mode.
    Statement mode;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode.stmt, nullptr) != SQLITE_OK ||
        sqlite3_step(mode.stmt) != SQLITE_ROW || ColumnText(mode.stmt, 0) != "wal") {
      return;
    }
  }
  sqlite3_file* wal = nullptr;
  if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &wal) != SQLITE_OK ||
      wal == nullptr || wal->pMethods == nullptr) {
    return;
  }
  Statement page;
  if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &page.stmt, nullptr) != SQLITE_OK ||
      sqlite3_step(page.stmt) != SQLITE_ROW) {
    return;
  }
  constexpr sqlite3_int64 kHeader = 32;
  constexpr sqlite3_int64 kFrameHeader = 24;
  const sqlite3_int64 want = kHeader + (kCheckpointFrames + kSpareFrames) *
                                           (kFrameHeader + sqlite3_column_int64(page.stmt, 0));
  sqlite3_int64 size = 0;
  if (wal->pMethods->xFileSize(wal, &size) != SQLITE_OK || size >= want) return;
  // In pieces: SQLite's writes take less than 128 KiB at a time.
  constexpr sqlite3_int64 kPiece = 64 * 1024;
  static const std::vector<char> zeros(kPiece);
  for (sqlite3_int64 at = size; at < want; at += kPiece) {
    const int n = static_cast<int>(std::min(kPiece, want - at));
    if (wal->pMethods->xWrite(wal, zeros.data(), n, at) != SQLITE_OK) return;
  }
  wal->pMethods->xSync(wal, SQLITE_SYNC_NORMAL);
}

// Opens the file, sets the journal up, makes the table and reads every row. A file that SQLite
// does not recognise, or whose prefs table cannot be read, is reported as Unreadable.
DbOpen OpenDb(const std::filesystem::path& file) {
  DbOpen out;
  int rc =
      sqlite3_open_v2(file.c_str(), &out.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](int code) {
    out.status = IsUnreadable(code) ? OpenStatus::Unreadable : OpenStatus::Failed;
    out.error = out.db ? ErrorText(out.db) : sqlite3_errstr(code);
    sqlite3_close_v2(out.db);
    out.db = nullptr;
    out.values.clear();
    return std::move(out);
  };
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(out.db, 1);

  // Read first, change nothing until the file is known to be ours, so that a file moved aside
  // keeps its original bytes.
  bool hasTable = false;
  {
    Statement schema;
    rc = sqlite3_prepare_v2(out.db,
                            "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'",
                            -1, &schema.stmt, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(schema.stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(rc);
    hasTable = rc == SQLITE_ROW;
  }
  if (hasTable) {
    Statement select;
    rc = sqlite3_prepare_v2(out.db, "SELECT key, value FROM prefs", -1, &select.stmt, nullptr);
    // A prefs table of another shape cannot be read as ours either.
    if (rc != SQLITE_OK) return fail((rc & 0xff) == SQLITE_ERROR ? SQLITE_NOTADB : rc);
    while ((rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
      std::string key = sqlite::ColumnText(select.stmt, 0);
      out.values.insert_or_assign(std::move(key), sqlite::ColumnText(select.stmt, 1));
    }
    if (rc != SQLITE_DONE) return fail(rc);
  }
  // Damage that every read above missed (a broken page no row lives on, an index that no longer
  // matches its table) makes the file unreadable too, so it is salvaged while it can be.
  if (!IntegrityOk(out.db)) return fail(SQLITE_CORRUPT);

  for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL",
                          "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value TEXT)"}) {
    rc = sqlite3_exec(out.db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
  }
  KeepWalAllocated(out.db);
  out.status = OpenStatus::Ok;
  return out;
}

std::string UtcStamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// Renames the file (and its WAL and shared-memory companions, which belong with it) to a name
// that does not exist yet. Returns the new name, or empty on failure.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string* error) {
  std::error_code ec;
  std::string base = file.string() + ".corrupt-" + UtcStamp();
  std::filesystem::path aside = base;
  for (int n = 1; std::filesystem::exists(aside, ec) && n < 1000; ++n) {
    aside = base + "-" + std::to_string(n);
  }
  std::filesystem::rename(file, aside, ec);
  if (ec) {
    *error = ec.message();
    return {};
  }
  for (const char* suffix : {"-wal", "-shm"}) {
    std::filesystem::path companion = file.string() + suffix;
    if (std::filesystem::exists(companion, ec)) {
      std::filesystem::rename(companion, aside.string() + suffix, ec);
    }
  }
  return aside;
}

// ---------------------------------------------------------------------------------------------
// The last good copy (prefs.db.bak) and the salvage of a damaged file
// ---------------------------------------------------------------------------------------------
constexpr const char* kBackupName = "prefs.db.bak";

void SyncFolder(const std::filesystem::path& dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Copies what `db` has committed to `target` with SQLite's online backup, through a new file
// renamed over the old one, so a crash leaves either the old copy or the new one.
bool WriteBackup(sqlite3* db, const std::filesystem::path& target, std::string* error) {
  const std::filesystem::path fresh = target.string() + "-new";
  std::error_code ec;
  std::filesystem::remove(fresh, ec);
  sqlite3* copy = nullptr;
  int rc =
      sqlite3_open_v2(fresh.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", db, "main");
    if (backup == nullptr) {
      rc = sqlite3_errcode(copy);
    } else {
      rc = sqlite3_backup_step(backup, -1);
      sqlite3_backup_finish(backup);
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    // A copy that needs no companion files: it is read only when the main file is lost.
    if (rc == SQLITE_OK)
      rc = sqlite3_exec(copy, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
  }
  if (rc != SQLITE_OK) *error = ErrorText(copy);
  sqlite3_close_v2(copy);
  if (rc != SQLITE_OK) {
    std::filesystem::remove(fresh, ec);
    return false;
  }
  std::filesystem::rename(fresh, target, ec);
  if (ec) {
    *error = ec.message();
    return false;
  }
  SyncFolder(target.parent_path());
  return true;
}

// Every row of a backup that opens and passes its integrity check; none otherwise.
ValueMap ReadBackup(const std::filesystem::path& file) {
  ValueMap values;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return values;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      IntegrityOk(db)) {
    Statement select;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &select.stmt, nullptr) ==
        SQLITE_OK) {
      int rc;
      while ((rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
        values.insert_or_assign(ColumnText(select.stmt, 0), ColumnText(select.stmt, 1));
      }
      if (rc != SQLITE_DONE) values.clear();
    }
  }
  sqlite3_close_v2(db);
  return values;
}

struct Salvage {
  ValueMap rows;                            // rows read whole
  std::set<std::string, std::less<>> seen;  // every key the file still names
};

// What can still be read of a damaged file: each key the key index reaches, looked up one by
// one (a broken page loses only its own rows), then the table walked in rowid order, stepping
// past each row that fails.
Salvage SalvageRows(const std::filesystem::path& file) {
  Salvage out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    return out;
  }
  {
    Statement keys, value;
    if (sqlite3_prepare_v2(db, "SELECT key FROM prefs INDEXED BY sqlite_autoindex_prefs_1", -1,
                           &keys.stmt, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &value.stmt,
                           nullptr) == SQLITE_OK) {
      while (sqlite3_step(keys.stmt) == SQLITE_ROW) out.seen.insert(ColumnText(keys.stmt, 0));
      for (const std::string& key : out.seen) {
        sqlite3_reset(value.stmt);
        BindText(value.stmt, 1, key);
        if (sqlite3_step(value.stmt) == SQLITE_ROW) {
          out.rows.insert_or_assign(key, ColumnText(value.stmt, 0));
        }
      }
    }
  }
  Statement walk;
  if (sqlite3_prepare_v2(db, "SELECT rowid, key, value FROM prefs WHERE rowid > ?1 ORDER BY rowid",
                         -1, &walk.stmt, nullptr) == SQLITE_OK) {
    sqlite3_int64 after = std::numeric_limits<sqlite3_int64>::min();
    // Each failure steps one rowid on; a file broken past use ends the walk after a bounded
    // number of them.
    for (int failures = 0; failures < 4096;) {
      sqlite3_reset(walk.stmt);
      sqlite3_bind_int64(walk.stmt, 1, after);
      int rc;
      while ((rc = sqlite3_step(walk.stmt)) == SQLITE_ROW) {
        after = sqlite3_column_int64(walk.stmt, 0);
        std::string key = ColumnText(walk.stmt, 1);
        out.seen.insert(key);
        out.rows.try_emplace(std::move(key), ColumnText(walk.stmt, 2));
      }
      if (rc == SQLITE_DONE || after == std::numeric_limits<sqlite3_int64>::max()) break;
      ++after;
      ++failures;
    }
  }
  sqlite3_close_v2(db);
  return out;
}

struct Recovery {
  ValueMap values;
  int restored = 0;
  int salvaged = 0;
  int lost = 0;
};

// The backup's rows, overlaid with the damaged file's readable rows that pass `check` (they are
// newer). A key the damaged file names that neither source gives back is lost.
Recovery Recover(const ValueMap& backup, const Salvage& damaged, const ValueCheck& check) {
  Recovery out;
  out.values = backup;
  std::set<std::string, std::less<>> fromDamaged;
  for (const auto& [key, value] : damaged.rows) {
    if (check && !check(key, value)) continue;
    out.values.insert_or_assign(key, value);
    fromDamaged.insert(key);
  }
  out.salvaged = static_cast<int>(fromDamaged.size());
  out.restored = static_cast<int>(out.values.size() - fromDamaged.size());
  for (const std::string& key : damaged.seen) {
    if (out.values.find(key) == out.values.end()) ++out.lost;
  }
  return out;
}

std::string RecoveryText(const Recovery& recovery) {
  return std::to_string(recovery.restored) + " keys restored from the backup, " +
         std::to_string(recovery.salvaged) + " salvaged, " + std::to_string(recovery.lost) +
         " lost";
}

// Values of a readable file that fail `check` (a flipped byte inside a value) are taken from the
// backup when it holds a good one. Returns the keys replaced.
ValueMap RepairFromBackup(const ValueMap& values, const std::filesystem::path& backupFile,
                          const ValueCheck& check) {
  ValueMap repaired;
  if (!check) return repaired;
  std::vector<std::string> bad;
  for (const auto& [key, value] : values) {
    if (!check(key, value)) bad.push_back(key);
  }
  if (bad.empty()) return repaired;
  const ValueMap backup = ReadBackup(backupFile);
  for (const std::string& key : bad) {
    auto it = backup.find(key);
    if (it != backup.end() && check(key, it->second)) repaired.insert_or_assign(key, it->second);
  }
  return repaired;
}

std::unique_ptr<Preferences>& Current() {
  static std::unique_ptr<Preferences> current;
  return current;
}

bool PrefsWriter::WriteBackupLogged() {
  std::string error;
  if (WriteBackup(db_, backup_, &error)) return true;
  Log::Error("writing the backup " + backup_.string() + " failed: " + error);
  return false;
}

}  // namespace

Preferences& Prefs() {
  auto& current = Current();
  if (!current) current = MakeMemoryPreferences();
  return *current;
}

void SetBeforeSave(std::function<void()> write) {
  BeforeSave() = std::move(write);
}

void SetPrefs(std::unique_ptr<Preferences> prefs) {
  Current() = std::move(prefs);
  CountChange();
}

std::uint64_t PrefsChangeCount() {
  return changeCount.load(std::memory_order_relaxed);
}

std::unique_ptr<Preferences> MakeMemoryPreferences() {
  return std::make_unique<MemoryPreferences>();
}

OpenResult OpenSqlitePreferences(const std::filesystem::path& dataDir, const ValueCheck& check) {
  OpenResult result;
  std::string error;
  if (!CreatePrivateDir(dataDir, &error)) {
    result.error = "cannot create the data folder " + dataDir.string() + ": " + error;
    return result;
  }

  std::filesystem::path lockPath = dataDir / kLockName;
  int lockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lockFd < 0) {
    result.error = "cannot open " + lockPath.string() + ": " + std::strerror(errno);
    return result;
  }
  if (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
    int err = errno;
    close(lockFd);
    result.error = err == EWOULDBLOCK
                       ? "another instance is using " + dataDir.string()
                       : "cannot lock " + lockPath.string() + ": " + std::strerror(err);
    return result;
  }

  std::filesystem::path file = dataDir / kFileName;
  const std::filesystem::path backupFile = dataDir / kBackupName;
  DbOpen db = OpenDb(file);
  std::optional<Recovery> recovery;
  if (db.status == OpenStatus::Unreadable) {
    std::filesystem::path aside = MoveAside(file, &error);
    if (aside.empty()) {
      close(lockFd);
      result.error = "the preferences file " + file.string() + " cannot be read (" + db.error +
                     ") and cannot be moved aside: " + error;
      return result;
    }
    recovery = Recover(ReadBackup(backupFile), SalvageRows(aside), check);
    result.salvage = RecoveryText(*recovery);
    result.notice = "the preferences file " + file.string() + " could not be read (" + db.error +
                    "); it was kept as " + aside.string() +
                    " and a fresh one was made: " + result.salvage;
    Log::Error(result.notice);
    db = OpenDb(file);
  }
  if (db.status != OpenStatus::Ok) {
    close(lockFd);
    result.error = "cannot open the preferences file " + file.string() + ": " + db.error;
    return result;
  }
  ValueMap repaired;
  if (recovery) {
    db.values = std::move(recovery->values);
  } else {
    repaired = RepairFromBackup(db.values, backupFile, check);
    for (const auto& [key, value] : repaired) db.values.insert_or_assign(key, value);
    if (!repaired.empty()) {
      result.salvage =
          std::to_string(repaired.size()) + " keys restored from the backup, 0 salvaged, 0 lost";
      result.notice = "the preferences file " + file.string() + " held " +
                      std::to_string(repaired.size()) + " unreadable values: " + result.salvage;
      Log::Error(result.notice);
    }
  }
  auto prefs = std::make_unique<SqlitePreferences>(db.db, lockFd, db.values, backupFile);
  // The recovered rows are written at once, so the new file holds them before play begins.
  if (recovery || !repaired.empty()) {
    prefs->MarkPending(recovery ? db.values : repaired);
    prefs->Save();
  }
  result.prefs = std::move(prefs);
  return result;
}

}  // namespace engine
