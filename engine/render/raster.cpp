/*
 * Rasterises pictures on the CPU and blits pixels into 32-bit targets, in two halves that share no
 * state. RasterisePicture paints a picture's layers in order onto a float Canvas, using distance
 * functions for shapes and paths and filtered sampling for glyphs, and converts the result to
 * straight-alpha pixels once at the end. BlendFill and CopyPixels then work in integers on a
 * target that is treated as opaque: they clip first, and every pixel they write gets alpha 255.
 * Canvas does no bounds checks, so each drawing function clips its loops to the canvas.
 */
#include "engine/render/raster.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Premultiplied float RGBA while drawing; straight ARGB8888 at the end.
class Canvas {
 public:
  Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h * 4, 0.0f) {}
  int W() const { return w_; }
  int H() const { return h_; }

  // Paints `c` over the pixel with the given coverage (0..1).
  void Blend(int x, int y, const Color& c, float coverage) {
    // The result is the premultiplied "over" rule: the new colour is weighted by its alpha times
    // coverage, and what was there keeps the remaining 1 - a. The coordinates index the buffer
    // directly and must lie inside the canvas.
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (a <= 0.0f) return;
    float* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
    p[0] = c.r * a + p[0] * (1.0f - a);
    p[1] = c.g * a + p[1] * (1.0f - a);
    p[2] = c.b * a + p[2] * (1.0f - a);
    p[3] = a + p[3] * (1.0f - a);
  }
  // Paints a premultiplied colour (from a glyph sample).
  void BlendPremultiplied(int x, int y, const float s[4]) {
    if (s[3] <= 0.0f) return;
    float* p = &px_[(static_cast<std::size_t>(y) * w_ + x) * 4];
    for (int i = 0; i < 4; ++i) p[i] = s[i] + p[i] * (1.0f - s[3]);
  }

  Pixels Finish() const {
    Pixels out{w_, h_, std::vector<std::uint32_t>(static_cast<std::size_t>(w_) * h_)};
    for (std::size_t i = 0; i < out.argb.size(); ++i) {
      const float* p = &px_[i * 4];
      const float a = std::clamp(p[3], 0.0f, 1.0f);
      auto byte = [](float v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
      };
      // Dividing by alpha undoes the premultiplication: red stored as 0.25 at alpha 0.5 comes out
      // as 0.5, byte 128. An untouched pixel has alpha 0 and takes the factor 0 instead of a
      // division by zero.
      const float inv = a > 0.0f ? 1.0f / a : 0.0f;
      out.argb[i] =
          byte(a) << 24 | byte(p[0] * inv) << 16 | byte(p[1] * inv) << 8 | byte(p[2] * inv);
    }
    return out;
  }

 private:
  int w_, h_;
  std::vector<float> px_;
};

Color Shade(const Color& c, float k) {
  // The clamp matters for factors above 1: a channel of 0.9 shaded by 1.25 stays at 1. Alpha is
  // kept as it is.
  return {std::clamp(c.r * k, 0.0f, 1.0f), std::clamp(c.g * k, 0.0f, 1.0f),
          std::clamp(c.b * k, 0.0f, 1.0f), c.a};
}

Color Lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

float Coverage(float distance) {
  // Turns a distance into an edge one pixel wide: -0.5 or less is fully covered, 0 is half
  // covered, 0.5 or more is not covered.
  return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

struct ShapeBox {
  float cx, cy, hx, hy, radius;
};

// Signed distance (pixels, negative inside) of a point from the shape's edge.
float ShapeDistance(ArtShape shape, const ShapeBox& b, float x, float y) {
  const float dx = std::fabs(x - b.cx), dy = std::fabs(y - b.cy);
  switch (shape) {
    case ArtShape::Badge:
    case ArtShape::Ellipse:
    case ArtShape::Ring: {
      // k is 1 on the outline, and the shorter half-axis scales it back to pixels. That is exact
      // for a circle: with half-axes of 10, a point 5 from the centre gives k = 0.5 and distance
      // -5. For a stretched ellipse it is an approximation.
      const float k = std::hypot(dx / b.hx, dy / b.hy);
      return (k - 1.0f) * std::min(b.hx, b.hy);
    }
    case ArtShape::Diamond:
      // Distance to the straight edge of the quadrant that holds the point; dx and dy are
      // absolute, so one edge stands for all four. With half-axes of 10 the centre gives -100 /
      // 14.14, about -7.07.
      return (dx / b.hx + dy / b.hy - 1.0f) * (b.hx * b.hy) / std::hypot(b.hx, b.hy);
    default: {
      // Rounded box: q is measured from the centre of the corner arc. With half-sides 50 and 20
      // and radius 10, the point (45, 15) has q = (5, 5) and distance 7.07 - 10 = -2.93, inside.
      // When q is not positive on both axes, the nearest straight side decides.
      const float qx = dx - (b.hx - b.radius), qy = dy - (b.hy - b.radius);
      return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) -
             b.radius;
    }
  }
}

