#pragma once
// Reading back what an offscreen frame wrote: one pixel of a saved PNG, and a colour in the same
// 0xRRGGBB form, so a test compares drawn pixels with the colours it asked for.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>

#include "engine/render/draw.h"

namespace engine {

// One pixel of a PNG as 0xRRGGBB; 0 (and a failed expectation) when the file does not load.
inline std::uint32_t PixelAt(const std::filesystem::path& file, int x, int y) {
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  EXPECT_NE(loaded, nullptr) << IMG_GetError();
  if (!loaded) return 0;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
  const std::uint32_t argb = reinterpret_cast<const std::uint32_t*>(row)[x];
  SDL_FreeSurface(s);
  return argb & 0xFFFFFF;
}

inline std::uint32_t Rgb(const Color& c) {
  auto b = [](float v) { return static_cast<std::uint32_t>(std::lround(v * 255.0f)); };
  return (b(c.r) << 16) | (b(c.g) << 8) | b(c.b);
}

}  // namespace engine
