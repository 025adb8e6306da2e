#pragma once
// engine/sqlite.h — the few SQLite helpers the preferences file and the game server share.
//
// Offers: a finalising statement holder, one-shot execution, prepared statements with bound
// text and integers, and reading a text column. Values always go in through bindings, never by
// pasting them into the SQL text.
// Not here: opening files, schemas, transactions policy (each user decides its own).

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace engine::sqlite {

// Finalises its statement when it goes.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt); }
};

// A failure for want of space, however SQLite reported it (SQLITE_FULL, or an I/O error with
// ENOSPC).
bool DiskFull(sqlite3* db);
// The latest error of `db` for a person: "disk full" for any lack of space, else SQLite's text.
std::string ErrorText(sqlite3* db);

// Runs SQL without results; on failure `error` (when given) gets ErrorText.
bool Exec(sqlite3* db, const char* sql, std::string* error);
// Prepares `sql` into `out`; on failure `error` (when given) gets ErrorText.
bool Prepare(sqlite3* db, const char* sql, Statement& out, std::string* error);

void BindText(sqlite3_stmt* stmt, int index, std::string_view text);
void BindInt(sqlite3_stmt* stmt, int index, std::int64_t value);
// The column's text (empty for NULL).
std::string ColumnText(sqlite3_stmt* stmt, int column);

}  // namespace engine::sqlite
