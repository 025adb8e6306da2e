/*
 * Pins how table text becomes headers and records: the first non-blank line names the columns, the
 * next is a notes line that is dropped, and later non-blank lines become records. Most cases hand
 * text straight to Parse with a table name that serves for error reports; the last one goes
 * through LoadCSV and a file on disk.
 */
#include "data/tables/CSVLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/data/tables/table_fixture.h"

namespace {

std::vector<std::string> FieldsOf(const CSVTable& table, std::string_view header) {
  std::vector<std::string> out;
  for (const CSVRecord& record : table.Records) {
    out.emplace_back(record.GetField(header).value_or("<none>"));
  }
  return out;
}

}  // namespace

// The same table in every line-end style, with blank lines in the data and at the end, loads to the
// same records; a blank line never becomes a record (it used to in carriage-return-line-feed
// files).
TEST(CSVLoader, LineEndStylesAndBlankLinesLoadAlike) {
  struct Case {
    const char* name;
    std::string text;
  };
  // In the mixed text the lone \r after 1,2 ends that line and the \r\n behind it is a blank one.
  // The blank first line is not taken for the headers, and 5,6 counts although no line end follows
  // it.
  const std::vector<Case> cases = {
      {"LF", "a,b\nnotes,x\n1,2\n\n3,4\n\n\n5,6\n"},
      {"CRLF", "a,b\r\nnotes,x\r\n1,2\r\n\r\n3,4\r\n\r\n\r\n5,6\r\n"},
      {"CR", "a,b\rnotes,x\r1,2\r\r3,4\r\r\r5,6\r"},
      {"mixed", "\r\na,b\r\nnotes,x\n1,2\r\r\n3,4\n\r\n5,6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSVTable table = CSVLoader::Parse(c.text, "T");
    EXPECT_EQ(table.Headers, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(FieldsOf(table, "a"), (std::vector<std::string>{"1", "3", "5"}));
    EXPECT_EQ(FieldsOf(table, "b"), (std::vector<std::string>{"2", "4", "6"}));
  }
}

TEST(CSVLoader, FieldsSplitAtEveryCommaWithoutQuotingOrTrimming) {
  // Quotes are ordinary characters: q,"r,s" splits into q, "r and s", and the quote opened in "p
  // does not carry the field over the line end.
  CSVTable table = CSVLoader::Parse("a,b,c\nskip\n x ,1;2,\"p\nq,\"r,s\"\n", "T");
  ASSERT_EQ(table.Records.size(), 2u);
  EXPECT_EQ(table.Records[0].GetField("a"), " x ");
  EXPECT_EQ(table.Records[0].GetField("b"), "1;2");
  EXPECT_EQ(table.Records[0].GetField("c"), "\"p");
  EXPECT_EQ(table.Records[1].GetField("b"), "\"r");
  EXPECT_EQ(table.Records[1].GetField("c"), "s\"");
  // An unknown column gives no value instead of an exception.
  EXPECT_EQ(table.Records[1].GetField("d"), std::nullopt);
}

TEST(CSVLoader, RepeatedHeaderIsListedTwiceAndReadsTheFirstColumn) {
  CSVTable table = CSVLoader::Parse("id,v,v\nnotes\n7,first,second\n", "T");
  EXPECT_EQ(table.Headers, (std::vector<std::string>{"id", "v", "v"}));
  EXPECT_EQ(table.Records.at(0).GetField("v"), "first");
}

TEST(CSVLoader, TwoLinesGiveHeadersAndNoRecords) {
  // The notes line has one field against two headers and still loads, so its field count is not
  // checked.
  CSVTable table = CSVLoader::Parse("a,b\nwhatever the second line holds\n", "T");
  EXPECT_EQ(table.Headers.size(), 2u);
  EXPECT_TRUE(table.Records.empty());
}

TEST(CSVLoader, FailuresNameTableLineAndColumn) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t line;
    std::string column;
  };
  const std::vector<Case> cases = {
      {"short line", "a,b,c\nnotes\n1,2,3\n\n4,5\n", 5, "c"},
      {"short line after CRLF blanks", "a,b\r\nn\r\n\r\n\r\n1\r\n", 5, "b"},
      {"a field too many", "a,b\nnotes\n1,2\n1,2,3\n", 4, "b"},
      {"one line", "a,b\n", 0, ""},
      {"empty", "", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      CSVLoader::Parse(c.text, "CSVData/Main/Sample");
      ADD_FAILURE() << "the load should fail";
    } catch (const CSVLoadError& e) {
      EXPECT_EQ(e.Table(), "CSVData/Main/Sample");
      EXPECT_EQ(e.Line(), c.line);
      EXPECT_EQ(e.Column(), c.column);
      EXPECT_NE(std::string(e.what()).find("CSVData/Main/Sample"), std::string::npos);
    }
  }
}

TEST(CSVLoader, LoadsResourceByPathAndFailsOnMissingOne) {
  TableFolder folder;
  // The escape \xBF ends only because i is not a hex digit; a header starting with a to f would be
  // read into it.
  folder.Write("Sample", "\xEF\xBB\xBFid,name\nnotes\n1,one\n");
  CSVTable table = CSVLoader().LoadCSV("CSVData/Main/Sample");
  EXPECT_EQ(table.Headers.at(0), "id");  // a byte-order mark is not part of the first name
  EXPECT_EQ(table.Records.at(0).GetField("name"), "one");
  EXPECT_THROW(CSVLoader().LoadCSV("CSVData/Main/Absent"), CSVLoadError);
}
