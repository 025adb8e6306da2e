#include "engine/prefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <map>
#include <set>

#include "engine/log.h"
#include "engine/paths.h"
#include "engine/sqlite.h"

namespace engine {

Preferences::~Preferences() = default;

namespace {

using ValueMap = std::map<std::string, std::string, std::less<>>;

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
  void Save() override {}
};

// ---------------------------------------------------------------------------------------------
// SQLite backend
// ---------------------------------------------------------------------------------------------
constexpr const char* kFileName = "prefs.db";
constexpr const char* kLockName = "prefs.lock";

using sqlite::BindText;
using sqlite::Exec;
using sqlite::Statement;

class SqlitePreferences final : public MapPreferences {
 public:
  SqlitePreferences(sqlite3* db, int lockFd, ValueMap values)
      : MapPreferences(std::move(values)), db_(db), lockFd_(lockFd) {}
  ~SqlitePreferences() override {
    sqlite3_close_v2(db_);
    close(lockFd_);  // releases the instance lock
  }

  void Save() override {
    if (pending_.empty()) return;
    std::string error;
    if (WritePending(&error)) {
      pending_.clear();
      return;
    }
    Exec(db_, "ROLLBACK", nullptr);
    Log::Error("saving the preferences failed (kept in memory, retried on the next save): " +
               error);
  }

 protected:
  void Changed(std::string_view key) override { pending_.emplace(key); }

 private:
  bool WritePending(std::string* error) {
    Statement upsert, erase;
    auto prepare = [&](const char* sql, Statement& out) {
      return sqlite::Prepare(db_, sql, out, error);
    };
    if (!prepare("INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                 upsert) ||
        !prepare("DELETE FROM prefs WHERE key = ?1", erase)) {
      return false;
    }
    if (!Exec(db_, "BEGIN IMMEDIATE", error)) return false;
    for (const std::string& key : pending_) {
      auto it = Values().find(key);
      sqlite3_stmt* stmt = it == Values().end() ? erase.stmt : upsert.stmt;
      sqlite3_reset(stmt);
      BindText(stmt, 1, key);
      if (it != Values().end()) BindText(stmt, 2, it->second);
      if (sqlite3_step(stmt) != SQLITE_DONE) {
        *error = sqlite3_errmsg(db_);
        return false;
      }
    }
    return Exec(db_, "COMMIT", error);
  }

  sqlite3* db_;
  int lockFd_;
  std::set<std::string, std::less<>> pending_;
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

// Opens the file, sets the journal up, makes the table and reads every row. A file that SQLite
// does not recognise, or whose prefs table cannot be read, is reported as Unreadable.
DbOpen OpenDb(const std::filesystem::path& file) {
  DbOpen out;
  int rc =
      sqlite3_open_v2(file.c_str(), &out.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](int code) {
    out.status = IsUnreadable(code) ? OpenStatus::Unreadable : OpenStatus::Failed;
    out.error = out.db ? sqlite3_errmsg(out.db) : sqlite3_errstr(code);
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

  for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL",
                          "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value TEXT)"}) {
    rc = sqlite3_exec(out.db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
  }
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

std::unique_ptr<Preferences>& Current() {
  static std::unique_ptr<Preferences> current;
  return current;
}

}  // namespace

Preferences& Prefs() {
  auto& current = Current();
  if (!current) current = MakeMemoryPreferences();
  return *current;
}

void SetPrefs(std::unique_ptr<Preferences> prefs) {
  Current() = std::move(prefs);
}

std::unique_ptr<Preferences> MakeMemoryPreferences() {
  return std::make_unique<MemoryPreferences>();
}

OpenResult OpenSqlitePreferences(const std::filesystem::path& dataDir) {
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
  DbOpen db = OpenDb(file);
  if (db.status == OpenStatus::Unreadable) {
    std::filesystem::path aside = MoveAside(file, &error);
    if (aside.empty()) {
      close(lockFd);
      result.error = "the preferences file " + file.string() + " cannot be read (" + db.error +
                     ") and cannot be moved aside: " + error;
      return result;
    }
    result.notice = "the preferences file " + file.string() + " could not be read (" + db.error +
                    "); it was kept as " + aside.string() + " and a fresh one was made";
    Log::Error(result.notice);
    db = OpenDb(file);
  }
  if (db.status != OpenStatus::Ok) {
    close(lockFd);
    result.error = "cannot open the preferences file " + file.string() + ": " + db.error;
    return result;
  }
  result.prefs = std::make_unique<SqlitePreferences>(db.db, lockFd, std::move(db.values));
  return result;
}

}  // namespace engine