// Fractions of the shorter side, used when the layer's own radius is negative. 0.5 is the largest
// that has an effect and gives a bar fully round ends.
float DefaultRadius(ArtShape shape) {
  switch (shape) {
    case ArtShape::Panel:
      return 0.12f;
    case ArtShape::Button:
      return 0.32f;
    case ArtShape::Bar:
      return 0.5f;
    case ArtShape::Slot:
      return 0.2f;
    default:
      return 0.0f;
  }
}

void DrawShape(Canvas& canvas, const ArtLayer& layer) {
  const float w = static_cast<float>(canvas.W()), h = static_cast<float>(canvas.H());
  ShapeBox b{w * (0.5f + layer.offset.x), h * (0.5f + layer.offset.y), w * layer.scale / 2,
             h * layer.scale / 2, 0.0f};
  // Both half-axes take the smaller value, so a badge stays a circle in a box that is not square.
  if (layer.shape == ArtShape::Badge) b.hx = b.hy = std::min(b.hx, b.hy);
  const float shorter = 2 * std::min(b.hx, b.hy);
  // Capped at half the shorter side, beyond which the corner arcs would overlap. A button on a 100
  // x 40 canvas at scale 1 gets 0.32 * 40 = 12.8 pixels.
  b.radius = std::min(shorter / 2,
                      (layer.radius >= 0 ? layer.radius : DefaultRadius(layer.shape)) * shorter);
  // Buttons and slots get their edge and shading by default, so a table entry stays short.
  std::optional<Color> border = layer.border;
  std::optional<Color> fill2 = layer.fill2;
  if (layer.shape == ArtShape::Button) {
    if (!border) border = Shade(layer.fill, 0.55f);
    if (!fill2) fill2 = Shade(layer.fill, 0.78f);
  }
  if (layer.shape == ArtShape::Slot && !fill2) fill2 = Shade(layer.fill, 1.25f);
  // A ring needs its thickness even when no border colour is given, because it is drawn in the
  // fill colour with this width.
  const float bw = border || layer.shape == ArtShape::Ring ? layer.borderWidth * shorter : 0.0f;
  const float top = b.cy - b.hy, height = 2 * b.hy;
  // The loop covers the shape's box plus one pixel on each side for the soft edge, cut to the
  // canvas so that Blend never sees a coordinate outside it.
  const int x0 = std::max(0, static_cast<int>(std::floor(b.cx - b.hx - 1)));
  const int x1 = std::min(canvas.W(), static_cast<int>(std::ceil(b.cx + b.hx + 1)));
  const int y0 = std::max(0, static_cast<int>(std::floor(top - 1)));
  const int y1 = std::min(canvas.H(), static_cast<int>(std::ceil(top + height + 1)));
  for (int y = y0; y < y1; ++y) {
    const float py = static_cast<float>(y) + 0.5f;
    const float t = std::clamp((py - top) / height, 0.0f, 1.0f);
    const Color fill = fill2 ? Lerp(layer.fill, *fill2, t) : layer.fill;
    for (int x = x0; x < x1; ++x) {
      const float d = ShapeDistance(layer.shape, b, static_cast<float>(x) + 0.5f, py);
      if (d > 1.0f) continue;
      if (layer.shape == ArtShape::Ring) {
        // Outer disc minus the same disc shrunk by bw. With bw = 4, a pixel at d = -2 gets 1 - 0 =
        // 1, while one at d = -10 gets 1 - 1 = 0 and leaves the hole empty.
        canvas.Blend(x, y, layer.fill, Coverage(d) - Coverage(d + bw));
        continue;
      }
      // The border colour is laid over the whole shape and the fill goes on top, inset by bw. No
      // gap can open between them, but a translucent fill lets the border colour show through.
      if (border) canvas.Blend(x, y, *border, Coverage(d));
      const float inner = Coverage(d + bw);
      canvas.Blend(x, y, fill, inner);
      // A faint white gloss on the upper 45 percent of a button, inset by twice the border width
      // so it stays clear of the edge.
      if (layer.shape == ArtShape::Button && t < 0.45f) {
        canvas.Blend(x, y, Color{1, 1, 1, 0.16f}, inner * Coverage(d + bw * 2.0f));
      }
    }
  }
}

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  const float vx = bx - ax, vy = by - ay;
  const float len2 = vx * vx + vy * vy;
  // Position of the nearest point along the segment, clamped to its ends, which makes the joins
  // and caps round. From (0, 0) to (10, 0), the point (13, 4) gives t = 1 and distance 5. Two
  // equal points have length 0 and act as a dot.
  const float t = len2 > 0 ? std::clamp(((px - ax) * vx + (py - ay) * vy) / len2, 0.0f, 1.0f) : 0;
  return std::hypot(px - (ax + vx * t), py - (ay + vy * t));
}

