/*
 * Converts packed and hexadecimal colours to float channels and intersects screen rectangles;
 * malformed colours and rectangles without overlap yield nullopt.
 */
#include "engine/render/draw.h"

#include <algorithm>
#include <cmath>

namespace engine {

Color Color::FromRgb24(std::uint32_t rgb, float alpha) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
          static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
          alpha};
}

std::optional<Color> Color::FromHex(std::string_view text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  std::uint32_t v = 0;
  for (char c : text.substr(1)) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    v = v * 16 + static_cast<std::uint32_t>(digit);
  }
  if (text.size() == 7) return FromRgb24(v);
  // With eight digits the alpha is the lowest byte and is shifted out before the RGB conversion:
  // "#FF000080" gives 0xFF0000 with alpha 128 / 255, about 0.5.
  return FromRgb24(v >> 8, static_cast<float>(v & 0xFF) / 255.0f);
}

std::optional<ScreenRect> ScreenRect::Intersect(const ScreenRect& o) const {
  const float left = std::max(x, o.x);
  const float top = std::max(y, o.y);
  const float right = std::min(x + w, o.x + o.w);
  const float bottom = std::min(y + h, o.y + o.h);
  // Rectangles that only share an edge have no area in common and count as not meeting.
  if (right <= left || bottom <= top) return std::nullopt;
  return ScreenRect{left, top, right - left, bottom - top};
}

}  // namespace engine
