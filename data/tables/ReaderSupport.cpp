/*
 * Implements the shared plumbing of the table readers: typed access to one field, the load errors
 * and the loading of a table by name. A conversion runs inside `Converted`, which turns an
 * exception into `Field::Fail`, so the error carries table, line and column. The other Fail
 * functions build the same error type for faults of a whole table or a repeated key.
 */
#include "data/tables/ReaderSupport.h"

#include <algorithm>
#include <exception>

#include "shell/ConvertUtil.h"
#include "shell/Debugger.h"

namespace tables_detail {

namespace {

// The return type is deduced from `convert`. The catch branch needs no return because `Fail` never
// comes back.
template <typename Convert>
auto Converted(const Field& field, std::string_view text, Convert convert) {
  try {
    return convert(text);
  } catch (const std::exception& e) {
    field.Fail(e.what());
  }
}

}  // namespace

std::string_view Field::Text() const {
  // Every record holds a field for every header of its table.
  return record_.GetField(header_).value_or(std::string_view());
}

int Field::Int() const {
  return IntOf(Text());
}

int Field::IntOf(std::string_view piece) const {
  return Converted(*this, piece, [](std::string_view t) { return ConvertUtil::Str2Int(t); });
}

double Field::Double() const {
  return Converted(*this, Text(), [](std::string_view t) { return ConvertUtil::Str2Double(t); });
}

float Field::Float() const {
  return Converted(*this, Text(), [](std::string_view t) { return ConvertUtil::Str2Float(t); });
}

bool Field::Bool() const {
  return ConvertUtil::Str2Bool(Text());
}

void Field::Fail(const std::string& reason) const {
  throw CSVLoadError(table_.Name, record_.Line(), header_, reason);
}

// The match is exact, including letter case.
bool HasColumn(const CSVTable& table, std::string_view name) {
  return std::find(table.Headers.begin(), table.Headers.end(), name) != table.Headers.end();
}

// `key` is free text, so a key made of several columns can be spelled out while `keyColumn` names
// just one.
void FailDuplicate(const CSVTable& table, const CSVRecord& record, std::string_view keyColumn,
                   const std::string& key) {
  throw CSVLoadError(table.Name, record.Line(), std::string(keyColumn),
                     "duplicate key " + key + " (the table allows each key once)");
}

void FailMissingColumn(const CSVTable& table, std::string_view column) {
  throw CSVLoadError(table.Name, table.HeaderLine, std::string(column),
                     "the column is missing from the header");
}

void FailEmpty(const CSVTable& table, std::string_view firstColumn) {
  throw CSVLoadError(table.Name, table.LastLine + 1, std::string(firstColumn),
                     "the table has no data line; it needs at least one row");
}

void LogTableError(const std::string& text) {
  Utils::Debugger::LogError(text);
}

CSVTable LoadTable(std::string_view name) {
  return CSVLoader().LoadCSV(std::string(CSVDataConst::DEFAULT_CSV_PATH) + std::string(name));
}

}  // namespace tables_detail
