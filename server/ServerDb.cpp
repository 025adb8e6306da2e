#include "server/ServerDb.h"

#include "engine/sqlite.h"

namespace server {

std::unique_ptr<ServerDb> ServerDb::Open(const std::string& path, std::string* error) {
  sqlite3* db = nullptr;
  int rc =
      sqlite3_open_v2(path.c_str(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still yields a handle, which holds the message and must be closed; the
    // text is copied first.
    if (error) *error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    return nullptr;
  }
  sqlite3_busy_timeout(db, 2000);
  for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"}) {
    if (!engine::sqlite::Exec(db, sql, error)) {
      sqlite3_close_v2(db);
      return nullptr;
    }
  }
  return std::unique_ptr<ServerDb>(new ServerDb(db));
}

ServerDb::~ServerDb() {
  sqlite3_close_v2(db_);
}

bool ServerDb::EnsureSchema(const char* sql, std::string* error) {
  return With([&](sqlite3* db) { return engine::sqlite::Exec(db, sql, error); });
}

}  // namespace server
