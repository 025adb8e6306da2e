/*
 * Checks how text with colour tags turns into coloured runs and then into wrapped lines. The tag
 * test parses with white as the base colour. The layout tests take their widths from the same
 * FontLibrary that does the wrapping, so the expected results follow whatever font is loaded. Only
 * the test with an unloadable font path can use fixed numbers.
 */
#include "engine/render/text.h"

#include <gtest/gtest.h>

#include "engine/log.h"

namespace engine {
namespace {

const Color kWhite{1, 1, 1, 1};
const Color kRed = Color::FromRgb24(0xFF0000);
const Color kGreen = Color::FromRgb24(0x00FF00);

// Tags nest like a stack: in the third case the [-] after y goes back to red, not white, and the
// next one to white. Surplus [-] leave the base colour in place.
TEST(ColorTags, SplitsRunsAndNests) {
  struct Case {
    const char* text;
    std::vector<TextRun> want;
  } cases[] = {
      {"plain", {{"plain", kWhite}}},
      {"a[FF0000]b[-]c", {{"a", kWhite}, {"b", kRed}, {"c", kWhite}}},
      {"[ff0000]x[00FF00]y[-]z[-]w", {{"x", kRed}, {"y", kGreen}, {"z", kRed}, {"w", kWhite}}},
      {"[-][-]extra pops", {{"extra pops", kWhite}}},
      // Not colour tags: kept as text.
      {"[GG0000]x", {{"[GG0000]x", kWhite}}},
      {"[FF00]x[b]", {{"[FF00]x[b]", kWhite}}},
      {"[FF0000]", {}},
      {"[FF000080]half", {{"half", Color::FromRgb24(0xFF0000, 128.0f / 255.0f)}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseColorTags(c.text, kWhite), c.want) << c.text;
  EXPECT_EQ(StripColorTags("Coins [FFD700]+50[-]!"), "Coins +50!");
}

TEST(TextLayout, WrapsAtSpacesAndMeasuresHeight) {
  FontLibrary fonts;
  ASSERT_TRUE(fonts.Available());
  const int size = 40;
  const int wordWidth = fonts.MeasureWidth("word", size);
  const int line = fonts.LineHeight(size);
  // Room for two words a line: four words make two lines, tags do not take width.
  const int width = fonts.MeasureWidth("word word", size) + 2;
  auto lines = LayoutText("word [FF0000]word[-] word word", kWhite, size, width, fonts);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].runs.size(), 2u);  // "word " in white, "word" in red
  EXPECT_EQ(lines[0].runs[1].color, kRed);
  EXPECT_LE(lines[0].width, width);
  EXPECT_EQ(MeasureTextHeight("word word word word", size, width, fonts), 2 * line);
  // Width 0 sets no limit, so only the newlines start new lines.
  EXPECT_EQ(MeasureTextHeight("one\ntwo\nthree", size, 0, fonts), 3 * line);
  EXPECT_EQ(MeasureTextHeight("", size, width, fonts), 0);
  // A word wider than the line is broken inside.
  auto broken = LayoutText("wordwordword", kWhite, size, wordWidth + 1, fonts);
  // Twelve letters, with room for four and one pixel, give three pieces.
  EXPECT_EQ(broken.size(), 3u);
  for (const TextLine& l : broken) EXPECT_LE(l.width, wordWidth + 1);
}

TEST(TextLayout, MissingFontFallsBackToFixedMetrics) {
  LogCapture log;
  FontLibrary fonts("/nonexistent/font.ttf");
  EXPECT_EQ(fonts.MeasureWidth("abcd", 10), 24);  // 4 x 0.6 em
  EXPECT_EQ(fonts.LineHeight(10), 12);
  // Each character is 6 wide at size 10: "ab ab" needs 30 and "ab" 12, so a width of 15 gives two
  // lines of 12.
  EXPECT_EQ(MeasureTextHeight("ab ab", 10, 15, fonts), 24);
  EXPECT_FALSE(log.Lines().empty());
}

}  // namespace
}  // namespace engine
