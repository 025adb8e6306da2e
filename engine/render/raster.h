#pragma once
// engine/render/raster.h — turns a picture into pixels, once per picture and size.
//
// Offers: RasterisePicture, which draws a picture's layers back to front into a straight-alpha
// ARGB8888 buffer: shapes and roads by their distance fields (smooth edges at any size), glyphs
// (colour emoji, bold text) by bilinear sampling with scale, rotation and offset. The glyph images
// come from the caller, so this file needs no font library and no renderer.
// Not here: caching (the SDL renderer keeps one texture per picture and size), fonts.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/art.h"
#include "engine/render/cover.h"

namespace engine {

struct GlyphImage {
  int w = 0;
  int h = 0;
  std::vector<std::uint32_t> argb;  // straight alpha, row after row
};

struct Pixels {
  int w = 0;
  int h = 0;
  std::vector<std::uint32_t> argb;  // straight alpha, row after row
  std::uint32_t At(int x, int y) const { return argb[static_cast<std::size_t>(y) * w + x]; }
};

// The glyph image of an Emoji or Text layer's text; null when it cannot be had (the layer is then
// drawn as a grey disc, so the picture still shows where it stands).
using GlyphSource = std::function<const GlyphImage*(ArtLayer::Kind kind, const std::string& text)>;

Pixels RasterisePicture(const ArtPicture& picture, int w, int h, const GlyphSource& glyphs);

// Blends one colour (0xAARRGGBB, straight alpha) over `rect` of an opaque ARGB8888 target of
// `width` x `height` pixels, `pitch` bytes a row; the part of `rect` outside it is left alone.
// What SDL's blended fill does, without its per-pixel cost on a software surface.
void BlendFill(void* pixels, int pitch, int width, int height, const PixelRect& rect,
               std::uint32_t argb);

// How a copy meets what is under it: replaced, blended by the copy's alpha, or added to it.
enum class CopyMode { Replace, Blend, Add };

// Copies the `w` x `h` pixels at the top left of `src` (straight alpha, `srcWidth` a row) to
// (`x`, `y`) of an opaque ARGB8888 target, only inside `clip`, every channel multiplied by that
// of `mod` (0xAARRGGBB; 0xFFFFFFFF leaves the colours as they are). The blend of SDL's software
// renderer, without its per-pixel cost.
void CopyPixels(void* pixels, int pitch, int width, int height, const PixelRect& clip,
                const std::uint32_t* src, int srcWidth, int w, int h, int x, int y,
                std::uint32_t mod, CopyMode mode);

}  // namespace engine
