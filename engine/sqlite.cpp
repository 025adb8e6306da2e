/*
 * Turns SQLite's C calls into helpers that report failure as a bool with a readable text and pass
 * text and integers as C++ types.
 */
#include "engine/sqlite.h"

#include <cerrno>

namespace engine::sqlite {

bool DiskFull(sqlite3* db) {
  // The mask leaves the primary result code, so extended variants of SQLITE_FULL match too.
  return (sqlite3_extended_errcode(db) & 0xff) == SQLITE_FULL || sqlite3_system_errno(db) == ENOSPC;
}

std::string ErrorText(sqlite3* db) {
  return DiskFull(db) ? "disk full" : sqlite3_errmsg(db);
}

bool Exec(sqlite3* db, const char* sql, std::string* error) {
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK && error) *error = ErrorText(db);
  return rc == SQLITE_OK;
}

bool Prepare(sqlite3* db, const char* sql, Statement& out, std::string* error) {
  if (sqlite3_prepare_v2(db, sql, -1, &out.stmt, nullptr) == SQLITE_OK) return true;
  if (error) *error = ErrorText(db);
  return false;
}

void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view may go right after the call.
  sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void BindInt(sqlite3_stmt* stmt, int index, std::int64_t value) {
  sqlite3_bind_int64(stmt, index, value);
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  // Asked after sqlite3_column_text, whose conversion to UTF-8 can change the size.
  int size = sqlite3_column_bytes(stmt, column);
  return bytes ? std::string(bytes, static_cast<std::size_t>(size)) : std::string();
}

}  // namespace engine::sqlite