// One pass of a polyline: the union of its segments with round joins, in one colour.
void DrawPolyline(Canvas& canvas, const std::vector<ArtPoint>& points, float halfWidth,
                  const Color& color) {
  const float w = static_cast<float>(canvas.W()), h = static_cast<float>(canvas.H());
  std::vector<float> coverage(static_cast<std::size_t>(canvas.W()) * canvas.H(), 0.0f);
  // Starts as an inverted, empty range: with fewer than two points no segment widens it and the
  // final loop draws nothing.
  int minX = canvas.W(), maxX = 0, minY = canvas.H(), maxY = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const float ax = points[i - 1].x * w, ay = points[i - 1].y * h;
    const float bx = points[i].x * w, by = points[i].y * h;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min(ax, bx) - halfWidth - 1)));
    const int x1 =
        std::min(canvas.W(), static_cast<int>(std::ceil(std::max(ax, bx) + halfWidth + 1)));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min(ay, by) - halfWidth - 1)));
    const int y1 =
        std::min(canvas.H(), static_cast<int>(std::ceil(std::max(ay, by) + halfWidth + 1)));
    minX = std::min(minX, x0), maxX = std::max(maxX, x1);
    minY = std::min(minY, y0), maxY = std::max(maxY, y1);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const float d = SegmentDistance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f,
                                        ax, ay, bx, by) -
                        halfWidth;
        float& c = coverage[static_cast<std::size_t>(y) * canvas.W() + x];
        // The strongest coverage wins instead of blending each segment. Where two segments overlap
        // at a join, a translucent line would otherwise come out darker than along the rest of its
        // length.
        c = std::max(c, Coverage(d));
      }
    }
  }
  for (int y = minY; y < maxY; ++y) {
    for (int x = minX; x < maxX; ++x) {
      canvas.Blend(x, y, color, coverage[static_cast<std::size_t>(y) * canvas.W() + x]);
    }
  }
}

void DrawPath(Canvas& canvas, const ArtLayer& layer) {
  const float half = layer.width * static_cast<float>(canvas.W()) / 2;
  if (layer.border) {
    const float edge = layer.borderWidth * static_cast<float>(canvas.W());
    // The outline is a wider pass beneath the line. On a canvas 200 pixels wide the defaults give
    // half = 5 and edge = 12, so the outline reaches 17 pixels from the centre line.
    DrawPolyline(canvas, layer.points, half + edge, *layer.border);
  }
  DrawPolyline(canvas, layer.points, half, layer.fill);
}

