#pragma once
// server/ServerDb.h — the game server's one SQLite file.
//
// Requests arrive on the HTTP server's worker threads, so every use of the connection goes
// through With(), which holds the database's lock. Each route area creates its own tables when it
// registers (EnsureSchema). Values go in through bindings only (engine/sqlite.h).
// Not here: what the tables mean (the route areas own them).

#include <sqlite3.h>

#include <memory>
#include <mutex>
#include <string>

namespace server {

class ServerDb {
 public:
  // Opens or creates the file (WAL journal); ":memory:" gives a database that lives with the
  // object. Null, with the reason in `error`, when the file cannot be opened.
  static std::unique_ptr<ServerDb> Open(const std::string& path, std::string* error);
  ~ServerDb();
  ServerDb(const ServerDb&) = delete;
  ServerDb& operator=(const ServerDb&) = delete;

  // Runs `work(sqlite3*)` under the lock and returns its result.
  template <class Work>
  auto With(Work&& work) {
    std::lock_guard<std::mutex> lock(mutex_);
    return work(db_);
  }
  // Runs schema SQL (CREATE TABLE IF NOT EXISTS ...); false with the reason in `error`.
  bool EnsureSchema(const char* sql, std::string* error);

 private:
  explicit ServerDb(sqlite3* db) : db_(db) {}
  sqlite3* db_;
  std::mutex mutex_;
};

}  // namespace server
