#include "engine/render/cover.h"

#include <algorithm>

namespace engine {

PixelRect PixelRect::Intersect(const PixelRect& o) const {
  const int left = std::max(x, o.x), top = std::max(y, o.y);
  const int right = std::min(Right(), o.Right()), bottom = std::min(Bottom(), o.Bottom());
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

std::vector<PixelRect> Uncovered(const PixelRect& rect, const std::vector<PixelRect>& covers,
                                 std::size_t limit) {
  if (rect.Empty()) return {};
  std::vector<PixelRect> pieces{rect}, next;
  for (const PixelRect& cover : covers) {
    next.clear();
    for (const PixelRect& p : pieces) {
      const PixelRect hidden = p.Intersect(cover);
      if (hidden.Empty()) {
        next.push_back(p);
        continue;
      }
      // What is left of `p` around the hidden part: full-width bands above and below, and the
      // two sides between them.
      const PixelRect around[] = {
          {p.x, p.y, p.w, hidden.y - p.y},
          {p.x, hidden.Bottom(), p.w, p.Bottom() - hidden.Bottom()},
          {p.x, hidden.y, hidden.x - p.x, hidden.h},
          {hidden.Right(), hidden.y, p.Right() - hidden.Right(), hidden.h},
      };
      for (const PixelRect& a : around) {
        if (!a.Empty()) next.push_back(a);
      }
    }
    // A cover that would cut too many pieces is left out: more is drawn, never less.
    if (next.size() > limit) continue;
    pieces.swap(next);
    if (pieces.empty()) break;
  }
  return pieces;
}

}  // namespace engine
