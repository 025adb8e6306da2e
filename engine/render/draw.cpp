#include "engine/render/draw.h"

#include <algorithm>
#include <cmath>

namespace engine {

Color Color::FromRgb24(std::uint32_t rgb, float alpha) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
          static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
          alpha};
}

std::optional<ScreenRect> ScreenRect::Intersect(const ScreenRect& o) const {
  const float left = std::max(x, o.x);
  const float top = std::max(y, o.y);
  const float right = std::min(x + w, o.x + o.w);
  const float bottom = std::min(y + h, o.y + o.h);
  if (right <= left || bottom <= top) return std::nullopt;
  return ScreenRect{left, top, right - left, bottom - top};
}

namespace {

// FNV-1a: stable across runs and platforms, unlike std::hash.
std::uint32_t Fnv1a(std::string_view text) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

Color FromHsv(float h, float s, float v) {
  const float c = v * s;
  const float hp = h * 6.0f;
  const float x = c * (1.0f - std::fabs(std::fmod(hp, 2.0f) - 1.0f));
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(hp) % 6) {
    case 0:
      r = c;
      g = x;
      break;
    case 1:
      r = x;
      g = c;
      break;
    case 2:
      g = c;
      b = x;
      break;
    case 3:
      g = x;
      b = c;
      break;
    case 4:
      r = x;
      b = c;
      break;
    default:
      r = c;
      b = x;
      break;
  }
  const float m = v - c;
  return {r + m, g + m, b + m, 1.0f};
}

}  // namespace

Placeholder PlaceholderFor(std::string_view spriteName) {
  if (spriteName.empty()) return {};
  const std::uint32_t h = Fnv1a(spriteName);
  static constexpr PlaceholderShape kShapes[] = {PlaceholderShape::RoundedRect,
                                                 PlaceholderShape::Ellipse,
                                                 PlaceholderShape::Diamond, PlaceholderShape::Rect};
  Placeholder p;
  p.shape = kShapes[(h >> 24) % 4];
  const float hue = static_cast<float>(h & 0xFFFF) / 65536.0f;
  const float sat = 0.45f + 0.35f * static_cast<float>((h >> 16) & 0xFF) / 255.0f;
  p.color = FromHsv(hue, sat, 0.85f);
  return p;
}

}  // namespace engine
