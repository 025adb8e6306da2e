#pragma once
// data/tables/CSVLoader.h — turns one comma-separated text resource into a table of field texts.
//
// Offers: `CSVLoader::LoadCSV` (resource path without extension -> `CSVTable`), the table and
// record types the readers walk, and `CSVLoadError`, the one error of a failed table load, which
// names the table, the line of the file and the column. Format: first line = column names, second
// line never read, fields split at every comma (no quoting, no trimming). Line-feed,
// carriage-return-line-feed and carriage-return files load alike; blank lines are skipped wherever
// they stand. A data line with more or fewer fields than the header fails the load. Not here:
// conversions of field texts (the readers use ConvertUtil), any knowledge of a table.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct CSVDataConst {
  static constexpr std::string_view DEFAULT_CSV_PATH = "CSVData/Main/";
};

// A failed table load. `Line` is the 1-based line of the file (0 when the fault is not on a line);
// `Column` is the column name involved, empty when none.
class CSVLoadError : public std::runtime_error {
 public:
  CSVLoadError(std::string table, std::size_t line, std::string column, const std::string& reason);

  const std::string& Table() const { return table_; }
  std::size_t Line() const { return line_; }
  const std::string& Column() const { return column_; }
  // The reason alone, without the table, line and column.
  const std::string& Reason() const { return reason_; }

 private:
  std::string table_;
  std::size_t line_;
  std::string column_;
  std::string reason_;
};

// One data line: column name -> field text. A repeated column name keeps its first field.
class CSVRecord {
 public:
  explicit CSVRecord(std::size_t line = 0) : line_(line) {}

  // Stores the pair unless the name is already stored.
  void AddField(std::string t_header, std::string t_field);
  // The field under the column name, or none when the record has no such column.
  std::optional<std::string_view> GetField(std::string_view t_header) const;
  // 1-based line of the file the record came from.
  std::size_t Line() const { return line_; }

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
  std::size_t line_;
};

struct CSVTable {
  std::string Name;            // the resource path the table was loaded from, for error texts
  std::size_t HeaderLine = 1;  // the file's line of the column names
  std::size_t LastLine = 0;    // the file's last non-blank line
  std::vector<std::string> Headers;
  std::vector<CSVRecord> Records;

  void AddHeaders(std::vector<std::string> headers);
  void AddRecord(CSVRecord record);
};

class CSVLoader {
 public:
  // Loads the text resource at `t_csv_path` and parses it. Throws CSVLoadError when the resource
  // is missing, has fewer than two lines, or a data line has a field too few or too many.
  CSVTable LoadCSV(std::string_view t_csv_path) const;

  // Parses a whole resource text; `tableName` names the table in errors.
  static CSVTable Parse(std::string_view text, std::string_view tableName);

  static CSVRecord CreateRecord(const std::vector<std::string>& t_headers,
                                const std::vector<std::string_view>& t_fields, std::size_t line);
};
