#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/cover.h"
#include "engine/render/raster.h"

namespace engine {
namespace {

long Area(const std::vector<PixelRect>& pieces) {
  long a = 0;
  for (const PixelRect& p : pieces) a += static_cast<long>(p.w) * p.h;
  return a;
}

// Whether a pixel lies in exactly one of the pieces.
int PiecesHolding(const std::vector<PixelRect>& pieces, int x, int y) {
  int n = 0;
  for (const PixelRect& p : pieces) n += p.Contains({x, y, 1, 1});
  return n;
}

TEST(Uncovered, LeavesExactlyThePixelsNoCoverHides) {
  struct Case {
    const char* name;
    PixelRect rect;
    std::vector<PixelRect> covers;
    long shown;  // pixels left showing
  };
  const Case cases[] = {
      {"no cover", {0, 0, 10, 10}, {}, 100},
      {"a cover elsewhere", {0, 0, 10, 10}, {{20, 20, 5, 5}}, 100},
      {"covered whole", {2, 2, 4, 4}, {{0, 0, 10, 10}}, 0},
      {"covered exactly", {2, 2, 4, 4}, {{2, 2, 4, 4}}, 0},
      {"a hole in the middle", {0, 0, 10, 10}, {{3, 3, 4, 4}}, 84},
      {"the right half", {0, 0, 10, 10}, {{5, -5, 20, 20}}, 50},
      {"two covers together hide it", {0, 0, 10, 10}, {{0, 0, 5, 10}, {5, 0, 5, 10}}, 0},
      {"overlapping covers", {0, 0, 10, 10}, {{0, 0, 6, 6}, {4, 4, 6, 6}}, 100 - 36 - 36 + 4},
      {"a dim screen under a window",
       {0, 0, 1080, 1920},
       {{60, 100, 960, 1720}},
       1080 * 1920 - 960 * 1720},
      {"an empty rect", {5, 5, 0, 3}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<PixelRect> pieces = Uncovered(c.rect, c.covers);
    EXPECT_EQ(Area(pieces), c.shown);
    // Every pixel of the rect is in one piece when no cover holds it, else in none.
    for (int y = c.rect.y; y < c.rect.Bottom(); y += 7) {
      for (int x = c.rect.x; x < c.rect.Right(); x += 7) {
        bool hidden = false;
        for (const PixelRect& cover : c.covers) hidden |= cover.Contains({x, y, 1, 1});
        EXPECT_EQ(PiecesHolding(pieces, x, y), hidden ? 0 : 1) << x << "," << y;
      }
    }
  }
}

TEST(Uncovered, TooManyPiecesGiveTheRectWhole) {
  // A comb of thin covers: drawing the whole rect is slower but never wrong.
  std::vector<PixelRect> comb;
  for (int x = 1; x < 40; x += 2) comb.push_back({x, 2, 1, 6});
  const PixelRect rect{0, 0, 40, 10};
  EXPECT_EQ(Uncovered(rect, comb, 8), std::vector<PixelRect>{rect});
  EXPECT_EQ(Area(Uncovered(rect, comb, 1000)), 400 - 20 * 6);
}

TEST(BlendFill, BlendsOverTheRectOnlyAndStaysInsideTheTarget) {
  constexpr int kW = 6, kH = 4;
  std::vector<std::uint32_t> px(kW * kH, 0xFF204060u);
  // Half-transparent white over a rect that runs off the right and bottom edges.
  BlendFill(px.data(), kW * 4, kW, kH, {4, 2, 10, 10}, 0x80FFFFFFu);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const std::uint32_t p = px[static_cast<std::size_t>(y) * kW + x];
      if (x >= 4 && y >= 2) {
        // 0x20 + (0xFF - 0x20) * 128/255, and so on: within a step of rounding.
        EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 0x90, 1);
        EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 0xA0, 1);
        EXPECT_NEAR(static_cast<int>(p & 0xFF), 0xB0, 1);
        EXPECT_EQ(p >> 24, 0xFFu);
      } else {
        EXPECT_EQ(p, 0xFF204060u) << x << "," << y;
      }
    }
  }
  // Opaque black replaces; fully transparent leaves the pixels as they are.
  BlendFill(px.data(), kW * 4, kW, kH, {0, 0, 1, 1}, 0xFF000000u);
  BlendFill(px.data(), kW * 4, kW, kH, {1, 0, 1, 1}, 0x00000000u);
  EXPECT_EQ(px[0], 0xFF000000u);
  EXPECT_EQ(px[1], 0xFF204060u);
}

}  // namespace
}  // namespace engine