// Bilinear sample of a straight-alpha image, premultiplied; transparent outside.
void Sample(const GlyphImage& g, float u, float v, float out[4]) {
  const float x = u - 0.5f, y = v - 0.5f;
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
  out[0] = out[1] = out[2] = out[3] = 0.0f;
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 2; ++i) {
      const int sx = ix + i, sy = iy + j;
      // Neighbours outside the image add nothing and so count as transparent, which fades the
      // glyph out at its borders.
      if (sx < 0 || sy < 0 || sx >= g.w || sy >= g.h) continue;
      const float k = (i ? fx : 1.0f - fx) * (j ? fy : 1.0f - fy);
      const std::uint32_t p = g.argb[static_cast<std::size_t>(sy) * g.w + sx];
      // Each texel's colour is weighted by its own alpha before summing, so the colour hidden in
      // fully transparent texels cannot bleed into the edges.
      const float a = static_cast<float>(p >> 24) / 255.0f * k;
      out[0] += static_cast<float>((p >> 16) & 0xFF) / 255.0f * a;
      out[1] += static_cast<float>((p >> 8) & 0xFF) / 255.0f * a;
      out[2] += static_cast<float>(p & 0xFF) / 255.0f * a;
      out[3] += a;
    }
  }
}

// Draws a glyph image fitted into the layer's box, rotated about its centre, multiplied by
// `color`; `shift` moves it by that many pixels (the outline passes of bold text).
void DrawGlyph(Canvas& canvas, const ArtLayer& layer, const GlyphImage& g, const Color& color,
               float shiftX = 0.0f, float shiftY = 0.0f) {
  const float w = static_cast<float>(canvas.W()), h = static_cast<float>(canvas.H());
  // One factor for both axes keeps the glyph's proportions: a 100 x 50 image on a 200 x 200 canvas
  // gets min(2, 4) = 2 at scale 1.
  const float k = layer.scale * std::min(w / static_cast<float>(g.w), h / static_cast<float>(g.h));
  if (!(k > 0.0f)) return;
  const float cx = w * (0.5f + layer.offset.x) + shiftX, cy = h * (0.5f + layer.offset.y) + shiftY;
  const float angle = layer.rotation * 3.14159265f / 180.0f;
  const float cs = std::cos(angle), sn = std::sin(angle);
  // Half the diagonal of the scaled image, plus a pixel: enough to hold the glyph at any rotation.
  const float reach = std::hypot(static_cast<float>(g.w), static_cast<float>(g.h)) * k / 2 + 1;
  const int x0 = std::max(0, static_cast<int>(cx - reach)),
            x1 = std::min(canvas.W(), static_cast<int>(cx + reach) + 1);
  const int y0 = std::max(0, static_cast<int>(cy - reach)),
            y1 = std::min(canvas.H(), static_cast<int>(cy + reach) + 1);
  // Several samples a pixel when shrinking, so small glyphs stay smooth.
  const int n = std::clamp(static_cast<int>(std::ceil(1.0f / k)), 1, 4);
  const float step = 1.0f / static_cast<float>(n);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (int sy = 0; sy < n; ++sy) {
        for (int sx = 0; sx < n; ++sx) {
          const float dx = static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) * step - cx;
          const float dy = static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) * step - cy;
          // Maps the target point back into the image by the inverse rotation and scale, so that
          // every target pixel gets a value. With y pointing down, a positive angle turns the
          // glyph clockwise.
          const float u = (dx * cs + dy * sn) / k + static_cast<float>(g.w) / 2;
          const float v = (-dx * sn + dy * cs) / k + static_cast<float>(g.h) / 2;
          float s[4];
          Sample(g, u, v, s);
          for (int i = 0; i < 4; ++i) sum[i] += s[i];
        }
      }
      const float norm = 1.0f / static_cast<float>(n * n);
      // The samples are premultiplied, so the colour's alpha has to scale the three colour
      // channels as well as the alpha.
      float px[4] = {sum[0] * norm * color.r * color.a, sum[1] * norm * color.g * color.a,
                     sum[2] * norm * color.b * color.a, sum[3] * norm * color.a};
      canvas.BlendPremultiplied(x, y, px);
    }
  }
}

