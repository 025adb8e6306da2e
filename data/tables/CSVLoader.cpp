/*
 * Parses comma-separated text into a table of named fields. LoadCSV fetches the text and hands it
 * to Parse, which cuts it into numbered lines, takes the first as column names, passes over the
 * second and turns each later one into a record. Lines and fields stay views into the source text
 * until CreateRecord copies them, so the finished table doesn't depend on that text. A fault
 * throws CSVLoadError, so no half-filled table is returned.
 */
#include "data/tables/CSVLoader.h"

#include <algorithm>

#include "engine/resources.h"

namespace {

std::string ErrorText(const std::string& table, std::size_t line, const std::string& column,
                      const std::string& reason) {
  std::string text = "table " + table;
  if (line > 0) text += ", line " + std::to_string(line);
  if (!column.empty()) text += ", column \"" + column + "\"";
  return text + ": " + reason;
}

// The text is a view into the parsed source and must not outlive it.
struct Line {
  std::string_view text;
  std::size_t number;  // 1-based line of the file
};

// Splits at "\r\n", "\n" or "\r", so the three line-end styles give the same lines, and drops
// blank lines: a blank line means nothing in any style. A final line end yields no line.
std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t number = 1;
  std::size_t start = 0;
  // Runs one step past the last character so that a final line without a line end is still added.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    bool atEnd = i == text.size();
    if (!atEnd && text[i] != '\r' && text[i] != '\n') continue;
    if (i > start) lines.push_back({text.substr(start, i - start), number});
    if (atEnd) break;
    // Steps over the second half of "\r\n"; otherwise the pair would count as two lines and later
    // error numbers would be too high.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    ++number;
    start = i + 1;
  }
  return lines;
}

// Gives one field more than there are commas, so there is always at least one: "a,,b" gives three
// with an empty middle, and "a," gives two.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
}

}  // namespace

// The base class is initialised before the members, so the message is built before table and
// column are moved from.
CSVLoadError::CSVLoadError(std::string table, std::size_t line, std::string column,
                           const std::string& reason)
    : std::runtime_error(ErrorText(table, line, column, reason)),
      table_(std::move(table)),
      line_(line),
      column_(std::move(column)),
      reason_(reason) {}

void CSVRecord::AddField(std::string t_header, std::string t_field) {
  if (GetField(t_header)) return;
  fields_.emplace_back(std::move(t_header), std::move(t_field));
}

// The match is exact. An empty field comes back as an empty view, not as none, and the view points
// into this record, so it must not outlive it.
std::optional<std::string_view> CSVRecord::GetField(std::string_view t_header) const {
  auto found = std::find_if(fields_.begin(), fields_.end(),
                            [&](const auto& field) { return field.first == t_header; });
  if (found == fields_.end()) return std::nullopt;
  return std::string_view(found->second);
}

void CSVTable::AddHeaders(std::vector<std::string> headers) {
  for (auto& header : headers) Headers.push_back(std::move(header));
}

void CSVTable::AddRecord(CSVRecord record) {
  Records.push_back(std::move(record));
}

// Needs at least as many fields as headers, as the index isn't checked here; Parse compares the
// counts first.
CSVRecord CSVLoader::CreateRecord(const std::vector<std::string>& t_headers,
                                  const std::vector<std::string_view>& t_fields, std::size_t line) {
  CSVRecord record(line);
  for (std::size_t i = 0; i < t_headers.size(); ++i) {
    record.AddField(t_headers[i], std::string(t_fields[i]));
  }
  return record;
}

CSVTable CSVLoader::Parse(std::string_view text, std::string_view tableName) {
  CSVTable table;
  table.Name = std::string(tableName);
  // A byte-order mark would otherwise become part of the first column name.
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (text.starts_with(kBom)) text.remove_prefix(kBom.size());

  std::vector<Line> lines = SplitLines(text);
  // Blank lines are already gone, so they don't count towards the two. Exactly two lines pass and
  // give a table without records.
  if (lines.size() < 2) {
    throw CSVLoadError(
        table.Name, 0, "",
        "needs a header line and a second line, has " + std::to_string(lines.size()) + " line(s)");
  }
  std::vector<std::string> headers;
  for (std::string_view name : SplitFields(lines[0].text)) headers.emplace_back(name);
  // Passes a copy, because the loop below still needs the names.
  table.AddHeaders(headers);
  table.HeaderLine = lines[0].number;
  table.LastLine = lines.back().number;

  // lines[1] is the second line, never read.
  for (std::size_t i = 2; i < lines.size(); ++i) {
    std::vector<std::string_view> fields = SplitFields(lines[i].text);
    // With three columns, a line of two fields names index min(2, 2), the third column; a line of
    // five names min(5, 2), the last.
    if (fields.size() != headers.size()) {
      // Named: the first column without a field, or the last column when a field is left over.
      const std::string& column = headers[std::min(fields.size(), headers.size() - 1)];
      throw CSVLoadError(table.Name, lines[i].number, column,
                         "the line has " + std::to_string(fields.size()) +
                             " field(s), the header " + std::to_string(headers.size()));
    }
    table.AddRecord(CreateRecord(headers, fields, lines[i].number));
  }
  return table;
}

CSVTable CSVLoader::LoadCSV(std::string_view t_csv_path) const {
  std::optional<std::string> text = engine::Resources::LoadText(t_csv_path);
  // Only an absent resource ends here; one that is present but empty fails in Parse for having 0
  // lines.
  if (!text) throw CSVLoadError(std::string(t_csv_path), 0, "", "the resource is missing");
  return Parse(*text, t_csv_path);
}
