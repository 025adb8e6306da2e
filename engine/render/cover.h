#pragma once
// engine/render/cover.h — what of a drawn item still shows once the opaque items drawn after it
// are on top.
//
// Offers: PixelRect (whole pixels of the target) and Uncovered, which cuts a rectangle into the
// pieces no cover hides. The renderer draws each item only in its pieces, and not at all when
// nothing of it shows, so the software renderer touches fewer pixels for the same picture.
// Not here: deciding what is opaque (the renderer knows its textures), shapes other than
// rectangles.

#include <cstddef>
#include <vector>

namespace engine {

struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;

  bool Empty() const { return w <= 0 || h <= 0; }
  int Right() const { return x + w; }
  int Bottom() const { return y + h; }
  bool Contains(const PixelRect& o) const {
    return o.x >= x && o.y >= y && o.Right() <= Right() && o.Bottom() <= Bottom();
  }
  // The overlap of the two; empty when they do not meet.
  PixelRect Intersect(const PixelRect& o) const;
  bool operator==(const PixelRect&) const = default;
};

// The pieces of `rect` that none of `covers` hides: disjoint, inside `rect`, none empty; no piece
// when the covers hide all of it. The covers are taken in turn; one that would leave more than
// `limit` pieces is passed over (drawing more than shows is never wrong, only slower), so list
// the largest first.
std::vector<PixelRect> Uncovered(const PixelRect& rect, const std::vector<PixelRect>& covers,
                                 std::size_t limit = 8);

}  // namespace engine