void DrawText(Canvas& canvas, const ArtLayer& layer, const GlyphImage& g) {
  if (layer.border) {
    const float edge = std::max(1.0f, layer.borderWidth * static_cast<float>(canvas.H()) / 2);
    // The outline is the glyph drawn eight times in the border colour, shifted by `edge` in steps
    // of 45 degrees; the fill pass afterwards covers the middle.
    for (int i = 0; i < 8; ++i) {
      const float a = static_cast<float>(i) * 3.14159265f / 4.0f;
      DrawGlyph(canvas, layer, g, *layer.border, std::cos(a) * edge, std::sin(a) * edge);
    }
  }
  DrawGlyph(canvas, layer, g, layer.fill);
}

}  // namespace

Pixels RasterisePicture(const ArtPicture& picture, int w, int h, const GlyphSource& glyphs) {
  // A size of zero or less becomes one pixel, so the divisions by the box size stay defined and
  // the result is never empty.
  Canvas canvas(std::max(1, w), std::max(1, h));
  for (const ArtLayer& layer : picture.layers) {
    switch (layer.kind) {
      case ArtLayer::Kind::Shape:
        DrawShape(canvas, layer);
        break;
      case ArtLayer::Kind::Path:
        DrawPath(canvas, layer);
        break;
      case ArtLayer::Kind::Emoji:
      case ArtLayer::Kind::Text: {
        const GlyphImage* g = glyphs ? glyphs(layer.kind, layer.text) : nullptr;
        if (g && g->w > 0 && g->h > 0) {
          if (layer.kind == ArtLayer::Kind::Emoji) {
            DrawGlyph(canvas, layer, *g, layer.tint);
          } else {
            DrawText(canvas, layer, *g);
          }
          break;
        }
        // Without a usable glyph image a grey, bordered disc takes the layer's place, at 0.8 of
        // its size. It is a copy of the layer, so offset and border width carry over.
        ArtLayer disc = layer;
        disc.kind = ArtLayer::Kind::Shape;
        disc.shape = ArtShape::Badge;
        disc.fill = Color{0.6f, 0.6f, 0.65f, 1.0f} * layer.tint;
        disc.border = Color{0.3f, 0.3f, 0.35f, 1.0f};
        disc.scale = layer.scale * 0.8f;
        DrawShape(canvas, disc);
        break;
      }
    }
  }
  return canvas.Finish();
}

namespace {

// v / 255, rounded, for v <= 255 * 255.
inline std::uint32_t Div255(std::uint32_t v) {
  return (v + 128 + ((v + 128) >> 8)) >> 8;
}

inline std::uint32_t* Row(void* pixels, int pitch, int y) {
  // The pitch is in bytes and may include padding, so the row is found by byte arithmetic before
  // the cast to pixels.
  return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                          static_cast<std::ptrdiff_t>(y) * pitch);
}

// `s` (straight alpha, its alpha already scaled) blended over the opaque pixel `d`: red and blue
// in one multiply, green in another, each divided by 255 with rounding.
inline std::uint32_t Over(std::uint32_t s, std::uint32_t a, std::uint32_t d) {
  const std::uint32_t inv = 255 - a;
  // Each channel sum is at most 255 * 255 + 128 = 65153, which fits its 16 bits, so blue never
  // carries into red. The alpha byte of `s` is masked out; only the argument `a` counts.
  std::uint32_t rb = (s & 0xFF00FFu) * a + (d & 0xFF00FFu) * inv + 0x800080u;
  rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  std::uint32_t g = (s & 0xFF00u) * a + (d & 0xFF00u) * inv + 0x8000u;
  g = ((g + ((g >> 8) & 0xFF00u)) >> 8) & 0xFF00u;
  return 0xFF000000u | rb | g;
}

// The colour channels of `s` multiplied by those of `mod`.
inline std::uint32_t Tint(std::uint32_t s, std::uint32_t mr, std::uint32_t mg, std::uint32_t mb) {
  // The result has alpha 0, so callers must take the alpha from the untinted source pixel.
  return Div255(((s >> 16) & 0xFF) * mr) << 16 | Div255(((s >> 8) & 0xFF) * mg) << 8 |
         Div255((s & 0xFF) * mb);
}

}  // namespace

