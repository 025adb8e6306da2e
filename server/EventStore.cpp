/*
 * Keeps event batches in one SQLite table and reads them back by filter. EnsureSchema must have
 * created the table before StoreBatch or Query can work. A batch is written in one transaction, so
 * a database error leaves none of it behind, and the table's unique key turns a repeated upload
 * into counted duplicates.
 */
#include "server/EventStore.h"

#include "engine/json.h"
#include "engine/sqlite.h"

namespace server {
namespace sql = engine::sqlite;
using Json = nlohmann::ordered_json;

namespace {

// A missing member or one of another type reads as empty text, which the NOT NULL columns accept.
std::string Text(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Falls back to 0 in the same way, also for 7.0 or "7", which are not JSON integers.
int64_t Integer(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

}  // namespace

bool EventStore::EnsureSchema(std::string* error) {
  // The UNIQUE columns define a duplicate. Session, user_id and json are not among them, so a
  // resend under a new session still counts as one. Absent values are stored as '' or 0 because
  // SQLite treats NULLs as distinct, and such rows would then not collide.
  return db_.EnsureSchema(
      "CREATE TABLE IF NOT EXISTS events("
      " id INTEGER PRIMARY KEY AUTOINCREMENT,"
      " kind TEXT NOT NULL,"
      " name TEXT NOT NULL,"
      " user_id TEXT NOT NULL,"
      " customer TEXT NOT NULL,"
      " session TEXT NOT NULL,"
      " time TEXT NOT NULL,"
      " local_id INTEGER NOT NULL,"
      " json TEXT NOT NULL,"
      " UNIQUE(kind, customer, time, local_id, name));"
      "CREATE INDEX IF NOT EXISTS events_user ON events(user_id, id);",
      error);
}

bool EventStore::StoreBatch(const std::string& kind, const Json& batch, Stored* result,
                            std::string* error) {
  const auto events = batch.find("events");
  if (events == batch.end() || !events->is_array()) {
    // The upload route compares this exact text to answer 400 instead of 500, so both must change
    // together. An empty array passes and stores nothing.
    if (error) *error = "the batch has no events";
    return false;
  }
  const std::string user = Text(batch, "user_id");
  const std::string customer = Text(batch, "customer_user_id");
  const std::string session = Text(batch, "session");
  return db_.With([&](sqlite3* db) {
    // IMMEDIATE asks for the write lock now, so a busy database fails here and not midway through
    // the inserts. From here each exit must commit or roll back, or the connection stays inside
    // the transaction.
    if (!sql::Exec(db, "BEGIN IMMEDIATE", error)) return false;
    sql::Statement insert;
    if (!sql::Prepare(db,
                      "INSERT OR IGNORE INTO events(kind, name, user_id, customer, session, time,"
                      " local_id, json) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)",
                      insert, error)) {
      sql::Exec(db, "ROLLBACK", nullptr);
      return false;
    }
    Stored counts;
    for (const Json& event : *events) {
      if (!event.is_object()) continue;
      // One prepared statement serves the whole batch, and SQLite refuses new bindings on a
      // stepped statement until it is reset.
      sqlite3_reset(insert.stmt);
      sql::BindText(insert.stmt, 1, kind);
      sql::BindText(insert.stmt, 2, Text(event, "event_name"));
      sql::BindText(insert.stmt, 3, user);
      sql::BindText(insert.stmt, 4, customer);
      sql::BindText(insert.stmt, 5, session);
      sql::BindText(insert.stmt, 6, Text(event, "time"));
      sql::BindInt(insert.stmt, 7, Integer(event, "custom_local_event_id"));
      sql::BindText(insert.stmt, 8, event.dump());
      if (sqlite3_step(insert.stmt) != SQLITE_DONE) {
        if (error) *error = sqlite3_errmsg(db);
        sql::Exec(db, "ROLLBACK", nullptr);
        return false;
      }
      // An ignored row also ends in SQLITE_DONE, so only the change count tells the cases apart: 1
      // for inserted, 0 for ignored. Three events with one already stored give stored 2,
      // duplicates 1.
      if (sqlite3_changes(db) == 1) {
        ++counts.stored;
      } else {
        ++counts.duplicates;
      }
    }
    if (!sql::Exec(db, "COMMIT", error)) {
      sql::Exec(db, "ROLLBACK", nullptr);
      return false;
    }
    // Handed over only after the commit, so a failed batch leaves the caller's counts untouched.
    if (result) *result = counts;
    return true;
  });
}

std::vector<Json> EventStore::Query(const Filter& filter, std::string* error) {
  return db_.With([&](sqlite3* db) {
    std::vector<Json> rows;
    sql::Statement select;
    // An empty filter field makes its condition true, so an empty filter returns all rows. Times
    // compare as text, so `since` must use the stored format: '9' sorts after '10'.
    if (!sql::Prepare(db,
                      "SELECT kind, name, user_id, session, time, json FROM events"
                      " WHERE (?1 = '' OR user_id = ?1) AND (?2 = '' OR name = ?2)"
                      " AND (?3 = '' OR time >= ?3) ORDER BY id",
                      select, error)) {
      // The list is empty here just as when nothing matches; only `error` shows the difference.
      return rows;
    }
    sql::BindText(select.stmt, 1, filter.user);
    sql::BindText(select.stmt, 2, filter.name);
    sql::BindText(select.stmt, 3, filter.since);
    while (sqlite3_step(select.stmt) == SQLITE_ROW) {
      Json row = {{"kind", sql::ColumnText(select.stmt, 0)},
                  {"name", sql::ColumnText(select.stmt, 1)},
                  {"user", sql::ColumnText(select.stmt, 2)},
                  {"session", sql::ColumnText(select.stmt, 3)},
                  {"time", sql::ColumnText(select.stmt, 4)}};
      auto event = engine::ParseJson(sql::ColumnText(select.stmt, 5));
      // Stored text that does not parse gives a null event, and the row is still returned.
      row["event"] = event ? *event : Json();
      rows.push_back(std::move(row));
    }
    return rows;
  });
}

}  // namespace server
