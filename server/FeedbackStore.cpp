/*
 * Keeps player messages and operator replies in one feedback table, told apart by message_type,
 * with the fetched column deciding whether a reply is waiting. AddReply inserts a row with fetched
 * 0, HasWaitingReply looks for such a row, and AllRecords sets the user's rows to 1 once it has
 * read them. The users table is only read here, so it has to be created elsewhere before KnowsUser
 * or AddReply can find anyone.
 */
#include "server/FeedbackStore.h"

#include <algorithm>

#include "engine/sqlite.h"

namespace server {
namespace sql = engine::sqlite;

// AUTOINCREMENT never reuses an id, so id order is the order of insertion. The index on (user_id,
// id) lets AllRecords read one user's rows already sorted.
bool FeedbackStore::EnsureSchema(std::string* error) {
  return db_.EnsureSchema(
      "CREATE TABLE IF NOT EXISTS feedback("
      " id INTEGER PRIMARY KEY AUTOINCREMENT,"
      " user_id TEXT NOT NULL,"
      " message TEXT NOT NULL,"
      " timestamp INTEGER NOT NULL,"
      " message_type TEXT NOT NULL,"
      " fetched INTEGER NOT NULL DEFAULT 0);"
      "CREATE INDEX IF NOT EXISTS feedback_user ON feedback(user_id, id);",
      error);
}

// A statement that cannot be prepared, for instance because there is no users table, gives the
// same false as an unknown id.
bool FeedbackStore::KnowsUser(const std::string& userId) {
  return db_.With([&](sqlite3* db) {
    sql::Statement known;
    if (!sql::Prepare(db, "SELECT 1 FROM users WHERE user_id = ?1", known, nullptr)) return false;
    sql::BindText(known.stmt, 1, userId);
    return sqlite3_step(known.stmt) == SQLITE_ROW;
  });
}

// The row goes in with fetched 1: a player's own message is nothing to wait for.
bool FeedbackStore::AddMessage(const std::string& userId, const std::string& text, int64_t utcMs,
                               std::string* error) {
  return db_.With([&](sqlite3* db) {
    sql::Statement insert;
    if (!sql::Prepare(db,
                      "INSERT INTO feedback(user_id, message, timestamp, message_type, fetched) "
                      "VALUES(?1, ?2, ?3, 'feedback', 1)",
                      insert, error)) {
      return false;
    }
    sql::BindText(insert.stmt, 1, userId);
    sql::BindText(insert.stmt, 2, text);
    sql::BindInt(insert.stmt, 3, utcMs);
    if (sqlite3_step(insert.stmt) == SQLITE_DONE) return true;
    if (error) *error = sqlite3_errmsg(db);
    return false;
  });
}

bool FeedbackStore::AddReply(const std::string& userId, const std::string& text, int64_t utcMs,
                             std::string* error) {
  // The reply command calls this without registering any routes, so the table may not exist yet,
  // and preparing a statement on a missing table fails.
  if (!EnsureSchema(error)) return false;
  return db_.With([&](sqlite3* db) {
    sql::Statement known, last, insert;
    if (!sql::Prepare(db, "SELECT 1 FROM users WHERE user_id = ?1", known, error) ||
        !sql::Prepare(db,
                      "SELECT MAX(timestamp) FROM feedback WHERE user_id = ?1 AND "
                      "message_type = 'reply'",
                      last, error) ||
        !sql::Prepare(db,
                      "INSERT INTO feedback(user_id, message, timestamp, message_type, fetched) "
                      "VALUES(?1, ?2, ?3, 'reply', 0)",
                      insert, error)) {
      return false;
    }
    sql::BindText(known.stmt, 1, userId);
    if (sqlite3_step(known.stmt) != SQLITE_ROW) {
      if (error) *error = "no user " + userId;
      return false;
    }
    sql::BindText(last.stmt, 1, userId);
    int64_t stamp = utcMs;
    // MAX over no rows still returns one row, holding NULL, hence the type check. With a last
    // reply at 5000, a clock at 5000 or 4000 gives 5001, and a clock at 7000 stays 7000.
    if (sqlite3_step(last.stmt) == SQLITE_ROW && sqlite3_column_type(last.stmt, 0) != SQLITE_NULL)
      stamp = std::max<int64_t>(stamp, sqlite3_column_int64(last.stmt, 0) + 1);
    sql::BindText(insert.stmt, 1, userId);
    sql::BindText(insert.stmt, 2, text);
    sql::BindInt(insert.stmt, 3, stamp);
    if (sqlite3_step(insert.stmt) == SQLITE_DONE) return true;
    if (error) *error = sqlite3_errmsg(db);
    return false;
  });
}

Json FeedbackStore::AllRecords(const std::string& userId) {
  return db_.With([&](sqlite3* db) {
    Json records = Json::array();
    sql::Statement select, mark;
    // If either statement cannot be prepared the result is an empty array, as for a user without a
    // chat, and nothing is marked.
    if (!sql::Prepare(db,
                      "SELECT message, timestamp, message_type FROM feedback WHERE user_id = ?1 "
                      "ORDER BY id",
                      select, nullptr) ||
        !sql::Prepare(db, "UPDATE feedback SET fetched = 1 WHERE user_id = ?1", mark, nullptr)) {
      return records;
    }
    sql::BindText(select.stmt, 1, userId);
    while (sqlite3_step(select.stmt) == SQLITE_ROW) {
      records.push_back(Json{{"message", sql::ColumnText(select.stmt, 0)},
                             {"timestamp", sqlite3_column_int64(select.stmt, 1)},
                             {"message_type", sql::ColumnText(select.stmt, 2)},
                             {"record_status", "succeed"}});
    }
    // Marking comes after the read and does not affect the result: if the update fails, the
    // records are still returned and the replies stay waiting.
    sql::BindText(mark.stmt, 1, userId);
    sqlite3_step(mark.stmt);
    return records;
  });
}

bool FeedbackStore::HasWaitingReply(const std::string& userId) {
  return db_.With([&](sqlite3* db) {
    sql::Statement select;
    if (!sql::Prepare(db,
                      "SELECT 1 FROM feedback WHERE user_id = ?1 AND message_type = 'reply' AND "
                      "fetched = 0 LIMIT 1",
                      select, nullptr)) {
      return false;
    }
    sql::BindText(select.stmt, 1, userId);
    return sqlite3_step(select.stmt) == SQLITE_ROW;
  });
}

}  // namespace server