// The pixel loops below are built twice on x86-64, for AVX2 and for any processor, and the
// loader picks the one the machine runs: the wide one does eight pixels at a time.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define MERGETD_PIXEL_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define MERGETD_PIXEL_LOOP
#endif

MERGETD_PIXEL_LOOP
void BlendFill(void* pixels, int pitch, int width, int height, const PixelRect& rect,
               std::uint32_t argb) {
  const PixelRect r = rect.Intersect({0, 0, width, height});
  const std::uint32_t a = argb >> 24;
  if (r.Empty() || a == 0) return;
  // An opaque fill needs no reading of the target; `argb` already has alpha 255 here, so the
  // target stays opaque.
  if (a == 255) {
    for (int y = r.y; y < r.Bottom(); ++y) {
      std::uint32_t* row = Row(pixels, pitch, y);
      std::fill(row + r.x, row + r.Right(), argb);
    }
    return;
  }
  for (int y = r.y; y < r.Bottom(); ++y) {
    std::uint32_t* row = Row(pixels, pitch, y) + r.x;
    for (int i = 0; i < r.w; ++i) row[i] = Over(argb, a, row[i]);
  }
}

MERGETD_PIXEL_LOOP
void CopyPixels(void* pixels, int pitch, int width, int height, const PixelRect& clip,
                const std::uint32_t* src, int srcWidth, int w, int h, int x, int y,
                std::uint32_t mod, CopyMode mode) {
  const PixelRect r = PixelRect{x, y, w, h}.Intersect(clip).Intersect({0, 0, width, height});
  if (r.Empty()) return;
  const std::uint32_t ma = mod >> 24, mr = (mod >> 16) & 0xFF, mg = (mod >> 8) & 0xFF,
                      mb = mod & 0xFF;
  const bool plain = (mod & 0xFFFFFFu) == 0xFFFFFFu;
  for (int ty = r.y; ty < r.Bottom(); ++ty) {
    std::uint32_t* row = Row(pixels, pitch, ty) + r.x;
    // Skips the source rows and columns that were clipped away: with x = -10 and r.x = 0, reading
    // starts at source column 10. There is no scaling, so one source pixel maps to one target
    // pixel.
    const std::uint32_t* line = src + static_cast<std::ptrdiff_t>(ty - y) * srcWidth + (r.x - x);
    const int n = r.w;
    if (mode == CopyMode::Replace) {
      if (plain) {
        for (int i = 0; i < n; ++i) row[i] = 0xFF000000u | line[i];  // the target stays opaque
      } else {
        for (int i = 0; i < n; ++i) row[i] = 0xFF000000u | Tint(line[i], mr, mg, mb);
      }
    } else if (mode == CopyMode::Blend) {
      // Kept free of branches in the common cases, so the compiler can widen them.
      if (plain && ma == 255) {
        for (int i = 0; i < n; ++i) row[i] = Over(line[i], line[i] >> 24, row[i]);
      } else if (plain) {
        for (int i = 0; i < n; ++i) row[i] = Over(line[i], Div255((line[i] >> 24) * ma), row[i]);
      } else {
        for (int i = 0; i < n; ++i) {
          row[i] = Over(Tint(line[i], mr, mg, mb), Div255((line[i] >> 24) * ma), row[i]);
        }
      }
    } else {
      for (int i = 0; i < n; ++i) {
        // Remaining mode: the source, weighted by its alpha, is added to the target. A channel of
        // 200 at alpha 128 adds 100, so a target of 200 would reach 300 and is held at 255;
        // without the limit it would carry into the neighbouring channel.
        const std::uint32_t s = plain ? line[i] : Tint(line[i], mr, mg, mb);
        const std::uint32_t a = Div255((line[i] >> 24) * ma);
        const std::uint32_t d = row[i];
        row[i] = 0xFF000000u |
                 std::min(255u, ((d >> 16) & 0xFF) + Div255(((s >> 16) & 0xFF) * a)) << 16 |
                 std::min(255u, ((d >> 8) & 0xFF) + Div255(((s >> 8) & 0xFF) * a)) << 8 |
                 std::min(255u, (d & 0xFF) + Div255((s & 0xFF) * a));
      }
    }
  }
}

}  // namespace engine
