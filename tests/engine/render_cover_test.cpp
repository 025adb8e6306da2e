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

TEST(Uncovered, CoversThatWouldCutTooManyPiecesArePassedOver) {
  // A comb of thin covers after a big one: drawing more is slower but never wrong.
  std::vector<PixelRect> covers{{0, 0, 40, 2}};
  for (int x = 1; x < 40; x += 2) covers.push_back({x, 2, 1, 6});
  const PixelRect rect{0, 0, 40, 10};
  const std::vector<PixelRect> few = Uncovered(rect, covers, 8);
  EXPECT_LE(few.size(), 8u);
  EXPECT_GT(Area(few), 400 - 80 - 20 * 6);
  EXPECT_LE(Area(few), 400 - 80);  // the big cover was still taken
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 40; ++x) {
      bool hidden = false;
      for (const PixelRect& cover : covers) hidden |= cover.Contains({x, y, 1, 1});
      const int holding = PiecesHolding(few, x, y);
      EXPECT_LE(holding, 1) << x << "," << y;               // disjoint
      if (!hidden) {
        EXPECT_EQ(holding, 1) << x << "," << y;  // all that shows is drawn
      }
    }
  }
  EXPECT_EQ(Area(Uncovered(rect, covers, 1000)), 400 - 80 - 20 * 6);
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

// One pixel of a 2 x 1 source (half-transparent orange, then clear) copied onto grey, in each
// mode, plain, tinted and faded; the clear pixel changes nothing but in Replace.
TEST(CopyPixels, BlendsAsTheSoftwareRendererDoes) {
  const std::uint32_t src[2] = {0x80FF8000u, 0x00FFFFFFu};
  struct Case {
    const char* name;
    CopyMode mode;
    std::uint32_t mod;
    std::uint32_t first, second;  // the two target pixels after the copy
  };
  const Case cases[] = {
      {"replace", CopyMode::Replace, 0xFFFFFFFFu, 0xFFFF8000u, 0xFFFFFFFFu},
      {"replace, tinted", CopyMode::Replace, 0xFF808080u, 0xFF804000u, 0xFF808080u},
      // 0x40 + (0xFF - 0x40) * 128/255 = 0xA0, 0x40 + (0x80 - 0x40) / 2 = 0x60, 0x40 / 2 = 0x20.
      {"blend", CopyMode::Blend, 0xFFFFFFFFu, 0xFFA06020u, 0xFF404040u},
      {"blend, faded to half", CopyMode::Blend, 0x80FFFFFFu, 0xFF704F30u, 0xFF404040u},
      {"blend, tinted", CopyMode::Blend, 0xFF00FF00u, 0xFF206020u, 0xFF404040u},
      {"add", CopyMode::Add, 0xFFFFFFFFu, 0xFFBF8040u, 0xFF404040u},
      {"add, faded to half", CopyMode::Add, 0x80FFFFFFu, 0xFF806040u, 0xFF404040u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint32_t target[4] = {0xFF404040u, 0xFF404040u, 0xFF404040u, 0xFF404040u};
    CopyPixels(target, 4 * 4, 4, 1, {0, 0, 4, 1}, src, 2, 2, 1, 1, 0, c.mod, c.mode);
    for (int shift : {24, 16, 8, 0}) {
      EXPECT_NEAR(static_cast<int>((target[1] >> shift) & 0xFF),
                  static_cast<int>((c.first >> shift) & 0xFF), 1)
          << std::hex << target[1];
      EXPECT_NEAR(static_cast<int>((target[2] >> shift) & 0xFF),
                  static_cast<int>((c.second >> shift) & 0xFF), 1)
          << std::hex << target[2];
    }
    EXPECT_EQ(target[0], 0xFF404040u);  // outside the copy
    EXPECT_EQ(target[3], 0xFF404040u);
  }
}

TEST(CopyPixels, StaysInsideTheClipAndTheTarget) {
  std::vector<std::uint32_t> src(5 * 5, 0xFFFF0000u);
  std::vector<std::uint32_t> target(4 * 4, 0xFF000000u);
  // Hanging off the top left, clipped to the second column.
  CopyPixels(target.data(), 4 * 4, 4, 4, {1, 0, 1, 4}, src.data(), 5, 5, 5, -2, -2, 0xFFFFFFFFu,
             CopyMode::Blend);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const bool copied = x == 1 && y <= 2;
      EXPECT_EQ(target[static_cast<std::size_t>(y) * 4 + x], copied ? 0xFFFF0000u : 0xFF000000u)
          << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace engine
