#pragma once
// engine/render/draw.h — what a frame draws, in virtual screen units (1080 x 1920, y down).
//
// The widget tree turns itself into a DrawList once per frame; a renderer only consumes the
// list, so the headless renderer, the SDL window and the offscreen surface all see the same frame.
// A sprite with a name is a picture of the art table (engine/render/art.h); the renderer draws it
// from a texture cached per picture and size. Plain shapes (rectangles, particles' discs) are
// drawn in the item's colour.
// Not here: pictures from files of pixels, rotation of items (rotated widgets draw their
// bounding box).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr float kScreenWidth = 1080.0f;
inline constexpr float kScreenHeight = 1920.0f;

struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  bool operator==(const Color&) const = default;
  static Color FromRgb24(std::uint32_t rgb, float alpha = 1.0f);
  // "#RRGGBB" or "#RRGGBBAA"; none for anything else.
  static std::optional<Color> FromHex(std::string_view text);
};

struct ScreenRect {
  float x = 0.0f;  // left
  float y = 0.0f;  // top
  float w = 0.0f;
  float h = 0.0f;

  bool Contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
  std::optional<ScreenRect> Intersect(const ScreenRect& o) const;
  bool operator==(const ScreenRect&) const = default;
};

enum class PlaceholderShape { Rect, RoundedRect, Ellipse, Diamond };

struct ArtPicture;

enum class TextAlign { Left, Center, Right };

struct DrawItem {
  // Spotlight: `rect` dimmed in `color` except inside the circle of `holeRadius` around
  // `holeCenter` (screen units), which is left clear.
  enum class Kind { Shape, Text, Picture, Spotlight };
  Kind kind = Kind::Shape;
  ScreenRect rect;
  Color color;  // the shape's colour, the picture's tint, or the text's base colour
  PlaceholderShape shape = PlaceholderShape::Rect;
  std::shared_ptr<const ArtPicture> picture;  // Picture only
  float fill = 1.0f;                          // horizontal fill amount of a sprite or picture, 0..1
  float flash = 0.0f;                         // Picture only: white added on top, 0..1
  // Text only: the text with its colour tags, the font size in screen units, whether it wraps at
  // the rectangle's width (otherwise only at its own line breaks).
  std::string text;
  int fontSize = 0;
  bool wrap = false;
  TextAlign align = TextAlign::Left;
  std::optional<ScreenRect> clip;                                   // panel clipping, if any
  float holeCenterX = 0.0f, holeCenterY = 0.0f, holeRadius = 0.0f;  // Spotlight only
};

struct DrawList {
  Color clear{0.08f, 0.09f, 0.12f, 1.0f};
  std::vector<DrawItem> items;  // back to front
  void Clear() { items.clear(); }
};

}  // namespace engine
