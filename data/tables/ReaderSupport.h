#pragma once
// data/tables/ReaderSupport.h — the walk every table reader makes over a loaded table.
//
// A reader lists the columns it knows, each with how its field text becomes a value, and its
// shipped table says whether it may have no rows. A listed column is required unless it says not:
// `CheckShape` fails the load when one is missing from the header or when a table that needs rows
// has none. `ReadRow` visits the header names in file order and converts the fields of the known
// ones (a repeated name is visited twice and reads the same first field). Conversions go through
// ConvertUtil; a field that does not convert fails the load with the table, line and column named.
// Internal to data/tables/.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/tables/CSVLoader.h"

namespace tables_detail {

// One field of one record, with what an error about it must name.
class Field {
 public:
  Field(const CSVTable& table, const CSVRecord& record, const std::string& header)
      : table_(table), record_(record), header_(header) {}

  std::string_view Text() const;
  int Int() const;
  double Double() const;
  float Float() const;
  bool Bool() const;
  // A piece of this field's text (a list entry) read as an int, failing with this field's place.
  int IntOf(std::string_view piece) const;

  [[noreturn]] void Fail(const std::string& reason) const;

 private:
  const CSVTable& table_;
  const CSVRecord& record_;
  const std::string& header_;
};

template <typename Row>
struct Column {
  std::string_view name;
  void (*read)(Row& row, const Field& field);
  bool required = true;  // false: a table without the column reads the field's default
};

enum class Rows { MayBeEmpty, AtLeastOne };

bool HasColumn(const CSVTable& table, std::string_view name);
[[noreturn]] void FailMissingColumn(const CSVTable& table, std::string_view column);
[[noreturn]] void FailEmpty(const CSVTable& table, std::string_view firstColumn);

// Fails the load when a column of `columns` is not in the header, or when the table has no rows
// and `rows` asks for one.
template <typename Row, std::size_t N>
void CheckShape(const CSVTable& table, const std::array<Column<Row>, N>& columns, Rows rows) {
  for (const Column<Row>& column : columns) {
    if (column.required && !HasColumn(table, column.name)) FailMissingColumn(table, column.name);
  }
  if (rows == Rows::AtLeastOne && table.Records.empty()) FailEmpty(table, columns[0].name);
}

// A fresh row with every field at its default, then the known columns in header order.
template <typename Row, std::size_t N>
Row ReadRow(const CSVTable& table, const CSVRecord& record,
            const std::array<Column<Row>, N>& columns) {
  Row row{};
  for (const std::string& header : table.Headers) {
    for (const Column<Row>& column : columns) {
      if (column.name == header) {
        column.read(row, Field(table, record, header));
        break;
      }
    }
  }
  return row;
}

// Every record read as a row, in file order.
template <typename Row, std::size_t N>
std::vector<Row> ReadList(const CSVTable& table, const std::array<Column<Row>, N>& columns) {
  std::vector<Row> rows;
  rows.reserve(table.Records.size());
  for (const CSVRecord& record : table.Records) rows.push_back(ReadRow(table, record, columns));
  return rows;
}

// Fails the load for a key that a table must not repeat.
[[noreturn]] void FailDuplicate(const CSVTable& table, const CSVRecord& record,
                                std::string_view keyColumn, const std::string& key);

inline std::string KeyText(int key) {
  return std::to_string(key);
}
inline const std::string& KeyText(const std::string& key) {
  return key;
}

// Every record read as a row and kept under keyOf(row) in file order. A repeated key fails the
// load naming `keyColumn`; with no `keyColumn` the first row of a key wins and the rest are
// dropped.
template <typename Dic, typename Row, std::size_t N, typename KeyOf>
Dic ReadKeyed(const CSVTable& table, const std::array<Column<Row>, N>& columns, KeyOf keyOf,
              std::string_view keyColumn = {}) {
  Dic dic;
  for (const CSVRecord& record : table.Records) {
    Row row = ReadRow(table, record, columns);
    auto key = keyOf(row);
    if (!dic.TryAdd(key, std::move(row)) && !keyColumn.empty()) {
      FailDuplicate(table, record, keyColumn, KeyText(key));
    }
  }
  return dic;
}

// Logs a fault found in a loaded table (through the game's log).
void LogTableError(const std::string& text);

// The whole table at "CSVData/Main/" + name.
CSVTable LoadTable(std::string_view name);

// The table at "CSVData/Main/" + name, its shape checked against the reader's columns: the one
// way a shipped table is loaded, so a broken one stops the start. (A reader's Read(table) takes
// any table, so a test can hand it the few columns a case needs.)
template <typename Row, std::size_t N>
CSVTable LoadTable(std::string_view name, const std::array<Column<Row>, N>& columns, Rows rows) {
  CSVTable table = LoadTable(name);
  CheckShape(table, columns, rows);
  return table;
}

}  // namespace tables_detail
