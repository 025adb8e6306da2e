/*
 * Loads small JSON picture tables into an ArtTable, looks pictures up by atlas and name, and
 * rasterises some of them to ARGB pixels. Each test clears its own table before loading, and a
 * later load adds to what is there. Where messages matter, a LogCapture is set up before the table
 * so that it sees what loading and lookup report.
 */
#include <gtest/gtest.h>

#include "engine/log.h"
#include "engine/render/art.h"
#include "engine/render/raster.h"

namespace engine {
namespace {

// Each bad_ entry breaks one rule: an unknown shape, two kinds in one layer, a colour that is not
// hex, a code point with non-hex digits. An array such as badge stacks layers, later ones on top.
constexpr const char* kTable = R"({
  "pictures": {
    "coin": {"emoji": "U+1FA99"},
    "flame": {"emoji": "🔥", "scale": 0.8, "rotation": 15, "offset": [0.1, 0]},
    "plate": {"shape": "panel", "fill": "#30A050"},
    "tintable": {"shape": "panel"},
    "badge": [{"shape": "badge", "fill": "#FFD040", "border": "#000000"}, {"text": "7"}],
    "road": {"path": [[0, 0.5], [1, 0.5]], "fill": "#806040", "width": 0.5},
    "bad_shape": {"shape": "hexagon"},
    "bad_kind": {"emoji": "x", "shape": "rect"},
    "bad_colour": {"shape": "rect", "fill": "green"},
    "bad_codepoint": {"emoji": "U+ZZZZ"}
  }
})";

constexpr const char* kTowerAtlas = R"({"atlas": "Tower", "pictures": {"1": {"emoji": "💣"}}})";

TEST(ArtTable, ParsesEveryKindAndSkipsBrokenEntriesWithTheirReason) {
  LogCapture log;
  ArtTable table;
  table.Clear();
  ASSERT_TRUE(table.LoadText(kTable, "test"));
  for (const char* name : {"coin", "flame", "plate", "tintable", "badge", "road"}) {
    EXPECT_NE(table.Find("", name), nullptr) << name;
  }
  for (const char* name : {"bad_shape", "bad_kind", "bad_colour", "bad_codepoint"}) {
    EXPECT_EQ(table.Find("", name), nullptr) << name;
    EXPECT_TRUE(log.HasError(std::string("\"") + name + "\"")) << name;
  }
  EXPECT_EQ(table.Find("", "coin")->layers[0].text, "\xF0\x9F\xAA\x99");  // U+1FA99 in UTF-8
  // Shapes without their own colour take the sprite's colour; coloured pictures keep theirs.
  EXPECT_TRUE(table.Find("", "tintable")->tinted);
  EXPECT_FALSE(table.Find("", "plate")->tinted);
  EXPECT_FALSE(table.LoadText("[1, 2]", "not a table"));
  EXPECT_TRUE(log.HasError("not a table"));
}

TEST(ArtTable, AtlasNamesWinAndMissingNamesWarnOnceAndDrawTheMissingMark) {
  LogCapture log;
  ArtTable table;
  table.Clear();
  table.LoadText(kTowerAtlas, "towers");
  // With no "atlas" key this "1" is filed under the empty atlas, so it does not replace Tower's
  // "1".
  table.LoadText(R"({"pictures": {"1": {"text": "1"}}})", "digits");
  EXPECT_EQ(table.Get("Tower", "1")->layers[0].kind, ArtLayer::Kind::Emoji);
  EXPECT_EQ(table.Get("", "1")->layers[0].kind, ArtLayer::Kind::Text);
  EXPECT_EQ(table.Get("Enemy", "1")->layers[0].kind, ArtLayer::Kind::Text);  // falls back
  EXPECT_EQ(table.Get("", "nothing"), ArtTable::Missing());
  EXPECT_EQ(table.Get("", "nothing"), ArtTable::Missing());
  std::size_t warnings = 0;
  for (const LogLine& line : log.Lines()) {
    warnings += line.text.find("\"nothing\"") != std::string::npos;
  }
  EXPECT_EQ(warnings, 1u);
  EXPECT_EQ(table.Misses(), std::set<std::string>{"nothing"});
}

TEST(Raster, ShapesGlyphsAndRoadsLandWhereTheTableSays) {
  ArtTable table;
  table.Clear();
  table.LoadText(kTable, "test");
  // An opaque red 2 x 2 image answers every glyph request, so the expected pixels depend on no
  // installed font.
  GlyphImage red{2, 2, {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000}};
  auto glyphs = [&](ArtLayer::Kind, const std::string&) { return &red; };
  const Pixels road = RasterisePicture(*table.Find("", "road"), 100, 100, glyphs);
  EXPECT_EQ(road.At(50, 50), 0xFF806040u);
  EXPECT_EQ(road.At(50, 5) >> 24, 0u);  // above the road: transparent
  const Pixels badge = RasterisePicture(*table.Find("", "badge"), 100, 60, glyphs);
  // The circle fits the 60 px height, so it spans about x = 20 to 80 and x = 2 falls outside.
  EXPECT_EQ(badge.At(2, 30) >> 24, 0u);      // a badge is round in a wide box
  EXPECT_EQ(badge.At(50, 30), 0xFFFF0000u);  // the text glyph on top
  // Without glyphs an emoji is a grey disc, never an empty picture.
  const Pixels flame = RasterisePicture(*table.Find("", "flame"), 64, 64, nullptr);
  // The 0.1 offset moves the centre from 32 to 32 + 0.1 * 64 = 38.4, hence the probe at x = 38.
  EXPECT_EQ(flame.At(38, 32) >> 24, 0xFFu);
}

}  // namespace
}  // namespace engine
